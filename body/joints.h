// The 39 joints, each a fixed set of turns of vertex ranges, and their counters
// of whole degrees. The joint operations have C linkage: exported motion source
// is C and calls them by these names.
#pragma once
#include <cstdint>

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

extern int16_t v_yaw_head, v_pitch_head, v_pitch_r_arm, v_roll_r_arm, v_r_elbow, v_r_hand,
    v_pitch_l_arm, v_roll_l_arm, v_l_elbow, v_l_hand, v_pitch_r_leg, v_roll_r_leg, v_r_lap,
    v_pitch_r_foot, v_roll_r_foot, v_pitch_l_leg, v_roll_l_leg, v_l_lap, v_pitch_l_foot,
    v_roll_l_foot, v_yaw_player, v_pitch_player, v_roll_player, v_move_side_player,
    v_rz_player, v_yaw_body, v_pitch_body, v_right_finger, v_right_finger1, v_right_finger2,
    v_right_finger3, v_right_finger4, v_right_finger5, v_left_finger, v_left_finger1,
    v_left_finger2, v_left_finger3, v_left_finger4, v_left_finger5;

constexpr int JOINT_COUNT = 39;

// The joints in menu order (entry 11 + k is joint k): name, operation, counter.
struct JointEntry {
    const char* name;
    void (*perform)(float angle);
    int16_t* counter;
};
extern const JointEntry joint_list[JOINT_COUNT];

// Sets all 39 counters to 0; moves no vertex.
void reset_value();

// Adds whole degrees to a joint counter, wrapping modulo 65536 as the 16-bit
// counters do (32767 + 1 gives -32768).
void add_to_counter(int16_t& counter, int degrees);
