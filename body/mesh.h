// Topology and colours of the 330-vertex, 288-face body.
#pragma once
#include <array>
#include <cstdint>

#include "geometry/body_layout.h"

extern const std::array<uint8_t, BODY_FACES> face_color_table;

void init_face(short base, short skip);
void set_box(short base, short segments);
void set_box2(short base);
void set_pelvis(short base);
void set_finger(short base);
void set_foot(short base);
void set_face_color(short skip);
