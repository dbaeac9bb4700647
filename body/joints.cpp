// The joint operations: each performs its rows of the joint table
// (body/skeleton.h), in order.
#include "body/joints.h"

#include <cstdint>

#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "geometry/transform.h"

namespace {

short at(int offset) { return static_cast<short>(PP + offset); }

// Applies the joint's rows one after another, each turning the vertices first to last. Turns about
// different axes do not commute in general, so the row order is part of the result. The counter is
// not touched here.
void perform(JointId joint, float angle) {
    for (const JointRow& t : rows_of(joint)) {
        // One angle drives all rows; a row with a negative sign turns the opposite way, so 0.5
        // becomes -0.5 there.
        const float a = t.sign < 0 ? -angle : angle;
        switch (t.kind) {
            case TurnKind::axis: general_rotation(at(t.first), at(t.last), at(t.from), at(t.to), a); break;
            case TurnKind::vertical: gz_rotation(at(t.first), at(t.last), at(t.from), a); break;
            case TurnKind::other_body: {
                // The editor builds one body, so there is usually no other body to
                // circle: then the turn is left out and only the counter (raised by
                // the menu) records it, for the game where the opponent exists.
                if (!other_body_present()) break;
                // The centre lies on the other body, so its index is built from that body's base
                // and not through at(), while the turned vertices are still this body's.
                gz_rotation(at(t.first), at(t.last), static_cast<short>(other_body_base() + PELVIS_APEX), a);
                break;
            }
        }
    }
}

}  // namespace

#define JOINT_COUNTER(name) int16_t v_##name;
EACH_JOINT(JOINT_COUNTER)
#undef JOINT_COUNTER

extern "C" {
// These operations take radians and move vertices only. A caller that wants the counter to follow
// adds the degrees itself, as type_turn() does.
void yaw_head(float angle) { perform(J_yaw_head, angle); }
void pitch_head(float angle) { perform(J_pitch_head, angle); }
void pitch_r_arm(float angle) { perform(J_pitch_r_arm, angle); }
void roll_r_arm(float angle) { perform(J_roll_r_arm, angle); }
void r_elbow(float angle) { perform(J_r_elbow, angle); }
void r_hand(float angle) { perform(J_r_hand, angle); }
void pitch_l_arm(float angle) { perform(J_pitch_l_arm, angle); }
void roll_l_arm(float angle) { perform(J_roll_l_arm, angle); }
void l_elbow(float angle) { perform(J_l_elbow, angle); }
void l_hand(float angle) { perform(J_l_hand, angle); }
void pitch_r_leg(float angle) { perform(J_pitch_r_leg, angle); }
void roll_r_leg(float angle) { perform(J_roll_r_leg, angle); }
void r_lap(float angle) { perform(J_r_lap, angle); }
void pitch_r_foot(float angle) { perform(J_pitch_r_foot, angle); }
void roll_r_foot(float angle) { perform(J_roll_r_foot, angle); }
void pitch_l_leg(float angle) { perform(J_pitch_l_leg, angle); }
void roll_l_leg(float angle) { perform(J_roll_l_leg, angle); }
void l_lap(float angle) { perform(J_l_lap, angle); }
void pitch_l_foot(float angle) { perform(J_pitch_l_foot, angle); }
void roll_l_foot(float angle) { perform(J_roll_l_foot, angle); }
void yaw_player(float angle) { perform(J_yaw_player, angle); }
void pitch_player(float angle) { perform(J_pitch_player, angle); }
void roll_player(float angle) { perform(J_roll_player, angle); }
void move_side_player(float angle) { perform(J_move_side_player, angle); }
void rz_player(float angle) { perform(J_rz_player, angle); }
void yaw_body(float angle) { perform(J_yaw_body, angle); }
void pitch_body(float angle) { perform(J_pitch_body, angle); }
void right_finger1(float angle) { perform(J_right_finger1, angle); }
void right_finger2(float angle) { perform(J_right_finger2, angle); }
void right_finger3(float angle) { perform(J_right_finger3, angle); }
void right_finger4(float angle) { perform(J_right_finger4, angle); }
void right_finger5(float angle) { perform(J_right_finger5, angle); }
void left_finger1(float angle) { perform(J_left_finger1, angle); }
void left_finger2(float angle) { perform(J_left_finger2, angle); }
void left_finger3(float angle) { perform(J_left_finger3, angle); }
void left_finger4(float angle) { perform(J_left_finger4, angle); }
void left_finger5(float angle) { perform(J_left_finger5, angle); }

// Goes through the five finger operations instead of rows of its own. Only v_right_finger is
// raised for such a turn: right_finger by 20 and then right_finger1 by 10 leaves counters of 20
// and 10, though that finger has turned 30.
void right_finger(float angle) {
    right_finger1(angle);
    right_finger2(angle);
    right_finger3(angle);
    right_finger4(angle);
    right_finger5(angle);
}

void left_finger(float angle) {
    left_finger1(angle);
    left_finger2(angle);
    left_finger3(angle);
    left_finger4(angle);
    left_finger5(angle);
}
}

#define ENTRY(name) JointEntry{#name, name, &v_##name},
// Expanded from the same list as the counters, so an entry's position is its menu order and its
// name, operation and counter cannot drift apart.
const JointEntry joint_list[JOINT_COUNT] = {EACH_JOINT(ENTRY)};
#undef ENTRY

// Clears the counters alone; the vertices stay as they are, so later counts start from the present
// pose.
void reset_value() {
    for (const JointEntry& j : joint_list) *j.counter = 0;
}

// Summed in 64 bits because a degrees value near the end of int would overflow a plain int
// addition. Both ends are included: 32767 holds 0 more but not 1.
bool counter_holds(int16_t counter, int degrees) {
    const int64_t sum = int64_t{counter} + int64_t{degrees};
    return sum >= INT16_MIN && sum <= INT16_MAX;
}

// On false the counter keeps its old value; the narrowing cast is reached only once the sum is
// known to fit.
bool add_to_counter(int16_t& counter, int degrees) {
    if (!counter_holds(counter, degrees)) return false;
    counter = static_cast<int16_t>(counter + degrees);
    return true;
}

// The match is exact, case included: "r_elbow" gives 4. An unknown name gives -1, which
// type_turn() refuses, but which must not index joint_list.
int joint_by_name(std::string_view name) {
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (name == joint_list[j].name) return j;
    return -1;
}
