#include "body/joint_turns.h"

#include "body/joints.h"
#include "geometry/arith.h"

void type_turn(const JointTurn& turn) {
    if (turn.joint < 0 || turn.joint >= JOINT_COUNT) return;
    const JointEntry& joint = joint_list[turn.joint];
    joint.perform(deg_to_rad(turn.degrees));
    add_to_counter(*joint.counter, turn.degrees);
}

void type_turns(const std::vector<JointTurn>& turns) {
    for (const JointTurn& t : turns) type_turn(t);
}
