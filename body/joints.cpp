// The joint catalogue: every joint is a fixed list of turns of vertex ranges,
// kept here as one table so that each row can be read against the body map.
#include "body/joints.h"

#include <array>

#include "geometry/store.h"
#include "geometry/transform.h"

namespace {

enum Joint : uint8_t {
    J_yaw_head, J_pitch_head, J_pitch_r_arm, J_roll_r_arm, J_r_elbow, J_r_hand,
    J_pitch_l_arm, J_roll_l_arm, J_l_elbow, J_l_hand, J_pitch_r_leg, J_roll_r_leg, J_r_lap,
    J_pitch_r_foot, J_roll_r_foot, J_pitch_l_leg, J_roll_l_leg, J_l_lap, J_pitch_l_foot,
    J_roll_l_foot, J_yaw_player, J_pitch_player, J_roll_player, J_move_side_player,
    J_rz_player, J_yaw_body, J_pitch_body, J_right_finger, J_right_finger1, J_right_finger2,
    J_right_finger3, J_right_finger4, J_right_finger5, J_left_finger, J_left_finger1,
    J_left_finger2, J_left_finger3, J_left_finger4, J_left_finger5,
};

enum class Kind : uint8_t {
    axis,         // general_rotation about from -> to
    vertical,     // gz_rotation about the vertical through `from`
    other_body,   // gz_rotation about the vertical through vertex 37 of the other body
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
    A(J_yaw_player, 0, 329, 32, 37),
    A(J_pitch_player, 0, 329, 34, 36),
    A(J_roll_player, 0, 329, 33, 35),
    Turn{J_move_side_player, 0, 329, 0, 0, +1, Kind::other_body},
    Turn{J_rz_player, 0, 329, 37, 37, +1, Kind::vertical},
    A(J_yaw_body, 0, 31, 32, 37),
    A(J_yaw_body, 38, 245, 32, 37),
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

// Vertex 37 of the body that is not the acting one (it starts at 330 - PP).
constexpr int OTHER_PIVOT = 367;

short at(int offset) { return static_cast<short>(PP + offset); }

void perform(Joint joint, float angle) {
    for (const Turn& t : joint_table) {
        if (t.joint != joint) continue;
        const float a = t.sign < 0 ? -angle : angle;
        switch (t.kind) {
        case Kind::axis:
            general_rotation(at(t.first), at(t.last), at(t.from), at(t.to), a);
            break;
        case Kind::vertical:
            gz_rotation(at(t.first), at(t.last), at(t.from), a);
            break;
        case Kind::other_body: {
            // The editor builds one body, so there is usually no other body to
            // circle: then the turn is left out and only the counter (raised by
            // the menu) records it, for the game where the opponent exists.
            const int pivot = OTHER_PIVOT - PP;
            if (vertex_slot(pivot) == nullptr) break;
            gz_rotation(at(t.first), at(t.last), static_cast<short>(pivot), a);
            break;
        }
        }
    }
}

}  // namespace

int16_t v_yaw_head, v_pitch_head, v_pitch_r_arm, v_roll_r_arm, v_r_elbow, v_r_hand,
    v_pitch_l_arm, v_roll_l_arm, v_l_elbow, v_l_hand, v_pitch_r_leg, v_roll_r_leg, v_r_lap,
    v_pitch_r_foot, v_roll_r_foot, v_pitch_l_leg, v_roll_l_leg, v_l_lap, v_pitch_l_foot,
    v_roll_l_foot, v_yaw_player, v_pitch_player, v_roll_player, v_move_side_player,
    v_rz_player, v_yaw_body, v_pitch_body, v_right_finger, v_right_finger1, v_right_finger2,
    v_right_finger3, v_right_finger4, v_right_finger5, v_left_finger, v_left_finger1,
    v_left_finger2, v_left_finger3, v_left_finger4, v_left_finger5;

#define TABLE_JOINT(name) \
    void name(float angle) { perform(J_##name, angle); }

extern "C" {
TABLE_JOINT(yaw_head)
TABLE_JOINT(pitch_head)
TABLE_JOINT(pitch_r_arm)
TABLE_JOINT(roll_r_arm)
TABLE_JOINT(r_elbow)
TABLE_JOINT(r_hand)
TABLE_JOINT(pitch_l_arm)
TABLE_JOINT(roll_l_arm)
TABLE_JOINT(l_elbow)
TABLE_JOINT(l_hand)
TABLE_JOINT(pitch_r_leg)
TABLE_JOINT(roll_r_leg)
TABLE_JOINT(r_lap)
TABLE_JOINT(pitch_r_foot)
TABLE_JOINT(roll_r_foot)
TABLE_JOINT(pitch_l_leg)
TABLE_JOINT(roll_l_leg)
TABLE_JOINT(l_lap)
TABLE_JOINT(pitch_l_foot)
TABLE_JOINT(roll_l_foot)
TABLE_JOINT(yaw_player)
TABLE_JOINT(pitch_player)
TABLE_JOINT(roll_player)
TABLE_JOINT(move_side_player)
TABLE_JOINT(rz_player)
TABLE_JOINT(yaw_body)
TABLE_JOINT(pitch_body)
TABLE_JOINT(right_finger1)
TABLE_JOINT(right_finger2)
TABLE_JOINT(right_finger3)
TABLE_JOINT(right_finger4)
TABLE_JOINT(right_finger5)
TABLE_JOINT(left_finger1)
TABLE_JOINT(left_finger2)
TABLE_JOINT(left_finger3)
TABLE_JOINT(left_finger4)
TABLE_JOINT(left_finger5)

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

#define ENTRY(name) JointEntry{#name, name, &v_##name}
const JointEntry joint_list[JOINT_COUNT] = {
    ENTRY(yaw_head),        ENTRY(pitch_head),     ENTRY(pitch_r_arm),   ENTRY(roll_r_arm),
    ENTRY(r_elbow),         ENTRY(r_hand),         ENTRY(pitch_l_arm),   ENTRY(roll_l_arm),
    ENTRY(l_elbow),         ENTRY(l_hand),         ENTRY(pitch_r_leg),   ENTRY(roll_r_leg),
    ENTRY(r_lap),           ENTRY(pitch_r_foot),   ENTRY(roll_r_foot),   ENTRY(pitch_l_leg),
    ENTRY(roll_l_leg),      ENTRY(l_lap),          ENTRY(pitch_l_foot),  ENTRY(roll_l_foot),
    ENTRY(yaw_player),      ENTRY(pitch_player),   ENTRY(roll_player),   ENTRY(move_side_player),
    ENTRY(rz_player),       ENTRY(yaw_body),       ENTRY(pitch_body),    ENTRY(right_finger),
    ENTRY(right_finger1),   ENTRY(right_finger2),  ENTRY(right_finger3), ENTRY(right_finger4),
    ENTRY(right_finger5),   ENTRY(left_finger),    ENTRY(left_finger1),  ENTRY(left_finger2),
    ENTRY(left_finger3),    ENTRY(left_finger4),   ENTRY(left_finger5),
};
#undef ENTRY

void reset_value() {
    for (const JointEntry& j : joint_list) *j.counter = 0;
}

void add_to_counter(int16_t& counter, int degrees) {
    // Counters wrap modulo 65536; done in unsigned arithmetic so that the wrap
    // is defined.
    counter = static_cast<int16_t>(static_cast<uint16_t>(counter) + static_cast<uint16_t>(degrees));
}
