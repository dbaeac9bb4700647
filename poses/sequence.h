// The pose sequence the editor plays back as motion, and its 40-byte files.
#pragma once
#include <cstdint>

constexpr int FOLLOW_ENTRIES = 20;
extern int32_t follow[FOLLOW_ENTRIES];

void follow_pose_set();
void follow_pose_go();
void read_follow_pose();
void write_follow_pose();
