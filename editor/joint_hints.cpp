/*
 * Keeps a fixed table of one-line texts and looks one up by joint number. The lookup does not
 * search: the number is used as the row's index, which is right only while the rows stand in
 * JointId order. in_joint_order checks that order while compiling, so a joint added or moved in
 * JointId stops the build until the table follows. The texts are not computed from the body, so a
 * change in the way a joint turns needs its text changed by hand.
 */
#include "editor/joint_hints.h"

#include <iterator>

#include "body/joints.h"
#include "body/skeleton.h"

namespace {

// The joint number serves only the order check below; joint_hint reads the text alone.
struct Hint {
    JointId joint;
    const char* text;
};

// Read off the sample body: each joint turned by +30 degrees, the way its
// moved vertices went.
// clang-format off
constexpr Hint HINTS[] = {
    {J_yaw_head,           "+ turns the head to its left"},
    {J_pitch_head,         "+ tips the head back"},
    {J_pitch_r_arm,        "+ raises the right arm forward"},
    {J_roll_r_arm,         "+ swings the right arm out to its side"},
    {J_r_elbow,            "+ bends the right elbow, forearm up"},
    {J_r_hand,             "+ tips the right hand up"},
    {J_pitch_l_arm,        "+ raises the left arm"},
    {J_roll_l_arm,         "+ twists the left arm along its length"},
    {J_l_elbow,            "+ bends the left elbow, forearm back and up"},
    {J_l_hand,             "+ tips the left hand up"},
    {J_pitch_r_leg,        "+ swings the right leg forward and out"},
    {J_roll_r_leg,         "+ swings the right leg forward and in"},
    {J_r_lap,              "+ bends the right knee, shin back"},
    {J_pitch_r_foot,       "+ lifts the right toes"},
    {J_roll_r_foot,        "+ tilts the right foot up and in"},
    {J_pitch_l_leg,        "+ swings the left leg forward"},
    {J_roll_l_leg,         "+ swings the left leg out to its side"},
    {J_l_lap,              "+ bends the left knee, shin back"},
    {J_pitch_l_foot,       "+ lifts the left toes"},
    {J_roll_l_foot,        "+ tilts the left foot up and out"},
    {J_yaw_player,         "+ turns the whole body to its left"},
    {J_pitch_player,       "+ tips the whole body back"},
    {J_roll_player,        "+ leans the whole body to its right"},
    {J_move_side_player,   "+ circles the other fighter (none in the editor)"},
    {J_rz_player,          "+ turns the whole body to its left"},
    {J_yaw_body,           "+ turns the upper body to its left"},
    {J_pitch_body,         "+ bends the upper body back"},
    {J_right_finger,       "+ turns the right fingers back"},
    {J_right_finger1,      "+ turns the right thumb back"},
    {J_right_finger2,      "+ turns the right index finger back"},
    {J_right_finger3,      "+ turns the right middle finger back"},
    {J_right_finger4,      "+ turns the right ring finger back"},
    {J_right_finger5,      "+ turns the right little finger back"},
    {J_left_finger,        "+ turns the left fingers back"},
    {J_left_finger1,       "+ turns the left thumb back"},
    {J_left_finger2,       "+ turns the left index finger back"},
    {J_left_finger3,       "+ turns the left middle finger back"},
    {J_left_finger4,       "+ turns the left ring finger back"},
    {J_left_finger5,       "+ turns the left little finger back"},
};
// clang-format on

// Each joint's hint at its own number, so the table is the joints' list in
// their order and no other.
constexpr bool in_joint_order() {
    // The count comes first: with too few rows the loop would index past the table, and with too
    // many the extra ones would go unnoticed.
    if (std::size(HINTS) != JOINT_COUNT) return false;
    // Two rows swapped, say J_roll_r_arm (3) and J_r_elbow (4), fail at j = 3, where the row found
    // says 4.
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (HINTS[j].joint != j) return false;
    return true;
}
static_assert(in_joint_order(), "one hint per joint, in the joints' order");

}  // namespace

// The range test must come before the index; -1 and JOINT_COUNT both give the empty text, so a
// caller never gets null.
const char* joint_hint(int joint) { return joint >= 0 && joint < JOINT_COUNT ? HINTS[joint].text : ""; }
