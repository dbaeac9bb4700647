// pose-tool import --motion-out: a clip that export --motion --rig wrote (or
// another tool saved back with its extras) as a motion file again, its keys
// the frames' joint counters read from the clip's extras.
#pragma once
#include <string>

#include "poses/motion_timeline.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/import_read.h"

// The motion the clip's extras hold (the clip named clip_name, or the one clip
// that carries counters), every run of frames with the same counters and
// record made one held key. Extras that are missing or do not match the clip
// are thrown as an ImportProblem with the reason.
Motion motion_from_gltf(Gltf& g, const std::string& clip_name, const std::string& fallback_name);

// The whole command for `import FILE --motion-out OUT`; the exit status.
int import_motion(const Args& args, const std::string& file);
