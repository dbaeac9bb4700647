// SDL key events as BIOS key codes: the scan code of the key's position on a
// US keyboard, the character the user's layout typed.
#include "platform/window_keys.h"

#include "platform/keyboard.h"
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

}  // namespace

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
