// The body's skeleton as data: the joint table (which vertex ranges each joint
// turns, about which line), the rigid parts those turns move, and how the
// parts hang from each other. The joint operations perform these rows; the
// exporters build bones from the parts; the window picks a part under the
// mouse by its vertex range.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "body/joint_names.h"
#include "geometry/body_layout.h"

// The joints by number, in menu order (joint_list[k] is joint k).
#define JOINT_ID(name) J_##name,
enum JointId : uint8_t { EACH_JOINT(JOINT_ID) };
#undef JOINT_ID

// The joints' names as the menu, their counters (v_ and the name) and the
// calls of exported motion source spell them, by JointId.
#define JOINT_NAME(name) #name,
inline constexpr const char* joint_names[] = {EACH_JOINT(JOINT_NAME)};
#undef JOINT_NAME

// Which way a positive angle turns each joint, as seen on our sample fighter
// in its start stance (it faces +x; "its left" is +y): read off the sample
// body, each joint turned by +30 degrees, the way its moved vertices went.
struct JointHint {
    JointId joint;
    const char* text;
};
// clang-format off
inline constexpr std::array joint_hints{
    JointHint{J_yaw_head,           "+ turns the head to its left"},
    JointHint{J_pitch_head,         "+ tips the head back"},
    JointHint{J_pitch_r_arm,        "+ raises the right arm forward"},
    JointHint{J_roll_r_arm,         "+ swings the right arm out to its side"},
    JointHint{J_r_elbow,            "+ bends the right elbow, forearm up"},
    JointHint{J_r_hand,             "+ tips the right hand up"},
    JointHint{J_pitch_l_arm,        "+ raises the left arm"},
    JointHint{J_roll_l_arm,         "+ twists the left arm along its length"},
    JointHint{J_l_elbow,            "+ bends the left elbow, forearm back and up"},
    JointHint{J_l_hand,             "+ tips the left hand up"},
    JointHint{J_pitch_r_leg,        "+ swings the right leg forward and out"},
    JointHint{J_roll_r_leg,         "+ swings the right leg forward and in"},
    JointHint{J_r_lap,              "+ bends the right knee, shin back"},
    JointHint{J_pitch_r_foot,       "+ lifts the right toes"},
    JointHint{J_roll_r_foot,        "+ tilts the right foot up and in"},
    JointHint{J_pitch_l_leg,        "+ swings the left leg forward"},
    JointHint{J_roll_l_leg,         "+ swings the left leg out to its side"},
    JointHint{J_l_lap,              "+ bends the left knee, shin back"},
    JointHint{J_pitch_l_foot,       "+ lifts the left toes"},
    JointHint{J_roll_l_foot,        "+ tilts the left foot up and out"},
    JointHint{J_yaw_player,         "+ turns the whole body to its left"},
    JointHint{J_pitch_player,       "+ tips the whole body back"},
    JointHint{J_roll_player,        "+ leans the whole body to its right"},
    JointHint{J_move_side_player,   "+ circles the other fighter (none in the editor)"},
    JointHint{J_rz_player,          "+ turns the whole body to its left"},
    JointHint{J_yaw_body,           "+ turns the upper body to its left"},
    JointHint{J_pitch_body,         "+ bends the upper body back"},
    JointHint{J_right_finger,       "+ turns the right fingers back"},
    JointHint{J_right_finger1,      "+ turns the right thumb back"},
    JointHint{J_right_finger2,      "+ turns the right index finger back"},
    JointHint{J_right_finger3,      "+ turns the right middle finger back"},
    JointHint{J_right_finger4,      "+ turns the right ring finger back"},
    JointHint{J_right_finger5,      "+ turns the right little finger back"},
    JointHint{J_left_finger,        "+ turns the left fingers back"},
    JointHint{J_left_finger1,       "+ turns the left thumb back"},
    JointHint{J_left_finger2,       "+ turns the left index finger back"},
    JointHint{J_left_finger3,       "+ turns the left middle finger back"},
    JointHint{J_left_finger4,       "+ turns the left ring finger back"},
    JointHint{J_left_finger5,       "+ turns the left little finger back"},
};
// clang-format on

namespace skeleton_detail {
// Each joint's hint at its own number, so the table is the joints' list in
// their order and no other.
constexpr bool hints_in_joint_order() {
    if (joint_hints.size() != std::size(joint_names)) return false;
    for (size_t j = 0; j < joint_hints.size(); ++j)
        if (joint_hints[j].joint != j) return false;
    return true;
}
static_assert(hints_in_joint_order(), "one hint per joint, in the joints' order");
}  // namespace skeleton_detail

enum class TurnKind : uint8_t {
    axis,        // general_rotation about from -> to
    vertical,    // gz_rotation about the vertical through `from`
    other_body,  // gz_rotation about the vertical through the other body's pelvis apex
};

// One turn of a vertex range. Vertex numbers are offsets from PP; `sign` -1
// turns by the negated angle. A joint's rows are consecutive and performed in
// table order.
struct JointRow {
    JointId joint;
    int16_t first, last, from, to;
    int8_t sign;
    TurnKind kind;
};

namespace skeleton_detail {
constexpr JointRow A(JointId j, int16_t f, int16_t l, int16_t from, int16_t to, int8_t sign = +1) {
    return {j, f, l, from, to, sign, TurnKind::axis};
}
}  // namespace skeleton_detail

// Kept as written, so that each row reads against the body map.
// clang-format off
inline constexpr std::array joint_rows{
    skeleton_detail::A(J_yaw_head, 0, 19, 0, 16),
    skeleton_detail::A(J_pitch_head, 0, 19, 17, 19),
    skeleton_detail::A(J_pitch_r_arm, 38, 141, 43, 45),
    skeleton_detail::A(J_roll_r_arm, 38, 141, 42, 44),
    skeleton_detail::A(J_r_elbow, 54, 141, 51, 53),
    skeleton_detail::A(J_r_hand, 63, 141, 62, 71),
    skeleton_detail::A(J_pitch_l_arm, 142, 245, 149, 147),
    skeleton_detail::A(J_roll_l_arm, 142, 245, 148, 146),
    skeleton_detail::A(J_l_elbow, 158, 245, 157, 155),
    skeleton_detail::A(J_l_hand, 167, 245, 175, 166),
    skeleton_detail::A(J_pitch_r_leg, 246, 287, 247, 249),
    skeleton_detail::A(J_roll_r_leg, 246, 287, 248, 246, -1),
    skeleton_detail::A(J_r_lap, 262, 287, 259, 261),
    skeleton_detail::A(J_pitch_r_foot, 274, 287, 275, 280),
    skeleton_detail::A(J_roll_r_foot, 274, 287, 270, 272),
    skeleton_detail::A(J_pitch_l_leg, 288, 329, 291, 289),
    skeleton_detail::A(J_roll_l_leg, 288, 329, 290, 288),
    skeleton_detail::A(J_l_lap, 304, 329, 303, 301),
    skeleton_detail::A(J_pitch_l_foot, 316, 329, 322, 317),
    skeleton_detail::A(J_roll_l_foot, 316, 329, 312, 314),
    skeleton_detail::A(J_yaw_player, 0, LAST_BODY_VERTEX, 32, PELVIS_APEX),
    skeleton_detail::A(J_pitch_player, 0, LAST_BODY_VERTEX, 34, 36),
    skeleton_detail::A(J_roll_player, 0, LAST_BODY_VERTEX, 33, 35),
    JointRow{J_move_side_player, 0, LAST_BODY_VERTEX, 0, 0, +1, TurnKind::other_body},
    JointRow{J_rz_player, 0, LAST_BODY_VERTEX, PELVIS_APEX, PELVIS_APEX, +1, TurnKind::vertical},
    skeleton_detail::A(J_yaw_body, 0, 31, 32, PELVIS_APEX),
    skeleton_detail::A(J_yaw_body, 38, 245, 32, PELVIS_APEX),
    skeleton_detail::A(J_pitch_body, 0, 31, 29, 31),
    skeleton_detail::A(J_pitch_body, 38, 245, 29, 31),
    skeleton_detail::A(J_pitch_body, 0, 19, 17, 19, -1),
    skeleton_detail::A(J_right_finger1, 72, 85, 75, 73),
    skeleton_detail::A(J_right_finger1, 78, 85, 79, 78),
    skeleton_detail::A(J_right_finger2, 86, 99, 89, 87),
    skeleton_detail::A(J_right_finger2, 92, 99, 93, 92),
    skeleton_detail::A(J_right_finger3, 100, 113, 103, 101),
    skeleton_detail::A(J_right_finger3, 106, 113, 107, 106),
    skeleton_detail::A(J_right_finger4, 114, 127, 117, 115),
    skeleton_detail::A(J_right_finger4, 120, 127, 121, 120),
    skeleton_detail::A(J_right_finger5, 128, 141, 131, 129),
    skeleton_detail::A(J_right_finger5, 134, 141, 135, 134),
    skeleton_detail::A(J_left_finger1, 176, 189, 177, 179),
    skeleton_detail::A(J_left_finger1, 182, 189, 182, 183),
    skeleton_detail::A(J_left_finger2, 190, 203, 193, 191, -1),
    skeleton_detail::A(J_left_finger2, 196, 203, 197, 196, -1),
    skeleton_detail::A(J_left_finger3, 204, 217, 207, 205, -1),
    skeleton_detail::A(J_left_finger3, 210, 217, 211, 210, -1),
    skeleton_detail::A(J_left_finger4, 218, 231, 221, 219, -1),
    skeleton_detail::A(J_left_finger4, 224, 231, 225, 224, -1),
    skeleton_detail::A(J_left_finger5, 232, 245, 235, 233, -1),
    skeleton_detail::A(J_left_finger5, 238, 245, 239, 238, -1),
};
// clang-format on

// right_finger and left_finger have no rows of their own: each performs its
// hand's five finger joints in order.
struct JointGroup {
    JointId joint, first_member;
    int members;
};
inline constexpr std::array joint_groups{JointGroup{J_right_finger, J_right_finger1, 5},
                                         JointGroup{J_left_finger, J_left_finger1, 5}};

// The rows of one joint (empty for the two groups).
constexpr std::span<const JointRow> rows_of(int joint) {
    size_t first = 0;
    while (first < joint_rows.size() && joint_rows[first].joint != joint) ++first;
    size_t end = first;
    while (end < joint_rows.size() && joint_rows[end].joint == joint) ++end;
    return std::span<const JointRow>(joint_rows).subspan(first, end - first);
}

// A rigid part of the body: what the joint table's ranges turn beyond the
// ranges nested inside them. Every vertex is in exactly one part; the order
// is the body map's. A finger's base segment ends before its knuckle hinge
// (b + 6, b + 7), which turns with the tip segment.
struct BodyPart {
    const char* name;
    int16_t first, last;  // offsets from the body's first vertex, inclusive
};

// clang-format off
inline constexpr std::array body_parts{
    BodyPart{"head", 0, 19},           BodyPart{"torso", 20, 31},         BodyPart{"pelvis", 32, 37},
    BodyPart{"r_upper_arm", 38, 53},   BodyPart{"r_forearm", 54, 62},     BodyPart{"r_hand", 63, 71},
    BodyPart{"r_finger1_base", 72, 77},  BodyPart{"r_finger1_tip", 78, 85},
    BodyPart{"r_finger2_base", 86, 91},  BodyPart{"r_finger2_tip", 92, 99},
    BodyPart{"r_finger3_base", 100, 105}, BodyPart{"r_finger3_tip", 106, 113},
    BodyPart{"r_finger4_base", 114, 119}, BodyPart{"r_finger4_tip", 120, 127},
    BodyPart{"r_finger5_base", 128, 133}, BodyPart{"r_finger5_tip", 134, 141},
    BodyPart{"l_upper_arm", 142, 157}, BodyPart{"l_forearm", 158, 166},   BodyPart{"l_hand", 167, 175},
    BodyPart{"l_finger1_base", 176, 181}, BodyPart{"l_finger1_tip", 182, 189},
    BodyPart{"l_finger2_base", 190, 195}, BodyPart{"l_finger2_tip", 196, 203},
    BodyPart{"l_finger3_base", 204, 209}, BodyPart{"l_finger3_tip", 210, 217},
    BodyPart{"l_finger4_base", 218, 223}, BodyPart{"l_finger4_tip", 224, 231},
    BodyPart{"l_finger5_base", 232, 237}, BodyPart{"l_finger5_tip", 238, 245},
    BodyPart{"r_thigh", 246, 261},     BodyPart{"r_shin", 262, 273},      BodyPart{"r_foot", 274, 287},
    BodyPart{"l_thigh", 288, 303},     BodyPart{"l_shin", 304, 315},      BodyPart{"l_foot", 316, 329},
};
// clang-format on
constexpr int PART_COUNT = static_cast<int>(body_parts.size());
static_assert(PART_COUNT <= 64, "part sets are 64-bit masks");

// A set of parts, bit p for part p.
using PartSet = uint64_t;

// The part a body vertex (0 to 329) belongs to, or -1.
constexpr int part_of_vertex(int vertex) {
    for (int p = 0; p < PART_COUNT; ++p)
        if (body_parts[p].first <= vertex && vertex <= body_parts[p].last) return p;
    return -1;
}

constexpr bool row_turns(const JointRow& row, int part) {
    return row.first <= body_parts[part].first && body_parts[part].last <= row.last;
}

// The parts a joint turns (for a group, those its members turn).
constexpr PartSet parts_turned_by(int joint) {
    PartSet set = 0;
    for (const JointGroup& g : joint_groups)
        if (g.joint == joint)
            for (int m = 0; m < g.members; ++m) set |= parts_turned_by(g.first_member + m);
    for (const JointRow& row : rows_of(joint))
        for (int p = 0; p < PART_COUNT; ++p)
            if (row_turns(row, p)) set |= PartSet{1} << p;
    return set;
}

namespace skeleton_detail {
// The joints whose rows turn a part, as bits by joint number, and how many
// rows do.
constexpr uint64_t joints_turning(int part) {
    uint64_t set = 0;
    for (const JointRow& row : joint_rows)
        if (row_turns(row, part)) set |= uint64_t{1} << row.joint;
    return set;
}
constexpr int rows_turning(int part) {
    int n = 0;
    for (const JointRow& row : joint_rows) n += row_turns(row, part);
    return n;
}

// A part hangs from the part that moves with it under every turn of its own
// and is turned by the most rows: the ranges nest, so that is the part whose
// range most closely encloses it among those the same joints carry (the arms'
// range 38-245 turns with the torso's 0-31 under yaw_body and pitch_body, so
// the upper arms hang from the torso, not from the pelvis around both). -1
// for the root; -2 would be two equally near candidates, which the table
// must not have.
constexpr int parent_of(int part) {
    int best = -1, best_rows = -1;
    bool tie = false;
    for (int q = 0; q < PART_COUNT; ++q) {
        const int rows = rows_turning(q);
        const bool carried = (joints_turning(q) & ~joints_turning(part)) == 0;
        if (q == part || !carried || rows >= rows_turning(part)) continue;
        if (rows == best_rows) tie = true;
        if (rows > best_rows) best = q, best_rows = rows, tie = false;
    }
    return tie ? -2 : best;
}

constexpr std::array<int8_t, PART_COUNT> parents() {
    std::array<int8_t, PART_COUNT> out{};
    for (int p = 0; p < PART_COUNT; ++p) out[p] = static_cast<int8_t>(parent_of(p));
    return out;
}
}  // namespace skeleton_detail

// Each part's parent, -1 for the root (the pelvis).
inline constexpr std::array<int8_t, PART_COUNT> part_parent = skeleton_detail::parents();

// The rows that move a part relative to its parent: those that turn it but
// neither turn the parent nor repeat, for the part's range, a turn the parent
// gets from the same joint (yaw_body turns the arms by a row of their own, the
// same turn as the torso's). For the root, every row that turns it.
constexpr bool own_row(const JointRow& row, int part) {
    const int parent = part_parent[part];
    if (!row_turns(row, part)) return false;
    if (parent < 0) return true;
    for (const JointRow& other : joint_rows)
        if (row_turns(other, parent) && other.joint == row.joint && other.from == row.from && other.to == row.to &&
            other.sign == row.sign && other.kind == row.kind)
            return false;
    return true;
}
