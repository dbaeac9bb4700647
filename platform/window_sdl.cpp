// The window back end: the 320 x 200 frame in a resizable SDL2 window, each
// source pixel one equal block (see window_scale.h), letterboxed; keys as BIOS
// codes and the mouse in frame pixels, both into the event queue (events.h). F11 and Alt+Enter switch full screen, F12 saves
// a screenshot; neither reaches the editor. Size, place and full screen are
// remembered between runs.
#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/screenshot.h"
#include "platform/us_layout.h"
#include "platform/window_keys.h"
#include "platform/window_place.h"
#include "platform/window_scale.h"

namespace {

constexpr Uint32 RETRACE_MS = 14;         // about the 70 Hz of mode 13h, when vsync does not pace
constexpr Uint32 MESSAGE_HOLD_MS = 1500;  // a message line stays up this long, or until a key
constexpr const char* SCREENSHOT_FOLDER = "screenshots";
constexpr const char* PLAIN_TITLE = "Pose editor";
constexpr int CTRL_Y = 0x19;

// SDL falls back to these when there is no display; they show nothing, so the
// editor would wait for keys no one can type.
bool invisible_driver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool driver_named_by_user() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    return named && *named;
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

struct Window final : Backend {
    PlatformOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the 320 x 200 frame
    SDL_Texture* blocks = nullptr;   // the frame enlarged by whole numbers, for the smooth fit
    int blocks_w = 0, blocks_h = 0;
    std::string error;
    int pending_scan = 0;       // scan code of the printing key whose text is still to come
    bool flip_pending = false;  // the frame holds a flipped page the next retrace will show
    bool redraw = false;        // the window needs painting again (exposed, resized)
    std::array<uint8_t, 64000> shown{};
    std::array<uint8_t, 768> shown_palette{};
    bool shown_valid = false;
    Uint32 last_retrace = 0;
    Uint32 last_playback_frame = 0;
    bool holding = false;  // a message line is up: the next page waits
    Uint32 hold_since = 0;
    unsigned long keys_at_message = 0;
    std::string status = PLAIN_TITLE;
    WindowPlace place;  // the window as last seen outside full screen

    explicit Window(const PlatformOptions& o) : options(o) {}

    // Nothing is torn down here: this runs among the exit handlers, where a
    // lost X connection (the display went away) would make SDL wait forever.
    // platform_quit and output_message close the window before exiting.
    ~Window() override = default;

    std::string last_error() const override { return error; }

    int set_mode(int mode) override {
        if (mode == 3) {
            close();
            return 0;
        }
        if (mode != 0x13) return -1;
        if (window) return 0;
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
        shown_valid = false;
        last_retrace = SDL_GetTicks();
        return 0;
    }

    bool open_window() {
        int w = 960, h = 720;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) default_window_size(usable.w, usable.h, options.scale, w, h);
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
        if (!window) return fail("cannot create the window");
        place = saved.known ? saved : WindowPlace{true, 0, 0, w, h, false};
        note_place();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return fail("cannot create a renderer");
        // After the renderer: an OpenGL one makes SDL create the window afresh,
        // which forgets its size hints.
        SDL_SetWindowMinimumSize(window, MIN_WINDOW_W, MIN_WINDOW_H);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
        if (!texture) return fail("cannot create the frame texture");
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        return true;
    }

    bool fail(const char* what) {
        error = std::string(what) + " (" + SDL_GetError() + ")";
        close();
        return false;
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
        if (blocks) SDL_DestroyTexture(blocks);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window);
        }
        bool was_open = window || renderer || texture;
        blocks = texture = nullptr;
        blocks_w = blocks_h = 0;
        renderer = nullptr;
        window = nullptr;
        if (was_open || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The target texture for the whole-number enlargement; false when the
    // renderer cannot give one (then the frame is stretched directly).
    bool ensure_blocks(const ScalePlan& plan) {
        int w = 320 * plan.block_w, h = 200 * plan.block_h;
        if (blocks && blocks_w == w && blocks_h == h) return true;
        if (blocks) SDL_DestroyTexture(blocks);
        blocks = nullptr;
        blocks_w = blocks_h = 0;
        if (!SDL_RenderTargetSupported(renderer)) return false;
        blocks = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!blocks) return false;
        SDL_SetTextureScaleMode(blocks, SDL_ScaleModeLinear);
        blocks_w = w;
        blocks_h = h;
        return true;
    }

    void upload() {
        const uint8_t* frame = frame_pixels();
        uint8_t rgb[768];
        expand_palette(frame_palette(), rgb);
        void* pixels;
        int pitch;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < 200; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < 320; ++x) {
                const uint8_t* c = &rgb[frame[y * 320 + x] * 3];
                row[x] = 0xFF000000u | (Uint32(c[0]) << 16) | (Uint32(c[1]) << 8) | Uint32(c[2]);
            }
        }
        SDL_UnlockTexture(texture);
    }

    void present() {
        if (!texture) return;
        upload();
        int out_w = 0, out_h = 0;
        if (SDL_GetRendererOutputSize(renderer, &out_w, &out_h) != 0) SDL_GetWindowSize(window, &out_w, &out_h);
        ScalePlan plan = plan_scale(out_w, out_h, options.scale);
        SDL_Rect dst{plan.x, plan.y, plan.w, plan.h};
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (plan.smooth && ensure_blocks(plan) && SDL_SetRenderTarget(renderer, blocks) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, blocks, nullptr, &dst);
        } else {
            SDL_RenderCopy(renderer, texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
        std::memcpy(shown.data(), frame_pixels(), shown.size());
        std::memcpy(shown_palette.data(), frame_palette(), shown_palette.size());
        shown_valid = true;
        flip_pending = false;
        redraw = false;
    }

    bool changed() const {
        return !shown_valid || redraw || std::memcmp(shown.data(), frame_pixels(), shown.size()) != 0 ||
               std::memcmp(shown_palette.data(), frame_palette(), shown_palette.size()) != 0;
    }

    void present_if_changed() {
        if (changed()) present();
    }

    void toggle_fullscreen() {
        note_place();
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw = true;
    }

    void screenshot() {
        std::string why;
        std::string path = save_numbered_screenshot(SCREENSHOT_FOLDER, why);
        if (path.empty())
            std::fprintf(stderr, "pose-editor: no screenshot: %s\n", why.c_str());
        else
            std::fprintf(stderr, "pose-editor: screenshot saved as %s\n", std::filesystem::absolute(path).c_str());
    }

    void push(int code) { platform_post_key(code); }

    // The plan the picture was laid out by, and the scale from the window's
    // coordinates (which SDL gives the pointer in) to its drawable pixels,
    // which differ on high-density displays.
    FramePoint frame_point(int window_x, int window_y) {
        int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
        SDL_GetWindowSize(window, &win_w, &win_h);
        if (SDL_GetRendererOutputSize(renderer, &out_w, &out_h) != 0) out_w = win_w, out_h = win_h;
        int px = win_w > 0 ? int(int64_t(window_x) * out_w / win_w) : window_x;
        int py = win_h > 0 ? int(int64_t(window_y) * out_h / win_h) : window_y;
        return window_to_frame(plan_scale(out_w, out_h, options.scale), px, py);
    }

    static unsigned held_buttons(Uint32 sdl) {
        return (sdl & SDL_BUTTON_LMASK ? BUTTON_LEFT : 0) | (sdl & SDL_BUTTON_MMASK ? BUTTON_MIDDLE : 0) |
               (sdl & SDL_BUTTON_RMASK ? BUTTON_RIGHT : 0);
    }

    static unsigned held_mods() {
        SDL_Keymod m = SDL_GetModState();
        return (m & KMOD_SHIFT ? MOD_SHIFT : 0) | (m & KMOD_CTRL ? MOD_CTRL : 0) | (m & KMOD_ALT ? MOD_ALT : 0);
    }

    void pointer(PointerEvent::Kind kind, int window_x, int window_y, unsigned button = 0) {
        if (!window || !renderer) return;
        PointerEvent p;
        p.kind = kind;
        FramePoint at = frame_point(window_x, window_y);
        p.x = at.x;
        p.y = at.y;
        p.button = button;
        p.buttons = held_buttons(SDL_GetMouseState(nullptr, nullptr));
        p.mods = held_mods();
        platform_post_pointer(p);
    }

    void button(const SDL_MouseButtonEvent& b, PointerEvent::Kind kind) {
        if (b.which == SDL_TOUCH_MOUSEID) return;  // touches come as their own events too; heard once, as a mouse
        unsigned which = b.button == SDL_BUTTON_LEFT     ? BUTTON_LEFT
                         : b.button == SDL_BUTTON_MIDDLE ? BUTTON_MIDDLE
                         : b.button == SDL_BUTTON_RIGHT  ? BUTTON_RIGHT
                                                         : 0;
        if (which) pointer(kind, b.x, b.y, which);
    }

    void wheel(const SDL_MouseWheelEvent& w) {
        if (w.which == SDL_TOUCH_MOUSEID || !window || !renderer) return;
        PointerEvent p = platform_events().pointer();
        int flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        p.kind = PointerEvent::WHEEL;
        p.button = 0;
        p.buttons = held_buttons(SDL_GetMouseState(nullptr, nullptr));
        p.mods = held_mods();
        p.wheel_x = w.x * flip;
        p.wheel_y = w.y * flip;
        platform_post_pointer(p);
    }

    void key_down(const SDL_KeyboardEvent& k) {
        SDL_Scancode s = k.keysym.scancode;
        Uint16 mod = k.keysym.mod;
        bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
        bool enter = s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
        if ((alt && !ctrl && enter) || s == SDL_SCANCODE_F11) {
            if (!k.repeat) toggle_fullscreen();
            return;
        }
        if (s == SDL_SCANCODE_F12) {
            if (!k.repeat) screenshot();
            return;
        }
        if (int code = special_code(s, mod)) {
            push(code);
            return;
        }
        if (ctrl && !alt) {
            // Control characters come as no text; the layout's letter gives the character.
            SDL_Keycode sym = k.keysym.sym;
            // Ctrl+Shift+Z is the other common way to type redo, Ctrl+Y.
            if (sym == 'z' && shift) {
                push((printing_scan(s) << 8) | CTRL_Y);
                return;
            }
            if ((sym >= 'a' && sym <= 'z') || sym == '[' || sym == '\\' || sym == ']') {
                push((printing_scan(s) << 8) | (int(sym) & 0x1F));
                return;
            }
        }
        if (int scan = printing_scan(s)) pending_scan = scan;
    }

    void text_input(const char* text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        while (*p) {
            // One key per character; characters outside ASCII keep the key's scan code only.
            unsigned char lead = *p;
            int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
            int ch = (lead >= 32 && lead <= 126) ? lead : 0;
            int scan = pending_scan ? pending_scan : (ch ? us_scan_code(char(ch)) : 0);
            pending_scan = 0;
            push((scan << 8) | ch);
            for (int i = 0; i < length && *p; ++i) ++p;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: platform_quit();
            case SDL_KEYDOWN: key_down(e.key); break;
            case SDL_TEXTINPUT: text_input(e.text.text); break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointer(PointerEvent::MOVE, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN: button(e.button, PointerEvent::DOWN); break;
            case SDL_MOUSEBUTTONUP: button(e.button, PointerEvent::UP); break;
            case SDL_MOUSEWHEEL: wheel(e.wheel); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        note_place();
                        redraw = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED: redraw = true; break;
                    case SDL_WINDOWEVENT_LEAVE: {
                        PointerEvent p = platform_events().pointer();
                        p.kind = PointerEvent::LEAVE;
                        p.button = 0;
                        p.wheel_x = p.wheel_y = 0;
                        platform_post_pointer(p);
                        break;
                    }
                    default: break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redraw = true; break;
            default: break;
        }
    }

    void pump() {
        if (!window) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    // Waits, still answering the window, until the time is up or a key
    // arrives after the count `received`; keys that come meanwhile stay queued.
    void wait_until(Uint32 deadline, unsigned long received) {
        for (;;) {
            pump();
            platform_events().key_waiting();  // a click may stand for keys
            if (platform_events().keys_posted() != received || !window) return;
            if (redraw) present();
            Uint32 now = SDL_GetTicks();
            if (int32_t(deadline - now) <= 0) return;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, int(deadline - now))) handle(e);
        }
    }

    void message_shown() override {
        pump();
        present();
        holding = true;
        hold_since = SDL_GetTicks();
        keys_at_message = platform_events().keys_posted();
    }

    void set_status(const std::string& text) override {
        if (text == status) return;
        status = text;
        if (window) SDL_SetWindowTitle(window, status.c_str());
    }

    void wait_retrace() override {
        pump();
        if (holding) {
            // The message stays up until its time is over or a key comes after it.
            holding = false;
            wait_until(hold_since + MESSAGE_HOLD_MS, keys_at_message);
        }
        present();
        // Where vsync does not hold the present back (no compositor, software
        // rendering) keep the frame rate near the original refresh instead of spinning.
        Uint32 now = SDL_GetTicks();
        if (now - last_retrace < RETRACE_MS) SDL_Delay(RETRACE_MS - (now - last_retrace));
        last_retrace = SDL_GetTicks();
    }

    void frame_shown() override { flip_pending = true; }

    int bioskey() override {
        if (!window) platform_quit();
        for (;;) {
            pump();
            if (platform_events().key_waiting()) return platform_events().take_key();
            present_if_changed();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        }
    }

    int kbhit() override {
        if (!window) platform_quit();
        if (options.playback_fps > 0) {
            // Only playback tests for keys between frames: show the new frame
            // now and keep it up for its share of the second.
            present_if_changed();
            if (!platform_events().key_waiting())
                wait_until(last_playback_frame + Uint32(1000 / options.playback_fps), platform_events().keys_posted());
            last_playback_frame = SDL_GetTicks();
        } else if (!flip_pending) {
            // A freshly flipped page is shown by the next retrace; showing it here
            // too would make every played-back frame wait for two refreshes.
            present_if_changed();
        }
        pump();
        return platform_events().key_waiting() ? 1 : 0;
    }
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const PlatformOptions& options) {
    return std::make_unique<Window>(options);
}
