// The window back end: the 320 x 200 frame in a resizable SDL2 window at the
// 4:3 shape mode 13h had on a monitor (pixel aspect 1.2), letterboxed, scaled
// with nearest-neighbour filtering; keys as BIOS codes in an unbounded FIFO.
#include <SDL.h>

#include <array>
#include <cstring>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/us_layout.h"

namespace {

// The US-layout character at each SDL key position (SDL scancodes are named
// after the US key caps), for the scan code of printable and Ctrl keys.
char us_char_at(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return char('a' + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return char('1' + (s - SDL_SCANCODE_1));
    switch (s) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_SPACE: return ' ';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: return '\\';
        case SDL_SCANCODE_NONUSHASH: return '\\';
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        default: return 0;
    }
}

// Scan code of a printing key: the US position, the keypad keys and the
// extra key left of Z on 102-key boards.
int printing_scan(SDL_Scancode s) {
    if (char c = us_char_at(s)) return us_scan_code(c);
    switch (s) {
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        case SDL_SCANCODE_KP_DIVIDE: return 0x35;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
        case SDL_SCANCODE_KP_MINUS: return 0x4A;
        case SDL_SCANCODE_KP_PLUS: return 0x4E;
        case SDL_SCANCODE_KP_7: return 0x47;
        case SDL_SCANCODE_KP_8: return 0x48;
        case SDL_SCANCODE_KP_9: return 0x49;
        case SDL_SCANCODE_KP_4: return 0x4B;
        case SDL_SCANCODE_KP_5: return 0x4C;
        case SDL_SCANCODE_KP_6: return 0x4D;
        case SDL_SCANCODE_KP_1: return 0x4F;
        case SDL_SCANCODE_KP_2: return 0x50;
        case SDL_SCANCODE_KP_3: return 0x51;
        case SDL_SCANCODE_KP_0: return 0x52;
        case SDL_SCANCODE_KP_PERIOD: return 0x53;
        default: return 0;
    }
}

// Keys that give no character (or a fixed control character); 0 for the rest.
int special_code(SDL_Scancode s, Uint16 mod) {
    bool numlock = (mod & KMOD_NUM) != 0;
    switch (s) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KEY_ENTER;
        case SDL_SCANCODE_ESCAPE: return KEY_ESC;
        case SDL_SCANCODE_BACKSPACE: return KEY_BACKSPACE;
        case SDL_SCANCODE_TAB: return (mod & KMOD_SHIFT) ? 0x0F00 : KEY_TAB;
        case SDL_SCANCODE_UP: return KEY_UP;
        case SDL_SCANCODE_DOWN: return KEY_DOWN;
        case SDL_SCANCODE_LEFT: return KEY_LEFT;
        case SDL_SCANCODE_RIGHT: return KEY_RIGHT;
        case SDL_SCANCODE_HOME: return KEY_HOME;
        case SDL_SCANCODE_END: return KEY_END;
        case SDL_SCANCODE_PAGEUP: return KEY_PGUP;
        case SDL_SCANCODE_PAGEDOWN: return KEY_PGDN;
        case SDL_SCANCODE_INSERT: return 0x5200;
        case SDL_SCANCODE_DELETE: return 0x5300;
        case SDL_SCANCODE_F11: return 0x8500;
        case SDL_SCANCODE_F12: return 0x8600;
        default: break;
    }
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return (0x3B + (s - SDL_SCANCODE_F1)) << 8;
    if (!numlock) {
        switch (s) {
            case SDL_SCANCODE_KP_7: return KEY_HOME;
            case SDL_SCANCODE_KP_8: return KEY_UP;
            case SDL_SCANCODE_KP_9: return KEY_PGUP;
            case SDL_SCANCODE_KP_4: return KEY_LEFT;
            case SDL_SCANCODE_KP_5: return 0x4C00;
            case SDL_SCANCODE_KP_6: return KEY_RIGHT;
            case SDL_SCANCODE_KP_1: return KEY_END;
            case SDL_SCANCODE_KP_2: return KEY_DOWN;
            case SDL_SCANCODE_KP_3: return KEY_PGDN;
            case SDL_SCANCODE_KP_0: return 0x5200;
            case SDL_SCANCODE_KP_PERIOD: return 0x5300;
            default: break;
        }
    }
    return 0;
}

constexpr int LOGICAL_W = 320, LOGICAL_H = 240;   // 320 x 200 pixels at aspect 1.2
constexpr Uint32 RETRACE_MS = 14;                  // about the 70 Hz of mode 13h, when vsync does not pace

struct Window final : Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::string error;
    std::deque<int> keys;
    int pending_scan = 0;       // scan code of the printing key whose text is still to come
    bool flip_pending = false;  // the frame holds a flipped page the next retrace will show
    bool redraw = false;        // the window needs painting again (exposed, resized)
    std::array<uint8_t, 64000> shown{};
    std::array<uint8_t, 768> shown_palette{};
    bool shown_valid = false;
    Uint32 last_retrace = 0;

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
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for SDL2 video (") + SDL_GetError() + ")";
            return -1;
        }
        int scale = 3;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            while (scale > 1 && (LOGICAL_W * scale > desktop.w * 4 / 5 || LOGICAL_H * scale > desktop.h * 4 / 5))
                --scale;
        }
        window = SDL_CreateWindow("Pose editor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  LOGICAL_W * scale, LOGICAL_H * scale, SDL_WINDOW_RESIZABLE);
        if (!window) return fail("cannot create the window");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return fail("cannot create a renderer");
        SDL_RenderSetLogicalSize(renderer, LOGICAL_W, LOGICAL_H);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
        if (!texture) return fail("cannot create the frame texture");
        SDL_StartTextInput();
        shown_valid = false;
        last_retrace = SDL_GetTicks();
        return 0;
    }

    int fail(const char* what) {
        error = std::string(what) + " (" + SDL_GetError() + ")";
        close();
        return -1;
    }

    void close() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window);
        }
        bool was_open = window || renderer || texture;
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        if (was_open || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void present() {
        if (!texture) return;
        const uint8_t* frame = frame_pixels();
        uint8_t rgb[768];
        expand_palette(frame_palette(), rgb);
        void* pixels;
        int pitch;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < 200; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < 320; ++x) {
                    const uint8_t* c = &rgb[frame[y * 320 + x] * 3];
                    row[x] = 0xFF000000u | (Uint32(c[0]) << 16) | (Uint32(c[1]) << 8) | Uint32(c[2]);
                }
            }
            SDL_UnlockTexture(texture);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect dst{0, 0, LOGICAL_W, LOGICAL_H};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        std::memcpy(shown.data(), frame, shown.size());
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
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw = true;
    }

    void key_down(const SDL_KeyboardEvent& k) {
        SDL_Scancode s = k.keysym.scancode;
        Uint16 mod = k.keysym.mod;
        bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
        if (alt && !ctrl && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER)) {
            if (!k.repeat) toggle_fullscreen();
            return;
        }
        if (int code = special_code(s, mod)) {
            keys.push_back(code);
            return;
        }
        if (ctrl && !alt) {
            // Control characters come as no text; the layout's letter gives the character.
            SDL_Keycode sym = k.keysym.sym;
            if ((sym >= 'a' && sym <= 'z') || sym == '[' || sym == '\\' || sym == ']') {
                keys.push_back((printing_scan(s) << 8) | (int(sym) & 0x1F));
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
            keys.push_back((scan << 8) | ch);
            for (int i = 0; i < length && *p; ++i) ++p;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: platform_quit();
            case SDL_KEYDOWN: key_down(e.key); break;
            case SDL_TEXTINPUT: text_input(e.text.text); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    redraw = true;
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

    void wait_retrace() override {
        pump();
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
            if (!keys.empty()) {
                int code = keys.front();
                keys.pop_front();
                return code;
            }
            present_if_changed();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        }
    }

    int kbhit() override {
        if (!window) platform_quit();
        // A freshly flipped page is shown by the next retrace; showing it here
        // too would make every played-back frame wait for two refreshes.
        if (!flip_pending) present_if_changed();
        pump();
        return keys.empty() ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() { return std::make_unique<Window>(); }
