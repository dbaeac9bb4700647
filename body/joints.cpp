// The joint catalogue: every joint is a fixed list of turns of vertex ranges,
// kept here as one table so that each row can be read against the body map.
#include "body/joints.h"

#include <array>

#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "geometry/transform.h"

namespace {

#define JOINT_ID(name) J_##name,
enum Joint : uint8_t { EACH_JOINT(JOINT_ID) };
#undef JOINT_ID

enum class Kind : uint8_t {
    axis,        // general_rotation about from -> to
    vertical,    // gz_rotation about the vertical through `from`
    other_body,  // gz_rotation about the vertical through the other body's pelvis apex
};

// One turn. Vertex numbers are offsets from PP; `sign` -1 turns by the negated angle.
struct Turn {
    Joint joint;
    int16_t first, last, from, to;
    int8_t sign;
    Kind kind;
};

constexpr Turn A(Joint j, int16_t f, int16_t l, int16_t from, int16_t to, int8_t sign = +1) {
    return {j, f, l, from, to, sign, Kind::axis};
}

constexpr std::array joint_table{
    A(J_yaw_head, 0, 19, 0, 16),
    A(J_pitch_head, 0, 19, 17, 19),
    A(J_pitch_r_arm, 38, 141, 43, 45),
    A(J_roll_r_arm, 38, 141, 42, 44),
    A(J_r_elbow, 54, 141, 51, 53),
    A(J_r_hand, 63, 141, 62, 71),
    A(J_pitch_l_arm, 142, 245, 149, 147),
    A(J_roll_l_arm, 142, 245, 148, 146),
    A(J_l_elbow, 158, 245, 157, 155),
    A(J_l_hand, 167, 245, 175, 166),
    A(J_pitch_r_leg, 246, 287, 247, 249),
    A(J_roll_r_leg, 246, 287, 248, 246, -1),
    A(J_r_lap, 262, 287, 259, 261),
    A(J_pitch_r_foot, 274, 287, 275, 280),
    A(J_roll_r_foot, 274, 287, 270, 272),
    A(J_pitch_l_leg, 288, 329, 291, 289),
    A(J_roll_l_leg, 288, 329, 290, 288),
    A(J_l_lap, 304, 329, 303, 301),
    A(J_pitch_l_foot, 316, 329, 322, 317),
    A(J_roll_l_foot, 316, 329, 312, 314),
    A(J_yaw_player, 0, LAST_BODY_VERTEX, 32, PELVIS_APEX),
    A(J_pitch_player, 0, LAST_BODY_VERTEX, 34, 36),
    A(J_roll_player, 0, LAST_BODY_VERTEX, 33, 35),
    Turn{J_move_side_player, 0, LAST_BODY_VERTEX, 0, 0, +1, Kind::other_body},
    Turn{J_rz_player, 0, LAST_BODY_VERTEX, PELVIS_APEX, PELVIS_APEX, +1, Kind::vertical},
    A(J_yaw_body, 0, 31, 32, PELVIS_APEX),
    A(J_yaw_body, 38, 245, 32, PELVIS_APEX),
    A(J_pitch_body, 0, 31, 29, 31),
    A(J_pitch_body, 38, 245, 29, 31),
    A(J_pitch_body, 0, 19, 17, 19, -1),
    A(J_right_finger1, 72, 85, 75, 73),
    A(J_right_finger1, 78, 85, 79, 78),
    A(J_right_finger2, 86, 99, 89, 87),
    A(J_right_finger2, 92, 99, 93, 92),
    A(J_right_finger3, 100, 113, 103, 101),
    A(J_right_finger3, 106, 113, 107, 106),
    A(J_right_finger4, 114, 127, 117, 115),
    A(J_right_finger4, 120, 127, 121, 120),
    A(J_right_finger5, 128, 141, 131, 129),
    A(J_right_finger5, 134, 141, 135, 134),
    A(J_left_finger1, 176, 189, 177, 179),
    A(J_left_finger1, 182, 189, 182, 183),
    A(J_left_finger2, 190, 203, 193, 191, -1),
    A(J_left_finger2, 196, 203, 197, 196, -1),
    A(J_left_finger3, 204, 217, 207, 205, -1),
    A(J_left_finger3, 210, 217, 211, 210, -1),
    A(J_left_finger4, 218, 231, 221, 219, -1),
    A(J_left_finger4, 224, 231, 225, 224, -1),
    A(J_left_finger5, 232, 245, 235, 233, -1),
    A(J_left_finger5, 238, 245, 239, 238, -1),
};

short at(int offset) { return static_cast<short>(PP + offset); }

void perform(Joint joint, float angle) {
    for (const Turn& t : joint_table) {
        if (t.joint != joint) continue;
        const float a = t.sign < 0 ? -angle : angle;
        switch (t.kind) {
            case Kind::axis: general_rotation(at(t.first), at(t.last), at(t.from), at(t.to), a); break;
            case Kind::vertical: gz_rotation(at(t.first), at(t.last), at(t.from), a); break;
            case Kind::other_body: {
                // The editor builds one body, so there is usually no other body to
                // circle: then the turn is left out and only the counter (raised by
                // the menu) records it, for the game where the opponent exists.
                if (!other_body_present()) break;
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

#define TABLE_JOINT(name) \
    void name(float angle) { perform(J_##name, angle); }

#define NOT_A_ROW(name)
extern "C" {
JOINT_LIST(TABLE_JOINT, NOT_A_ROW)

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

#undef TABLE_JOINT
#undef NOT_A_ROW

#define ENTRY(name) JointEntry{#name, name, &v_##name},
const JointEntry joint_list[JOINT_COUNT] = {EACH_JOINT(ENTRY)};
#undef ENTRY

void reset_value() {
    for (const JointEntry& j : joint_list) *j.counter = 0;
}

void add_to_counter(int16_t& counter, int degrees) {
    // Counters wrap modulo 65536; done in unsigned arithmetic so that the wrap
    // is defined.
    counter = static_cast<int16_t>(static_cast<uint16_t>(counter) + static_cast<uint16_t>(degrees));
}
