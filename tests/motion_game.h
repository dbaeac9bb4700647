/* What exported motion source (MOTION.DAT) needs from the game to compile:
   the character record, pi, and the joints it calls, in radians. */
#ifndef MOTION_GAME_H
#define MOTION_GAME_H

typedef struct PLAYER PLAYER;

#define pi 3.1415927f

#include "body/joint_names.h"

#define JOINT_DECLARATION(name) void name(float angle);
EACH_JOINT(JOINT_DECLARATION)
#undef JOINT_DECLARATION

#endif
