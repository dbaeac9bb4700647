// The game's built-in character motions: chains of steps, each acting on one
// fighter's PLAYER record and on the body that starts at vertex index PP.
// The editor never runs them; the game (or pose-tool) starts a motion and runs
// the stored next step once per frame until it is null.
#pragma once
#include <cstdint>

#include "geometry/draw.h"  // distance
#include "poses/player.h"

static_assert(sizeof(void*) != 4 || sizeof(PLAYER) == 44, "the game's record is 44 bytes");

extern uint8_t quit_round;  // set when a fighter is knocked down; read by the game only

void walk_forward(PLAYER* pp);
void walk_forward_2(PLAYER* pp);
void walk_forward_3(PLAYER* pp);
void walk_back(PLAYER* pp);
void walk_back_2(PLAYER* pp);
void walk_back_3(PLAYER* pp);
void walk_left(PLAYER* pp);
void walk_left_2(PLAYER* pp);
void walk_right(PLAYER* pp);
void walk_right_2(PLAYER* pp);
void left_zap(PLAYER* pp);
void right_zap(PLAYER* pp);
void upper_kick(PLAYER* pp);
void upper_kick_2(PLAYER* pp);
void upper_kick_3(PLAYER* pp);
void down_hited(PLAYER* pp);
void down_hited_2(PLAYER* pp);
void down_hited_3(PLAYER* pp);
void delay_pose(PLAYER* pp);
void default_pose(PLAYER* pp);
void no_move(PLAYER* pp);
void knuckdown(PLAYER* pp);
void guard(PLAYER* pp);
void guard_2(PLAYER* pp);

// Crouches the body that starts at PP; touches no record.
void sit_down();

// Every step by name, for tools and tests.
struct MotionStepEntry {
    const char* name;
    motion_step step;
};
constexpr int MOTION_STEP_COUNT = 24;
extern const MotionStepEntry motion_steps[MOTION_STEP_COUNT];

// The name of a step, or "" for null and for anything that is not a step.
const char* motion_step_name(motion_step step);
// The step of that name, or null.
motion_step find_motion_step(const char* name);
