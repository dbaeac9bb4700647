// A turn of one joint by whole degrees, made as the joint prompt makes it:
// the joint performed with the degrees in radians, then its counter raised.
// Every posing tool hands its result over as such turns, so the counters, the
// motion export and undo see what typing would have left. A turn its counter
// cannot hold (counter_holds) is never made.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "body/joints.h"
#include "body/sample_body.h"

struct JointTurn {
    int joint;  // menu order, as joint_list
    int degrees;
};

// False, with nothing moved, when the joint is none or its counter cannot take the turn.
bool type_turn(const JointTurn& turn);
// All of them or, when one does not fit (first_misfit), none: false.
bool type_turns(const std::vector<JointTurn>& turns);

// The first of the turns its joint's counter cannot take after the ones
// before it in the list have been added, or -1 when every one fits; against
// the joints' counters, or a motion key's.
using Counters = std::array<int16_t, JOINT_COUNT>;
int first_misfit(const std::vector<JointTurn>& turns);
int first_misfit(const std::vector<JointTurn>& turns, Counters counters);
// The counter the misfit `turns[at]` would have been added to.
int16_t counter_before(const std::vector<JointTurn>& turns, int at);
int16_t counter_before(const std::vector<JointTurn>& turns, int at, const Counters& counters);
Counters joint_counters();

// The acting body and every counter, for a step that is refused after it
// began to turn: put back, nothing of it is left.
struct KeptPose {
    BodyPositions body;
    Counters counters;
};
KeptPose keep_pose();
void put_back(const KeptPose& kept);
