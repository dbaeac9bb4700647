/* The 39 joints in menu order (menu entry 11 + k is joint k). The names are
   fixed: each is a joint operation, its counter v_<name>, a menu text, and a
   call in exported motion source, which is C and calls the joints by name.
   The operations are written out by name in body/joints.h; this list gives
   the counters, the joint ids, joint_list, the menu texts and the header of
   exported source. JOINT_LIST(TABLE, GROUP) expands TABLE(name) for a joint that is a row set
   of the joint table and GROUP(name) for right_finger and left_finger, which
   bend all five fingers of a hand. Plain C, so the header for exported source
   expands it too. */
#ifndef BODY_JOINT_NAMES_H
#define BODY_JOINT_NAMES_H

// One joint to a name, in the menu's order; kept as written.
// clang-format off
#define JOINT_LIST(TABLE, GROUP)                                                          \
    TABLE(yaw_head) TABLE(pitch_head) TABLE(pitch_r_arm) TABLE(roll_r_arm) TABLE(r_elbow) \
    TABLE(r_hand) TABLE(pitch_l_arm) TABLE(roll_l_arm) TABLE(l_elbow) TABLE(l_hand)       \
    TABLE(pitch_r_leg) TABLE(roll_r_leg) TABLE(r_lap) TABLE(pitch_r_foot)                 \
    TABLE(roll_r_foot) TABLE(pitch_l_leg) TABLE(roll_l_leg) TABLE(l_lap)                  \
    TABLE(pitch_l_foot) TABLE(roll_l_foot) TABLE(yaw_player) TABLE(pitch_player)          \
    TABLE(roll_player) TABLE(move_side_player) TABLE(rz_player) TABLE(yaw_body)           \
    TABLE(pitch_body) GROUP(right_finger) TABLE(right_finger1) TABLE(right_finger2)       \
    TABLE(right_finger3) TABLE(right_finger4) TABLE(right_finger5) GROUP(left_finger)     \
    TABLE(left_finger1) TABLE(left_finger2) TABLE(left_finger3) TABLE(left_finger4)       \
    TABLE(left_finger5)
// clang-format on

/* Every joint alike, for expansions that do not tell the two kinds apart. */
#define EACH_JOINT(X) JOINT_LIST(X, X)

#endif
