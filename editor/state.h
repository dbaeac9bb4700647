// Editor state, start-up and the main loop.
#pragma once
#include <cstdint>

// The rest of the editor state lives with the code below the editor that
// reads it: the screen origin tx, ty with the projection, the last pose's
// pose_num and pose_name with the pose library.
#include "geometry/projection.h"
#include "poses/pose_file.h"

struct PLAYER;

// The running flag: the main loop repeats while it is not 0; the exit entry clears it.
extern uint8_t editor_running;
extern uint8_t view_angle;
extern int32_t t_menu, c_menu;
extern char title[32];
extern PLAYER* blue;
// The main loop's view angles in degrees, never wrapped (azimuth 0, polar 90 at the start).
extern float view_azimuth, view_polar;

void set_init();
void make_pose();

// The camera as it is at the start: angles, zoom and centre (a key the
// design's editor ignores: F5 in every mode).
void reset_view();

// One frame exactly as a pass of the main loop draws it: project, title, body,
// menu panel, page flip, clear. The sequence commands draw with it too.
void draw_frame();
