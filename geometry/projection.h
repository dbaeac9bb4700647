// Orbit camera, perspective projection and per-vertex light.
#pragma once

extern float rho, st, ct, sp, cp, zoom, lx, ly, lz;

// Projects every vertex (screen_x, screen_y, depth, shade), then the face extents.
void set_zoom();
