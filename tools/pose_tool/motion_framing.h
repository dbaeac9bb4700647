// pose-tool motion, framing: one camera for all the frames of a motion, seen
// from the side, and the part of the page they cover.
#pragma once
#include <vector>

#include "tools/pose_tool/motion_scene.h"

struct PageBox {
    int left, top, right, bottom;  // inclusive
};

// Sets the camera (view, zoom, tx, ty) so that every frame fits the page with
// a margin and returns the crop round them.
PageBox frame_camera(const std::vector<SceneFrame>& frames);
