// Row-by-row face filler with a one-row depth buffer, and the contact test of
// the motion library.
#pragma once
#include <cstdint>

#include "display/320x200.h"

extern float zbuff[PAGE_WIDTH];
extern float distance;  // separation of the two fighters, start 120

void set_face_max_value();
void draw_face();

void get_max_value(short first, short last, float* box);  // box: max x, min x, max y, min y, max z, min z
int get_crush_check(const float* a, const float* b);
int hit_check(short first, short last);
