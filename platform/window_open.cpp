/*
 * Opens the SDL window with its presenter and carries the window's place over from one run to the
 * next. open() starts the video subsystem, then make_window() applies the saved place, creates the
 * window and opens the presenter on it; a failure in there is undone through close(). While the
 * window lives, note_place() keeps place_ current, and close() saves it. A non-null window_ means
 * open, and toggle_fullscreen() needs that.
 */
#include "platform/window_open.h"

#include <cstring>

#include "platform/window_display.h"
#include "platform/window_layout.h"

bool OpenWindow::open(const ScaleOptions& scale, const std::string& title, Presenter& presenter, std::string& error) {
    if (window_) return true;
    // Must come before the video subsystem starts, since that is when SDL chooses its driver.
    leave_out_unreachable_wayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for SDL2 video (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Starting video can succeed with a driver that shows nothing, so success alone does not prove
    // there is a display.
    if (invisible_driver(driver) && !driver_named_by_user()) {
        error = std::string("no display found (no X11 or Wayland display answered; SDL offered only its invisible '") +
                driver + "' driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!make_window(scale, title, presenter, error)) return false;
    SDL_StartTextInput();
    return true;
}

bool OpenWindow::make_window(const ScaleOptions& scale, const std::string& title, Presenter& presenter,
                             std::string& error) {
    int w = 960, h = 720;
    SDL_Rect usable;
    // If the bounds can't be read, 960 by 720 stands. Otherwise the panel's 336 pixels are added
    // when the sum fits in nine tenths of the width: on 1920 that is 1728, so windows up to 1392
    // wide grow.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        default_window_size(usable.w, usable.h, scale, w, h);
        // Room for the panel beside the picture, where the desktop has it.
        if (w + PANEL_MIN_W <= usable.w * 9 / 10) w += PANEL_MIN_W;
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    WindowPlace saved = load_window_place();
    if (saved.known) {
        w = saved.w;
        h = saved.h;
        // A saved position that is out of reach is dropped for a centred one, but the saved size
        // is kept.
        if (on_some_display(saved.x, saved.y, w, h)) x = saved.x, y = saved.y;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (saved.known && saved.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window_) {
        error = std::string("cannot create the window (") + SDL_GetError() + ")";
        close(presenter);
        return false;
    }
    // A saved place is kept whole because a window that starts fullscreen can't report its
    // windowed position and size. The zero position of a first run lasts until note_place() reads
    // the real one.
    place_ = saved.known ? saved : WindowPlace{true, 0, 0, w, h, false};
    note_place();
    if (!presenter.open(window_, error)) {
        close(presenter);
        return false;
    }
    // After the renderer: an OpenGL one makes SDL create the window afresh,
    // which forgets its size hints.
    SDL_SetWindowMinimumSize(window_, MIN_WINDOW_W, MIN_WINDOW_H);
    return true;
}

void OpenWindow::note_place() {
    if (!window_) return;
    Uint32 flags = SDL_GetWindowFlags(window_);
    place_.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    // Only the fullscreen flag is updated in these states; the last normal position and size stay
    // for the next run.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x, y, w, h;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    // X11 window managers place the frame, not the inside, where a new
    // window asks to be; keeping the inside's place would creep by the
    // title bar on every run.
    int top = 0, left = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0 &&
        SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        // With a left border of 4 and a title bar of 30, an inside at 100, 130 is stored as 96,
        // 100.
        x -= left;
        y -= top;
    }
    // Below the smallest size (forced by another program) is not worth keeping.
    if (w < MIN_WINDOW_W || h < MIN_WINDOW_H) return;
    place_ = WindowPlace{true, x, y, w, h, place_.fullscreen};
}

void OpenWindow::close(Presenter& presenter) {
    if (window_) {
        // The place has to be read while the window still exists.
        note_place();
        save_window_place(place_);
    }
    // The presenter goes before the window it was opened on.
    presenter.close();
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
    }
    const bool was_open = window_ != nullptr;
    window_ = nullptr;
    // Also stops video when creating the window failed and window_ was never set.
    if (was_open || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OpenWindow::toggle_fullscreen(Presenter& presenter) {
    // Taken before the switch, because the windowed position and size are not recorded once
    // fullscreen is on.
    note_place();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter.damaged();
}

void OpenWindow::set_title(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}
