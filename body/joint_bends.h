// How far each joint of a pose is bent from the stance (sample_body()), in
// degrees counted as its counter counts. A pose's vertices are all there is
// (a record holds no counters, and the counters restart at every load), so
// the bends are read off the parts: each part's turn against its parent since
// the stance, taken apart into the turns of its own joints about their
// hinges, in menu order. For a pose built from the stance by turns in menu
// order the bends are those turns (up to rounding). A pose nearer the
// stance's mirror than the stance (a flipped one) is read against that mirror,
// so that flipping a pose never reads as bending it.
#pragma once
#include <array>

#include "body/joints.h"
#include "body/sample_body.h"

// The whole-body joints, which place the body rather than bend it, read 0;
// right_finger and left_finger read the finger of their hand that lies
// farthest outside its range (else their mean).
std::array<double, JOINT_COUNT> joint_bends(const BodyPositions& pose);
