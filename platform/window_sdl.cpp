// The window back end: the 320 x 200 frame in a resizable SDL2 window. This
// file opens, closes and remembers the window and keeps time (the retrace,
// playback, a message held up); what it shows is window_present.h, what it
// hears is window_input.h. F11 and Alt+Enter switch full screen, F12 saves
// a screenshot; neither reaches the editor. Size, place and full screen are
// remembered between runs.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/show.h"
#include "platform/window_display.h"
#include "platform/window_input.h"
#include "platform/window_place.h"
#include "platform/window_present.h"

namespace {

constexpr const char* SCREENSHOT_FOLDER = "screenshots";
constexpr const char* PLAIN_TITLE = "Pose editor";

struct Window final : Backend {
    PlatformOptions options;
    SDL_Window* window = nullptr;
    Presenter presenter;
    WindowInput input;
    std::string error;
    Pacing pacing;
    std::string status = PLAIN_TITLE;
    WindowPlace place;  // the window as last seen outside full screen

    explicit Window(const PlatformOptions& o) : options(o), presenter(o.scale) {}

    // Nothing is torn down here: this runs among the exit handlers, where a
    // lost X connection (the display went away) would make SDL wait forever.
    // platform_quit and output_message close the window before exiting.
    ~Window() override = default;

    std::string last_error() const override { return error; }
    bool interactive() const override { return true; }

    int set_mode(int mode) override {
        if (mode == 3) {
            close();
            return 0;
        }
        if (mode != 0x13) return -1;
        if (window) return 0;
        leave_out_unreachable_wayland();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for SDL2 video (") + SDL_GetError() + ")";
            return -1;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (invisible_driver(driver) && !driver_named_by_user()) {
            error =
                std::string("no display found (no X11 or Wayland display answered; SDL offered only its invisible '") +
                driver + "' driver)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return -1;
        }
        if (!open_window()) return -1;
        SDL_StartTextInput();
        pacing.last_retrace = SDL_GetTicks();
        return 0;
    }

    bool open_window() {
        int w = 960, h = 720;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            default_window_size(usable.w, usable.h, options.scale, w, h);
            // Room for the panel beside the picture, where the desktop has it.
            if (w + PANEL_MIN_W <= usable.w * 9 / 10) w += PANEL_MIN_W;
        }
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        WindowPlace saved = load_window_place();
        if (saved.known) {
            w = saved.w;
            h = saved.h;
            if (on_some_display(saved.x, saved.y, w, h)) x = saved.x, y = saved.y;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (saved.known && saved.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(status.c_str(), x, y, w, h, flags);
        if (!window) {
            error = std::string("cannot create the window (") + SDL_GetError() + ")";
            close();
            return false;
        }
        place = saved.known ? saved : WindowPlace{true, 0, 0, w, h, false};
        note_place();
        if (!presenter.open(window, error)) {
            close();
            return false;
        }
        // After the renderer: an OpenGL one makes SDL create the window afresh,
        // which forgets its size hints.
        SDL_SetWindowMinimumSize(window, MIN_WINDOW_W, MIN_WINDOW_H);
        return true;
    }

    // Keeps the windowed size and place, which full screen and maximising hide.
    void note_place() {
        if (!window) return;
        Uint32 flags = SDL_GetWindowFlags(window);
        place.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        int x, y, w, h;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        // X11 window managers place the frame, not the inside, where a new
        // window asks to be; keeping the inside's place would creep by the
        // title bar on every run.
        int top = 0, left = 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0 &&
            SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
            x -= left;
            y -= top;
        }
        // Below the smallest size (forced by another program) is not worth keeping.
        if (w < MIN_WINDOW_W || h < MIN_WINDOW_H) return;
        place = WindowPlace{true, x, y, w, h, place.fullscreen};
    }

    void close() {
        if (window) {
            note_place();
            save_window_place(place);
        }
        presenter.close();
        if (window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window);
        }
        bool was_open = window != nullptr;
        window = nullptr;
        if (was_open || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void toggle_fullscreen() {
        note_place();
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        presenter.damaged();
    }

    void screenshot() {
        std::string why;
        std::string path = save_numbered_screenshot(SCREENSHOT_FOLDER, why);
        if (path.empty()) {
            std::fprintf(stderr, "pose-editor: no screenshot: %s\n", why.c_str());
            platform_set_screenshot_note("nothing: " + why);
        } else {
            const std::string full = std::filesystem::absolute(path).string();
            std::fprintf(stderr, "pose-editor: screenshot saved as %s\n", full.c_str());
            platform_set_screenshot_note(full);
        }
    }

    void shown_changed() override { presenter.shown_changed(); }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: platform_post_close(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        note_place();
                        presenter.damaged();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED: presenter.damaged(); break;
                    default: break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: presenter.renderer_reset(); break;
            default: break;
        }
        auto to_frame = [this](int x, int y) { return presenter.frame_point(x, y); };
        switch (input.handle(e, to_frame)) {
            case WindowCommand::TOGGLE_FULLSCREEN: toggle_fullscreen(); break;
            case WindowCommand::SCREENSHOT: screenshot(); break;
            case WindowCommand::TOGGLE_HELP: presenter.toggle_help(); break;
            case WindowCommand::TOGGLE_PANEL: presenter.toggle_panel(); break;
            case WindowCommand::NONE: break;
        }
    }

    void pump() {
        if (!window) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    // Waits, still answering the window, until the time is up or the count
    // `posted` gives moves past `received`; what comes meanwhile stays queued.
    void wait_until(Uint32 deadline, unsigned long (EventQueue::*posted)() const, unsigned long received) {
        for (;;) {
            pump();
            if ((platform_events().*posted)() != received || !window) return;
            presenter.at(Moment::REPAINT);
            Uint32 now = SDL_GetTicks();
            if (int32_t(deadline - now) <= 0) return;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, int(deadline - now))) handle(e);
        }
    }

    void message_shown() override {
        pump();
        presenter.at(Moment::MESSAGE);
        pacing.message_shown(SDL_GetTicks(), platform_events().acts_posted());
    }

    void set_status(const std::string& text) override {
        if (text == status) return;
        status = text;
        if (window) SDL_SetWindowTitle(window, status.c_str());
    }

    void wait_retrace() override {
        pump();
        // The message stays up until its time is over or the person does something.
        double deadline;
        unsigned long acts_then;
        if (pacing.take_hold(deadline, acts_then)) wait_until(Uint32(deadline), &EventQueue::acts_posted, acts_then);
        presenter.at(Moment::RETRACE);
        // Where vsync does not hold the present back (no compositor, software
        // rendering) keep the frame rate near the original refresh instead of spinning.
        if (const Uint32 wait = Uint32(pacing.retrace_wait(SDL_GetTicks())); wait > 0) SDL_Delay(wait);
        pacing.last_retrace = SDL_GetTicks();
    }

    void frame_shown() override { presenter.at(Moment::FLIPPED); }

    void wait_event() override {
        if (!window) platform_quit();
        for (;;) {
            pump();
            if (!platform_events().empty()) return;
            presenter.at(Moment::KEY_WAIT);
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        }
    }

    bool playback_wait() override {
        if (!window) platform_quit();
        // Only playback waits between frames: show the new frame now and keep
        // it up for its share of the second.
        presenter.at(Moment::PLAYBACK);
        if (!platform_events().key_or_close_queued())
            wait_until(Uint32(pacing.playback_due(playback_fps(options.playback_fps))), &EventQueue::keys_posted,
                       platform_events().keys_posted());
        pacing.last_playback_frame = SDL_GetTicks();
        pump();
        return false;
    }

    // The editor put a question in the panel: where F2 hid it, it comes back.
    void show_panel() override {
        presenter.show_panel();
        presenter.shown_changed();
    }
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const PlatformOptions& options) {
    return std::make_unique<Window>(options);
}
