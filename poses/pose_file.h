// The pose library POSE_NEW.DAT: fixed 3970-byte records, name then 330 positions.
#pragma once
#include <cstdio>

constexpr long POSE_RECORD_SIZE = 3970;
constexpr long POSE_NAME_SIZE = 10;

extern FILE* fp_pose;

void init_data_from_file(int number, float dx, float dy, float dz);
void read_pose_data(short first_vertex, int number, float dx, float dy, float dz);
void output_data_to_file(const char* name, short first_vertex, short last_vertex);
