/* What exported motion source (MOTION.DAT, and the motion chains pose-tool
   writes) needs from the game to compile: the character record, pi, the
   joints it calls, in radians, and for a chain the acting body's first vertex
   PP, the pose load and the turn that faces the heading. */
#ifndef MOTION_GAME_H
#define MOTION_GAME_H

#include <stdint.h>

#include "poses/player.h"

#define pi 3.1415927f

#include "body/joint_names.h"

#define JOINT_DECLARATION(name) void name(float angle);
EACH_JOINT(JOINT_DECLARATION)
#undef JOINT_DECLARATION

extern int16_t PP;
void read_pose_data(short first_vertex, int number, float dx, float dy, float dz);
void gz_rotation(short first_vertex, short last_vertex, short pivot, float angle);

#endif
