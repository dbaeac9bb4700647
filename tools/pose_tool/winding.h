// Faces wound so that they face out of the body: the body's blocks are closed
// solids, so each block's faces can run each of its edges once each way, and
// of the two ways to do that the one that encloses a positive volume faces out
// (counter-clockwise seen from outside, in right-handed axes).
#pragma once
#include <vector>

#include "tools/pose_tool/mesh_files.h"

// The faces, each kept or reversed (from its first corner on) for `points`.
std::vector<BodyFace> outward_faces(std::vector<BodyFace> faces, const std::vector<Point3>& points);
