// A turn of one joint by whole degrees, made as the joint prompt makes it:
// the joint performed with the degrees in radians, then its counter raised.
// Every posing tool hands its result over as such turns, so the counters, the
// motion export and undo see what typing would have left.
#pragma once
#include <vector>

struct JointTurn {
    int joint;  // menu order, as joint_list
    int degrees;
};

void type_turn(const JointTurn& turn);
void type_turns(const std::vector<JointTurn>& turns);
