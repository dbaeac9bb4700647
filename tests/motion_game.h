/* What exported motion source (MOTION.DAT) needs from the game to compile:
   the character record, pi, and the joints it calls, in radians. */
#ifndef MOTION_GAME_H
#define MOTION_GAME_H

typedef struct PLAYER PLAYER;

#define pi 3.1415927f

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

#endif
