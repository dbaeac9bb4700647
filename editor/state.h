// Editor state, start-up and the main loop.
#pragma once
#include <cstdint>

struct PLAYER;

extern uint8_t _OUT;
extern uint8_t view_angle;
extern int32_t t_menu, c_menu;
extern int32_t tx, ty;
extern int32_t pose_num;
extern char pose_name[11];
extern char title[32];
extern PLAYER* blue;

void set_init();
void make_pose();

// One frame exactly as a pass of the main loop draws it: project, title, body,
// menu panel, page flip, clear. The sequence commands draw with it too.
void draw_frame();
