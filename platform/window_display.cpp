#include "platform/window_display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

// SDL falls back to these when there is no display; they show nothing, so the
// editor would wait for keys no one can type.
bool invisible_driver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool driver_named_by_user() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    return named && *named;
}

// Without XDG_RUNTIME_DIR the Wayland client library cannot find a display
// and says so on standard error before SDL goes on to the next driver; unless
// WAYLAND_DISPLAY names the socket by its full path, SDL is not asked to try.
void leave_out_unreachable_wayland() {
    if (driver_named_by_user()) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if ((runtime && *runtime) || (socket && socket[0] == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (std::strcmp(name, "wayland") == 0) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(name);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// True when at least a corner of the rectangle lies on some display, so a
// window put back where it was can be reached.
bool on_some_display(int x, int y, int w, int h) {
    constexpr int REACHABLE = 64;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        if (SDL_GetDisplayBounds(i, &d) != 0) continue;
        SDL_Rect r{x, y, w, h}, common;
        if (SDL_IntersectRect(&r, &d, &common) && common.w >= REACHABLE && common.h >= REACHABLE) return true;
    }
    return false;
}
