// Orbit camera, perspective projection and per-vertex light.
#pragma once
#include <cstdint>

extern float rho, st, ct, sp, cp, zoom, lx, ly, lz;
// The screen point the origin projects to. Editor state (the centre-move keys
// change it), kept here because every projection reads it.
extern int32_t tx, ty;

// Sine and cosine of a view angle in whole or fractional degrees, stored as
// the view keys store them (radians as float, then double sine and cosine).
void view_angle_values(float degrees, float& sine, float& cosine);

// The camera and light of a fresh start: distance 2000, zoom 30, azimuth 0,
// polar angle 90 degrees, light from the front and above, origin at (90, 150).
void set_start_camera();

// Projects every vertex (screen_x, screen_y, depth, shade), then the face extents.
void set_zoom();

// The vertices projected one at a time, or eight at a time in AVX2 lanes
// that give the very same bits; set_zoom takes eight where the processor has
// AVX2. False, and nothing projected, for lanes this build or processor lacks.
enum class ProjectionLanes { one, eight };
bool project_vertices(ProjectionLanes lanes);
