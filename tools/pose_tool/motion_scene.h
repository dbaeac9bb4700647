// pose-tool motion, running: the two fighters' bodies after each step of a
// built-in motion or each frame of a motion file, with what it did to the
// opponent.
#pragma once
#include <string>
#include <vector>

#include "geometry/store.h"
#include "poses/motion_frames.h"
#include "poses/motion_library.h"

struct SceneFrame {
    std::string label;           // the step's name, or "start"
    std::string result;          // what it did to the opponent, "" for nothing
    std::vector<Vertex> bodies;  // both bodies, positions only
};

// The scene's vertex positions now, and back into the store.
std::vector<Vertex> scene_snapshot();
void scene_restore(const std::vector<Vertex>& v);

// Runs a built-in motion for fighter 0 on the scene build_two_body_scene
// made: the start, then one frame per step; results "hit_kind=N" or "push=P".
std::vector<SceneFrame> run_builtin_motion(motion_step first);

// Every frame of a motion file on the scene build_motion_scene made, labelled
// with the step of the exported chain that shows it; results "hit_kind=N
// (left_hand on head)". The contacts come back too.
std::vector<SceneFrame> run_file_motion(const Motion& m, const MotionRecords& records,
                                        std::vector<FrameContact>& contacts);
