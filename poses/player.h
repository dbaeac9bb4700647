/* The game's character record and the type of its motion steps. Plain C, so
   that exported game source (tests/motion_game.h) sees the same record as the
   built-in motion library. On the original 32-bit build the record is 44
   bytes; wider pointers make it larger, so only the field order and the sizes
   of the fields up to `next_motion` match it. */
#ifndef POSES_PLAYER_H
#define POSES_PLAYER_H
#include <stdint.h>

typedef struct PLAYER PLAYER;
typedef void (*motion_step)(PLAYER* pp);

struct PLAYER {
    float heading; /* radians; after a pose load the body turns by it about its vertex 37 */
    float pos_x;   /* ground position, the loading offset of every pose a step loads */
    float pos_y;
    float dir_y; /* facing direction on the ground (note: y before x) */
    float dir_x;
    uint8_t standing; /* 0 while crouching */
    uint8_t guarding;
    uint8_t hit_kind;   /* 1 head punch, 2 torso punch, 3 leg punch, 4 kick */
    uint8_t delay;      /* countdown of delay_pose and of the holds of exported motions */
    uint8_t reserved_1; /* the game's; never touched here */
    uint8_t knocked_down;
    int16_t energy;
    uint8_t reserved_2[8]; /* the game's; never touched here */
    motion_step next_motion;
    PLAYER* opponent;
};

#endif
