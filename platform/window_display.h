// Which of SDL's displays the window may use, and whether a place on them can
// be reached: the choices made before and while the window opens.
#pragma once

// SDL's offscreen and dummy drivers, which show nothing: with one of them the
// editor would wait for keys no one can type.
bool invisible_driver(const char* name);

// SDL_VIDEODRIVER names a driver: the user's choice stands.
bool driver_named_by_user();

// Leaves Wayland out of SDL's tries where no Wayland display can be reached.
void leave_out_unreachable_wayland();

// True when at least a corner of the rectangle lies on some display, so a
// window put back where it was can be reached.
bool on_some_display(int x, int y, int w, int h);
