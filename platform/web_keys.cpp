// As in the window: the scan code is the key's position on a US keyboard, the
// character what the user's layout typed (0 outside printable ASCII).
#include "platform/web_keys.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/keyboard.h"
#include "platform/us_layout.h"

namespace {

using Named = std::pair<std::string_view, int>;

// Keys that give no character, by the name the browser gives what they do:
// the keypad with NumLock off arrives as the cursor keys it stands for.
// clang-format off
constexpr std::array<Named, 25> NAMED_KEYS = {{
    {"Enter", KEY_ENTER}, {"Escape", KEY_ESC}, {"Backspace", KEY_BACKSPACE}, {"Tab", KEY_TAB},
    {"ArrowUp", KEY_UP}, {"ArrowDown", KEY_DOWN}, {"ArrowLeft", KEY_LEFT}, {"ArrowRight", KEY_RIGHT},
    {"Home", KEY_HOME}, {"End", KEY_END}, {"PageUp", KEY_PGUP}, {"PageDown", KEY_PGDN},
    {"Insert", 0x5200}, {"Delete", 0x5300}, {"Clear", 0x4C00},
    {"F1", 0x3B00}, {"F2", 0x3C00}, {"F3", 0x3D00}, {"F4", 0x3E00}, {"F5", 0x3F00},
    {"F6", 0x4000}, {"F7", 0x4100}, {"F8", 0x4200}, {"F9", 0x4300}, {"F10", 0x4400},
}};

// The US key cap character at positions that are neither letters nor digits.
constexpr std::array<std::pair<std::string_view, char>, 13> US_CAPS = {{
    {"Space", ' '}, {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"IntlHash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},
    {"Comma", ','}, {"Period", '.'}, {"Slash", '/'},
}};

// Keypad positions and the extra key left of Z on 102-key boards.
constexpr std::array<Named, 16> OTHER_POSITIONS = {{
    {"IntlBackslash", 0x56}, {"NumpadDivide", 0x35}, {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E}, {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51},
    {"Numpad0", 0x52}, {"NumpadDecimal", 0x53},
}};
// clang-format on

int lookup(std::string_view name, const auto& table) {
    for (const auto& [n, code] : table)
        if (n == name) return code;
    return 0;
}

// Scan code of the key at this position; 0 for positions without one.
int position_scan(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return us_scan_code(char(code[3] - 'A' + 'a'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return us_scan_code(code[5]);
    if (char c = char(lookup(code, US_CAPS))) return us_scan_code(c);
    return lookup(code, OTHER_POSITIONS);
}

// True when the text is one character (UTF-8), as the browser's key for a
// key that types something.
bool one_character(std::string_view key) {
    if (key.empty()) return false;
    auto lead = static_cast<unsigned char>(key[0]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    return length == key.size();
}

}  // namespace

int dom_key_code(const DomKey& k) {
    if (k.key == "Tab" && k.shift) return 0x0F00;
    if (int code = lookup(k.key, NAMED_KEYS)) return code;
    const bool one = one_character(k.key);
    const char letter = one && std::isalpha(static_cast<unsigned char>(k.key[0])) && k.key.size() == 1
                            ? char(std::tolower(static_cast<unsigned char>(k.key[0])))
                            : 0;
    // AltGr arrives as Ctrl+Alt on some systems: what it types is typed text.
    const bool alt_gr_text = k.ctrl && k.alt && one && letter == 0;
    if ((k.ctrl || k.alt) && !alt_gr_text) {
        // Ctrl+Z and Ctrl+Y (Shift+Ctrl+Z as Ctrl+Y), by the layout's letter as
        // in the window; every other combination stays the browser's.
        if (k.alt) return 0;
        int scan = position_scan(k.code);
        if (letter == 'z') return (scan << 8) | (k.shift ? CTRL_Y : CTRL_Z);
        if (letter == 'y' && !k.shift) return (scan << 8) | CTRL_Y;
        return 0;
    }
    if (!one) return 0;  // Shift, Dead, Process, F11, F12, ...
    auto c = static_cast<unsigned char>(k.key[0]);
    int ch = k.key.size() == 1 && c >= 32 && c <= 126 ? c : 0;
    int scan = position_scan(k.code);
    if (scan == 0 && ch != 0) scan = us_scan_code(char(ch));
    return (scan << 8) | ch;
}
