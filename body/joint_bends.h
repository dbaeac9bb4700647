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

// Where a ball joint's limb points (body/joint_limits.h): the upper arm from
// the shoulder's ring to the elbow's against the trunk's axes (the torso's
// side corners across, its bottom ring to its top along), the thigh from the
// hip's ring to the knee's against the pelvis's. Both read straight off the
// vertices, so a flipped pose reads as its mirror.
struct LimbDirection {
    double raised;  // degrees from hanging (0) to overhead (180)
    double toward;  // degrees: 0 out to its side, 90 the front, -90 the back, 180 across
};
LimbDirection ball_direction(const BodyPositions& pose, int ball);

// The angle from the limb's direction to the nearest one its joint allows: 0 inside.
double degrees_past_direction(int ball, LimbDirection direction);

// How far each joint of a pose is past its range, in degrees: a hinge its
// bend against its range, both hinges of a shoulder or hip that ball
// joint's direction; 0 for the whole-body joints.
std::array<double, JOINT_COUNT> joints_past_range(const BodyPositions& pose);
// The same with the pose's joint_bends() at hand.
std::array<double, JOINT_COUNT> joints_past_range(const BodyPositions& pose,
                                                  const std::array<double, JOINT_COUNT>& bends);
