#pragma once
#include <string>

#include "poses/save_report.h"

// Appends the game source of the current joint counters to MOTION.DAT. A name
// that cannot name the function in C is refused, and nothing is written.
// keep_bytes: the report holds the file before and after.
SaveReport put_motion(const char* name, bool keep_bytes = false);

// Why `name` cannot name the exported function, or empty when it can: it must
// be a C identifier, no keyword, and none of the names the function's body
// uses (the joints, pi, PLAYER).
std::string motion_name_problem(const char* name);
