// The pose sequence the editor plays back as motion, and its 40-byte files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "poses/save_report.h"

constexpr int FOLLOW_ENTRIES = 20;
extern int32_t follow[FOLLOW_ENTRIES];
// The entry being typed while the sequence is entered, and the entry on the
// screen while it plays; -1 outside.
extern int follow_entering, follow_playing;

// Entering and playing show each pose loaded as one of the editor's frames,
// which the editor draws from its own state above this folder: the caller
// hands in how (the menu hands in draw_frame).
using DrawFrame = void (*)();

// The commands that read a typed line answer false when Esc cancelled them
// where a person works (text/line_input.h), having changed nothing.
bool follow_pose_set(DrawFrame draw_frame);
void follow_pose_go(DrawFrame draw_frame);
bool read_follow_pose();
// Asks for a file name and saves the first ten entries there; keep_bytes:
// the report holds the file before and after. Cancelled (report.cancelled)
// when Esc ended the name where a person works: nothing is written.
SaveReport write_follow_pose(bool keep_bytes = false);
