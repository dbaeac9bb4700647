// The body's left/right mirror. The left limbs are laid out as the right ones
// (arms 104 apart, legs 42 apart, in the same vertex order), and the head,
// torso and pelvis rings have their side corners paired across the middle (the
// joints turn the head and the body about those side pairs), so mirroring a
// pose is a reflection plus a fixed exchange of vertex indices. The joints
// mirror the same way: each left or right joint has its partner on the other
// side, each middle joint is its own, and a turn of one is the mirror of a
// turn of the other by the same or the opposite degrees.
#pragma once
#include <array>
#include <cstdint>

#include "body/joint_turns.h"
#include "body/joints.h"
#include "body/sample_body.h"

// The vertex that sits at the mirror place of `vertex` (0..329): the same
// vertex of the other limb, the opposite side corner of a middle ring, or
// the vertex itself on the middle line. Its own inverse.
int mirror_partner(int vertex);

// The pose reflected across the stored mid-plane y = 0 (the vertical plane
// through the pelvis apex 37 along the facing direction +x) with left and right
// exchanged. Negating a float is exact, so mirrored(mirrored(p)) is p bit for bit.
BodyPositions mirrored(const BodyPositions& pose);

struct JointMirror {
    JointId joint, partner;
    int8_t sign;  // the partner's turn is sign times the joint's
};

// The signs follow from the hinges: the reflection keeps a turn about a line
// across the body (a pitch) and reverses one about a line along it or upright
// (a roll, a yaw); the partner joints' lines run as the joint table has them,
// with general_rotation's upward lines. Each is checked against the vertex
// mirror in the tests.
// clang-format off
inline constexpr std::array<JointMirror, JOINT_COUNT> joint_mirrors{{
    {J_yaw_head, J_yaw_head, -1},             {J_pitch_head, J_pitch_head, 1},
    {J_pitch_r_arm, J_pitch_l_arm, 1},        {J_roll_r_arm, J_roll_l_arm, 1},
    {J_r_elbow, J_l_elbow, 1},                {J_r_hand, J_l_hand, 1},
    {J_pitch_l_arm, J_pitch_r_arm, 1},        {J_roll_l_arm, J_roll_r_arm, 1},
    {J_l_elbow, J_r_elbow, 1},                {J_l_hand, J_r_hand, 1},
    {J_pitch_r_leg, J_pitch_l_leg, 1},        {J_roll_r_leg, J_roll_l_leg, 1},
    {J_r_lap, J_l_lap, 1},                    {J_pitch_r_foot, J_pitch_l_foot, 1},
    {J_roll_r_foot, J_roll_l_foot, -1},       {J_pitch_l_leg, J_pitch_r_leg, 1},
    {J_roll_l_leg, J_roll_r_leg, 1},          {J_l_lap, J_r_lap, 1},
    {J_pitch_l_foot, J_pitch_r_foot, 1},      {J_roll_l_foot, J_roll_r_foot, -1},
    {J_yaw_player, J_yaw_player, -1},         {J_pitch_player, J_pitch_player, 1},
    {J_roll_player, J_roll_player, -1},       {J_move_side_player, J_move_side_player, -1},
    {J_rz_player, J_rz_player, -1},           {J_yaw_body, J_yaw_body, -1},
    {J_pitch_body, J_pitch_body, 1},          {J_right_finger, J_left_finger, 1},
    {J_right_finger1, J_left_finger1, 1},     {J_right_finger2, J_left_finger2, 1},
    {J_right_finger3, J_left_finger3, 1},     {J_right_finger4, J_left_finger4, 1},
    {J_right_finger5, J_left_finger5, 1},     {J_left_finger, J_right_finger, 1},
    {J_left_finger1, J_right_finger1, 1},     {J_left_finger2, J_right_finger2, 1},
    {J_left_finger3, J_right_finger3, 1},     {J_left_finger4, J_right_finger4, 1},
    {J_left_finger5, J_right_finger5, 1},
}};
// clang-format on

constexpr bool mirrors_pair_up() {
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const JointMirror& m = joint_mirrors[k];
        if (m.joint != k || joint_mirrors[m.partner].partner != k || joint_mirrors[m.partner].sign != m.sign)
            return false;
    }
    return true;
}
static_assert(mirrors_pair_up());

// The turn of the partner that mirrors this one.
JointTurn mirrored_turn(const JointTurn& turn);

// Whether a joint has a partner on the other side (the symmetry rule turns
// only those).
constexpr bool sided(int joint) { return joint_mirrors[joint].partner != joint; }

// The editor's flip: the acting body mirrored and every counter handed to its
// partner with the mirror's sign, so the counters say how the mirrored pose is
// turned. Twice gives the body and the counters back exactly. Refused, with
// nothing changed (false), while a joint whose mirror negates it stands at
// -32768, which its counter cannot hold negated; mirror_misfit names it (-1: none).
int mirror_misfit();
bool mirror_acting_pose();
