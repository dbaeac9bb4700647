// In-place transforms of vertex ranges (inclusive vertex indices).
#pragma once

void translation(short first_vertex, short last_vertex, float dx, float dy, float dz);
void scaling(short first_vertex, short last_vertex, float kx, float ky, float kz);
void rotation_x(short first_vertex, short last_vertex, float angle);
void rotation_y(short first_vertex, short last_vertex, float angle);
void rotation_z(short first_vertex, short last_vertex, float angle);
void general_rotation(short first_vertex, short last_vertex, short axis_from, short axis_to, float angle);
// C linkage: exported game source (C) faces its heading with it.
extern "C" void gz_rotation(short first_vertex, short last_vertex, short pivot, float angle);
