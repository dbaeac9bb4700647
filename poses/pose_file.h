// The pose library POSE_NEW.DAT as the editor loads and saves it, record by record.
#pragma once
#include <cstdint>
#include <cstdio>

#include "poses/file_format.h"  // the record's layout
#include "poses/save_report.h"

extern FILE* fp_pose;
// Editor state: the number and name of the pose loaded last (the title shows
// them, the motion export writes the number), set by read_pose_data.
extern int32_t pose_num;
extern char pose_name[POSE_NAME_SIZE + 1];
// Records read_pose_data has loaded over the body this run (wrapping): the
// editor tells from it that the body shown is a library pose again.
extern uint32_t poses_loaded;

void init_data_from_file(int number, float dx, float dy, float dz);
// C linkage: exported game source (C) loads its base pose with it.
extern "C" void read_pose_data(short first_vertex, int number, float dx, float dy, float dz);
// Puts a record's positions, moved by (dx, dy, dz), into the body that starts
// at first_vertex, exactly as read_pose_data does; no editor state changes.
void place_pose_record(short first_vertex, const PoseRecord& record, float dx, float dy, float dz);
// Appends the body as a record named by the first 10 bytes of name (the
// typed text and zeros); keep_bytes: the report holds the library before and
// after, to take the save back.
SaveReport output_data_to_file(const char* name, short first_vertex, short last_vertex, bool keep_bytes = false);

// The start body as the editor builds it: record 0 of fp_pose (which the
// caller has open) as body 0 at vertex 0, its address table and its faces.
void build_start_body();
// The same from the library at that path, opened and closed here; false, and
// nothing built, when it cannot be opened.
bool load_start_body(const char* library = "POSE_NEW.DAT");
