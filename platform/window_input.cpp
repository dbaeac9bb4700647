/*
 * Translates SDL events for the editor: handle() sorts them by type, and the private methods post
 * key codes or pointer events to the platform queue. A key that types text takes two steps,
 * because key_down() only stores its scan code in pending_scan_ and the text event that follows
 * joins it to the character. Keys without text are posted straight from key_down(). Pointer events
 * start as a copy of the queue's last one, so those that carry no position keep the old one.
 */
#include "platform/window_input.h"

#include "platform/keyboard.h"
#include "platform/us_layout.h"
#include "platform/window_keys.h"

namespace {

unsigned held_buttons() {
    // The null arguments skip the position; only the button mask is wanted, and its bits are
    // mapped to the BUTTON_ values.
    Uint32 sdl = SDL_GetMouseState(nullptr, nullptr);
    return (sdl & SDL_BUTTON_LMASK ? BUTTON_LEFT : 0) | (sdl & SDL_BUTTON_MMASK ? BUTTON_MIDDLE : 0) |
           (sdl & SDL_BUTTON_RMASK ? BUTTON_RIGHT : 0);
}

unsigned held_mods() {
    SDL_Keymod m = SDL_GetModState();
    return (m & KMOD_SHIFT ? MOD_SHIFT : 0) | (m & KMOD_CTRL ? MOD_CTRL : 0) | (m & KMOD_ALT ? MOD_ALT : 0);
}

// Where the pointer was last, with what is held now.
PointerEvent from_last(PointerEvent::Kind kind) {
    PointerEvent p = platform_events().pointer();
    p.kind = kind;
    p.button = 0;
    p.buttons = held_buttons();
    p.mods = held_mods();
    // Cleared because the copied event may be a wheel event, whose steps would otherwise be
    // repeated.
    p.wheel_x = p.wheel_y = 0;
    return p;
}

}  // namespace

WindowCommand WindowInput::handle(const SDL_Event& e, const ToFrame& to_frame) {
    switch (e.type) {
        case SDL_KEYDOWN: return key_down(e.key);
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        // Touches come as mouse events too; they are heard once, as the mouse.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer(PointerEvent::MOVE, e.motion.x, e.motion.y, 0, to_frame);
            break;
        case SDL_MOUSEBUTTONDOWN: button(e.button, PointerEvent::DOWN, to_frame); break;
        case SDL_MOUSEBUTTONUP: button(e.button, PointerEvent::UP, to_frame); break;
        case SDL_MOUSEWHEEL: wheel(e.wheel); break;
        case SDL_WINDOWEVENT:
            // A leave event brings no coordinates, so the last known position goes with it.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) platform_post_pointer(from_last(PointerEvent::LEAVE));
            break;
        default: break;
    }
    return WindowCommand::NONE;
}

WindowCommand WindowInput::key_down(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    Uint16 mod = k.keysym.mod;
    bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
    bool enter = s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
    // The window's keys are tested before special_code(), which has codes for Enter, F1 and F2 and
    // would pass them to the editor. Auto-repeat returns NONE instead of falling through, so a
    // held key toggles once and still posts nothing.
    if ((alt && !ctrl && enter) || s == SDL_SCANCODE_F11)
        return k.repeat ? WindowCommand::NONE : WindowCommand::TOGGLE_FULLSCREEN;
    if (s == SDL_SCANCODE_F12) return k.repeat ? WindowCommand::NONE : WindowCommand::SCREENSHOT;
    if (s == SDL_SCANCODE_F1) return k.repeat ? WindowCommand::NONE : WindowCommand::TOGGLE_HELP;
    if (s == SDL_SCANCODE_F2) return k.repeat ? WindowCommand::NONE : WindowCommand::TOGGLE_PANEL;
    const bool arrow = s == SDL_SCANCODE_LEFT || s == SDL_SCANCODE_RIGHT ||
                       (!(mod & KMOD_NUM) && (s == SDL_SCANCODE_KP_4 || s == SDL_SCANCODE_KP_6));
    // This precedes special_code(), which would return the plain arrow code and lose Shift and
    // Ctrl. With Alt held the arrows do go there.
    if (arrow && !alt) {
        const bool right = s == SDL_SCANCODE_RIGHT || s == SDL_SCANCODE_KP_6;
        platform_post_key(arrow_code(right, (shift ? MOD_SHIFT : 0) | (ctrl ? MOD_CTRL : 0)));
        return WindowCommand::NONE;
    }
    if (int code = special_code(s, mod)) {
        platform_post_key(code);
        return WindowCommand::NONE;
    }
    if (ctrl && !alt) {
        // Control characters come as no text; the layout's letter gives the character.
        SDL_Keycode sym = k.keysym.sym;
        // Ctrl+Shift+Z is the other common way to type redo, Ctrl+Y.
        if (sym == 'z' && shift) {
            platform_post_key((printing_scan(s) << 8) | CTRL_Y);
            return WindowCommand::NONE;
        }
        if ((sym >= 'a' && sym <= 'z') || sym == '[' || sym == '\\' || sym == ']') {
            // The low five bits of the letter are its control character: 'c' is 0x63, which gives
            // 3, and '[' is 0x5B, which gives 27.
            platform_post_key((printing_scan(s) << 8) | (int(sym) & 0x1F));
            return WindowCommand::NONE;
        }
    }
    // Keys without a printing position, such as Shift, leave the stored code alone. Ctrl+Alt
    // combinations also get here, so text typed with them keeps its key's scan code.
    if (int scan = printing_scan(s)) pending_scan_ = scan;
    return WindowCommand::NONE;
}

void WindowInput::text_input(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // One key per character; characters outside ASCII keep the key's scan code only.
        unsigned char lead = *p;
        // The lead byte gives the UTF-8 length: 0xC3 shifted right by 5 is 6, so two bytes. An
        // invalid lead counts as one byte, which keeps the loop moving.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        int ch = (lead >= 32 && lead <= 126) ? lead : 0;
        // Only the first character of a text takes the pressed key's scan code; later ASCII ones
        // get theirs from the US layout.
        int scan = pending_scan_ ? pending_scan_ : (ch ? us_scan_code(char(ch)) : 0);
        pending_scan_ = 0;
        platform_post_key((scan << 8) | ch);
        // The test for the terminator stops a sequence that is cut short from running past the
        // end.
        for (int i = 0; i < length && *p; ++i) ++p;
    }
}

void WindowInput::pointer(PointerEvent::Kind kind, int window_x, int window_y, unsigned button,
                          const ToFrame& to_frame) {
    PointerEvent p = from_last(kind);
    FramePoint at = to_frame(window_x, window_y);
    p.x = at.x;
    p.y = at.y;
    p.button = button;
    platform_post_pointer(p);
}

void WindowInput::button(const SDL_MouseButtonEvent& b, PointerEvent::Kind kind, const ToFrame& to_frame) {
    if (b.which == SDL_TOUCH_MOUSEID) return;
    unsigned which = b.button == SDL_BUTTON_LEFT     ? BUTTON_LEFT
                     : b.button == SDL_BUTTON_MIDDLE ? BUTTON_MIDDLE
                     : b.button == SDL_BUTTON_RIGHT  ? BUTTON_RIGHT
                                                     : 0;
    // Buttons other than these three map to 0 and post nothing.
    if (which) pointer(kind, b.x, b.y, which, to_frame);
}

void WindowInput::wheel(const SDL_MouseWheelEvent& w) {
    if (w.which == SDL_TOUCH_MOUSEID) return;
    PointerEvent p = from_last(PointerEvent::WHEEL);
    // A trackpad's small steps come as fractions of a notch.
    const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // A flipped direction reverses the signs, so 0.25 becomes -0.25 and both directions reach the
    // queue with one meaning.
    p.wheel_x = w.preciseX * flip;
    p.wheel_y = w.preciseY * flip;
    platform_post_pointer(p);
}
