// A motion as game source: a chain of motion steps in the form of the
// built-in library, one game frame per run of a step, C that compiles beside
// the game's declarations (tests/motion_game.h).
#pragma once
#include <string>
#include <vector>

#include "poses/motion_timeline.h"

// One step of the chain: it poses frame `frame` (load the base record at the
// record's position, face the heading, bend the frame's joints) and the body
// then stays for `frames` frames in all; a run longer than one frame goes on
// in a hold step that counts the record's `delay` down, as delay_pose does.
struct SourceStep {
    int frame = 0;
    int frames = 1;
};
// Frames with the same counters one after the other make one run; a run is
// cut after MOTION_MAX_HOLD frames, the most the 8-bit delay can count.
std::vector<SourceStep> source_steps(const Motion& m);

// The name of the step that runs on each frame (a posing or a hold step).
std::vector<std::string> frame_step_names(const Motion& m);

// The chain's text: the first step is named after the motion, the others
// NAME_2, NAME_3, ... in the order they run; the last names no next step.
std::string motion_source(const Motion& m);

// The angle a joint line passes, as a C float literal that gives exactly
// deg_to_rad(degrees) under every compiler ("-1.04719758f").
std::string radians_literal(int degrees);
