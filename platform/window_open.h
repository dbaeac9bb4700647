// The window itself: SDL's video opened on a display a person can see, the
// window made where it was last (size, place, full screen, remembered between
// runs in window_place.h), its title, full screen switched, and the window
// closed with its place kept for the next run.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/window_place.h"
#include "platform/window_present.h"
#include "platform/window_scale.h"

class OpenWindow {
public:
    // Opens video and the window with the presenter drawing into it; false,
    // with the reason in `error`, and nothing left open when it cannot.
    bool open(const ScaleOptions& scale, const std::string& title, Presenter& presenter, std::string& error);
    // Keeps the place for the next run and closes the presenter, the window
    // and video; nothing when closed already.
    void close(Presenter& presenter);

    bool is_open() const { return window_ != nullptr; }
    // After a move or a resize: the windowed size and place, which full
    // screen and maximising hide.
    void note_place();
    void toggle_fullscreen(Presenter& presenter);
    void set_title(const std::string& title);

private:
    bool make_window(const ScaleOptions& scale, const std::string& title, Presenter& presenter, std::string& error);

    SDL_Window* window_ = nullptr;
    WindowPlace place_;  // the window as last seen outside full screen
};
