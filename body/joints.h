// The 39 joints, each a fixed set of turns of vertex ranges, and their counters
// of whole degrees. The joint operations have C linkage: exported motion source
// is C and calls them by these names.
#pragma once
#include <cstdint>
#include <string_view>

#include "body/joint_names.h"
#include "body/skeleton.h"

// One operation per joint, in menu order; each performs its rows of the joint
// table (body/skeleton.h), right_finger and left_finger their five fingers.
extern "C" {
void yaw_head(float angle);
void pitch_head(float angle);
void pitch_r_arm(float angle);
void roll_r_arm(float angle);
void r_elbow(float angle);
void r_hand(float angle);
void pitch_l_arm(float angle);
void roll_l_arm(float angle);
void l_elbow(float angle);
void l_hand(float angle);
void pitch_r_leg(float angle);
void roll_r_leg(float angle);
void r_lap(float angle);
void pitch_r_foot(float angle);
void roll_r_foot(float angle);
void pitch_l_leg(float angle);
void roll_l_leg(float angle);
void l_lap(float angle);
void pitch_l_foot(float angle);
void roll_l_foot(float angle);
void yaw_player(float angle);
void pitch_player(float angle);
void roll_player(float angle);
void move_side_player(float angle);
void rz_player(float angle);
void yaw_body(float angle);
void pitch_body(float angle);
void right_finger(float angle);
void right_finger1(float angle);
void right_finger2(float angle);
void right_finger3(float angle);
void right_finger4(float angle);
void right_finger5(float angle);
void left_finger(float angle);
void left_finger1(float angle);
void left_finger2(float angle);
void left_finger3(float angle);
void left_finger4(float angle);
void left_finger5(float angle);
}

#define JOINT_COUNTER(name) extern int16_t v_##name;
EACH_JOINT(JOINT_COUNTER)
#undef JOINT_COUNTER

#define JOINT_ONE(name) +1
constexpr int JOINT_COUNT = 0 EACH_JOINT(JOINT_ONE);
#undef JOINT_ONE
static_assert(JOINT_COUNT == 39);

// The joints in menu order (entry 11 + k is joint k): name, operation, counter.
struct JointEntry {
    const char* name;
    void (*perform)(float angle);
    int16_t* counter;
};
extern const JointEntry joint_list[JOINT_COUNT];
// The joint of that name in joint_list, or -1.
int joint_by_name(std::string_view name);

// Sets all 39 counters to 0; moves no vertex.
void reset_value();

// Whether the counter holds its degrees with `degrees` more. This is the one
// rule every path that adds to a counter keeps: the design wraps the 16-bit
// counter modulo 65536, which leaves it 16 degrees (65536 mod 360) from the
// body's turn, so the motion export would no longer reproduce the pose.
bool counter_holds(int16_t counter, int degrees);

// Adds whole degrees to a joint counter when it holds them; otherwise leaves
// it and gives false. A caller checks counter_holds before it moves the body.
bool add_to_counter(int16_t& counter, int degrees);
