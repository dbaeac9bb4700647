// pose-tool export --motion: what export.cpp hands a motion file to.
#pragma once
#include "tools/pose_tool/common.h"

// The whole export of a motion file; the exit status.
int export_motion(const Args& args);
