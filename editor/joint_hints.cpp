/*
 * Turns a joint's name into one line of text telling which way a positive angle moves it. A
 * constant table pairs the names with their texts, and the lookup walks it from the top until a
 * whole name matches. Nothing is allocated or changed, so calls need no order and a returned text
 * stays valid for the whole run.
 */
#include "editor/joint_hints.h"

#include <cstring>

namespace {

// Both members point at string literals and own nothing, which lets the whole table be a
// compile-time constant.
struct Hint {
    const char* joint;
    const char* text;
};

// Read off the sample body: each joint turned by +30 degrees, the way its
// moved vertices went.
// clang-format off
constexpr Hint HINTS[] = {
    {"yaw_head",         "+ turns the head to its left"},
    {"pitch_head",       "+ tips the head back"},
    {"pitch_r_arm",      "+ raises the right arm forward"},
    {"roll_r_arm",       "+ swings the right arm out to its side"},
    {"r_elbow",          "+ bends the right elbow, forearm up"},
    {"r_hand",           "+ tips the right hand up"},
    {"pitch_l_arm",      "+ raises the left arm"},
    {"roll_l_arm",       "+ twists the left arm along its length"},
    {"l_elbow",          "+ bends the left elbow, forearm back and up"},
    {"l_hand",           "+ tips the left hand up"},
    {"pitch_r_leg",      "+ swings the right leg forward and out"},
    {"roll_r_leg",       "+ swings the right leg forward and in"},
    {"r_lap",            "+ bends the right knee, shin back"},
    {"pitch_r_foot",     "+ lifts the right toes"},
    {"roll_r_foot",      "+ tilts the right foot up and in"},
    {"pitch_l_leg",      "+ swings the left leg forward"},
    {"roll_l_leg",       "+ swings the left leg out to its side"},
    {"l_lap",            "+ bends the left knee, shin back"},
    {"pitch_l_foot",     "+ lifts the left toes"},
    {"roll_l_foot",      "+ tilts the left foot up and out"},
    {"yaw_player",       "+ turns the whole body to its left"},
    {"pitch_player",     "+ tips the whole body back"},
    {"roll_player",      "+ leans the whole body to its right"},
    {"move_side_player", "+ circles the other fighter (none in the editor)"},
    {"rz_player",        "+ turns the whole body to its left"},
    {"yaw_body",         "+ turns the upper body to its left"},
    {"pitch_body",       "+ bends the upper body back"},
    {"right_finger",     "+ turns the right fingers back"},
    {"right_finger1",    "+ turns the right thumb back"},
    {"right_finger2",    "+ turns the right index finger back"},
    {"right_finger3",    "+ turns the right middle finger back"},
    {"right_finger4",    "+ turns the right ring finger back"},
    {"right_finger5",    "+ turns the right little finger back"},
    {"left_finger",      "+ turns the left fingers back"},
    {"left_finger1",     "+ turns the left thumb back"},
    {"left_finger2",     "+ turns the left index finger back"},
    {"left_finger3",     "+ turns the left middle finger back"},
    {"left_finger4",     "+ turns the left ring finger back"},
    {"left_finger5",     "+ turns the left little finger back"},
};
// clang-format on

}  // namespace

// Case and length both count: "r_hand" gives "+ tips the right hand up", while "R_hand" or "hand"
// finds nothing. The caller must not free or change the result.
const char* joint_hint(const char* joint_name) {
    // strcmp may not be given a null pointer, so a null name skips the search.
    if (joint_name != nullptr)
        for (const Hint& h : HINTS)
            if (std::strcmp(h.joint, joint_name) == 0) return h.text;
    // Null and unknown names both end here, so the result is never null and can be printed without
    // a test.
    return "";
}
