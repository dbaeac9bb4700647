// The window back end: the 320 x 200 frame in a resizable SDL2 window. This
// file answers SDL's events and keeps time (the retrace, a playback frame, a
// message held up, the wait for input); the window itself is window_open.h,
// what it shows window_present.h, what it hears window_input.h. F11 and
// Alt+Enter switch full screen, F12 saves a screenshot; neither reaches the
// editor.
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/show.h"
#include "platform/window_input.h"
#include "platform/window_open.h"
#include "platform/window_present.h"

namespace {

constexpr const char* SCREENSHOT_FOLDER = "screenshots";
constexpr const char* PLAIN_TITLE = "Pose editor";

struct Window final : Backend {
    PlatformOptions options;
    OpenWindow window;
    Presenter presenter;
    WindowInput input;
    std::string error;
    Pacing pacing;
    std::string status = PLAIN_TITLE;

    explicit Window(const PlatformOptions& o) : options(o), presenter(o.scale) {}

    // Nothing is torn down here: this runs among the exit handlers, where a
    // lost X connection (the display went away) would make SDL wait forever.
    // platform_quit and output_message close the window before exiting.
    ~Window() override = default;

    std::string last_error() const override { return error; }
    bool interactive() const override { return true; }

    int set_mode(int mode) override {
        if (mode == 3) {
            window.close(presenter);
            return 0;
        }
        if (mode != 0x13) return -1;
        if (window.is_open()) return 0;
        if (!window.open(options.scale, status, presenter, error)) return -1;
        pacing.last_retrace = SDL_GetTicks();
        return 0;
    }

    void screenshot() {
        std::string why;
        std::string path = save_numbered_screenshot(SCREENSHOT_FOLDER, why);
        if (path.empty()) {
            std::fprintf(stderr, "pose-editor: no screenshot: %s\n", why.c_str());
            presenter.screenshot_taken("nothing: " + why);
        } else {
            const std::string full = std::filesystem::absolute(path).string();
            std::fprintf(stderr, "pose-editor: screenshot saved as %s\n", full.c_str());
            presenter.screenshot_taken(full);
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
                        window.note_place();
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
            case WindowCommand::TOGGLE_FULLSCREEN: window.toggle_fullscreen(presenter); break;
            case WindowCommand::SCREENSHOT: screenshot(); break;
            case WindowCommand::TOGGLE_HELP: presenter.toggle_help(); break;
            case WindowCommand::TOGGLE_PANEL: presenter.toggle_panel(); break;
            case WindowCommand::NONE: break;
        }
    }

    void pump() {
        if (!window.is_open()) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    // Waits, still answering the window, until the time is up or the count
    // `posted` gives moves past `received`; what comes meanwhile stays queued.
    void wait_until(Uint32 deadline, unsigned long (EventQueue::*posted)() const, unsigned long received) {
        for (;;) {
            pump();
            if ((platform_events().*posted)() != received || !window.is_open()) return;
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

    void set_title(const std::string& text) override {
        if (text == status) return;
        status = text;
        window.set_title(status);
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
        if (!window.is_open()) platform_quit();
        for (;;) {
            pump();
            if (!platform_events().empty()) return;
            presenter.at(Moment::KEY_WAIT);
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        }
    }

    bool playback_wait() override {
        if (!window.is_open()) platform_quit();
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
