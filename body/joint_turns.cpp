/*
 * Turns joints by whole degrees and keeps their counters in step with the vertices. A list is
 * first tried on a copy of the counters, and type_turn() moves the body turn by turn only if it
 * fits. The acting body and the counters behind joint_list are shared state, so keep_pose() has to
 * run before a step that put_back() may undo.
 */
#include "body/joint_turns.h"

#include "body/acting_body.h"
#include "geometry/arith.h"

bool type_turn(const JointTurn& turn) {
    if (turn.joint < 0 || turn.joint >= JOINT_COUNT) return false;
    const JointEntry& joint = joint_list[turn.joint];
    // Asked before performing, since a refusal afterwards would leave the body turned and its
    // counter unchanged.
    if (!counter_holds(*joint.counter, turn.degrees)) return false;
    joint.perform(deg_to_rad(turn.degrees));
    return add_to_counter(*joint.counter, turn.degrees);
}

bool type_turns(const std::vector<JointTurn>& turns) {
    if (first_misfit(turns) >= 0) return false;
    for (const JointTurn& t : turns) type_turn(t);
    return true;
}

Counters joint_counters() {
    Counters counters{};
    for (int k = 0; k < JOINT_COUNT; ++k) counters[k] = *joint_list[k].counter;
    return counters;
}

int16_t counter_before(const std::vector<JointTurn>& turns, int at, const Counters& counters) {
    const int joint = turns[at].joint;
    int16_t counter = counters[joint];
    for (int i = 0; i < at; ++i)
        if (turns[i].joint == joint) add_to_counter(counter, turns[i].degrees);
    return counter;
}
int16_t counter_before(const std::vector<JointTurn>& turns, int at) {
    return counter_before(turns, at, joint_counters());
}

// The by-value counters serve as running sums: from 32760, two turns of 5 reach 32765, then fail
// at 32770, giving index 1.
int first_misfit(const std::vector<JointTurn>& turns, Counters counters) {
    for (size_t i = 0; i < turns.size(); ++i) {
        const JointTurn& t = turns[i];
        if (t.joint < 0 || t.joint >= JOINT_COUNT) continue;  // type_turn makes none
        if (!add_to_counter(counters[t.joint], t.degrees)) return static_cast<int>(i);
    }
    return -1;
}
int first_misfit(const std::vector<JointTurn>& turns) { return first_misfit(turns, joint_counters()); }

KeptPose keep_pose() { return {acting_body(), joint_counters()}; }
void put_back(const KeptPose& kept) {
    set_acting_body(kept.body);
    for (int k = 0; k < JOINT_COUNT; ++k) *joint_list[k].counter = kept.counters[k];
}
