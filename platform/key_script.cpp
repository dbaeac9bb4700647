/*
 * Turns the text of a key script into ScriptTokens, appended in reading order. One index walks the
 * text once: parse_key_script skips white space and comments, takes quoted text character by
 * character, and otherwise cuts out a word and tries its prefix, then a raw code, then a key name.
 * Gesture words are expanded at once into pointer events, so playing them back needs no further
 * parsing. The first fault stops the walk with a line number, and tokens read before it stay in
 * the output.
 */
#include "platform/key_script.h"

#include <cctype>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/us_layout.h"

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

// Each code holds the scan code in its high byte and the character in its low byte, so Space is
// key 0x39 with character 0x20. Names match exactly, case included.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", KEY_ENTER}, {"Esc", KEY_ESC},   {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},     {"Space", 0x3920},  {"Up", KEY_UP},
    {"Down", KEY_DOWN},   {"Left", KEY_LEFT}, {"Right", KEY_RIGHT},
    {"Home", KEY_HOME},   {"End", KEY_END},   {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},   {"F1", 0x3B00},     {"F2", 0x3C00},
    {"F3", 0x3D00},       {"F4", 0x3E00},     {"F5", 0x3F00},
    {"F6", 0x4000},       {"F7", 0x4100},     {"F8", 0x4200},
    {"F9", 0x4300},       {"F10", 0x4400},    {"F11", 0x8500},
    {"F12", 0x8600},
};

constexpr long MAX_WAIT = 1000000000L;
constexpr long MOST_PIXELS = 100000;  // far beyond any window's border, well inside int
// With coordinates within MOST_PIXELS, a drag spans at most 200000 pixels, so the largest product
// in its interpolation is 200000 * 10000 = 2000000000, which fits even a 32-bit long.
constexpr long MOST_STEPS = 10000, MOST_NOTCHES = 1000;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A whole number in -most..most (a sign allowed when `sign`) at text[i..], up
// to the first character of `ends` or the end; i moves past it.
bool read_number(const std::string& text, size_t& i, const char* ends, long most, long& value) {
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = 0;
    value = 0;
    // The bound is tested after every digit, so a long run of digits fails before it can overflow:
    // with most at 100000, "1000000" is refused at its seventh digit.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
        if ((value = value * 10 + (text[i] - '0')) > most) return false;
    // On success i rests on the delimiter, not past it, and the caller steps over it. The end of
    // the text is accepted as well, so a caller that needs a delimiter must check for one; an
    // empty `ends` demands that the number end the text.
    if (digits == 0 || (i < text.size() && std::string_view(ends).find(text[i]) == std::string_view::npos))
        return false;
    if (negative) value = -value;
    return true;
}

bool read_point(const std::string& text, size_t& i, const char* ends, int& x, int& y) {
    long a, b;
    // A lone "12" reads as a whole number that ends the text; the second test refuses it because
    // no comma follows. x and y are written only once both numbers are good.
    if (!read_number(text, i, ",", MOST_PIXELS, a) || i >= text.size()) return false;
    ++i;
    if (!read_number(text, i, ends, MOST_PIXELS, b)) return false;
    x = static_cast<int>(a);
    y = static_cast<int>(b);
    return true;
}

PointerEvent pointer_at(PointerEvent::Kind kind, int x, int y, unsigned button, unsigned buttons) {
    PointerEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.buttons = buttons;
    return e;
}

// The events of a gesture token as a window reports them: the pointer comes
// to the place first, then the button or the wheel.
bool gesture_events(const std::string& word, std::vector<PointerEvent>& out, std::string& why) {
    // The caller has matched one of the prefixes in is_gesture, so a colon is present; for
    // "click:5,6" i starts at 6, on the first digit.
    const size_t colon = word.find(':');
    const std::string kind = word.substr(0, colon);
    size_t i = colon + 1;
    int x1, y1;
    if (kind == "click") {
        // The message is set before parsing so that any early return carries it. It stays set on
        // success too, so only the false result means a fault.
        why = "click:X,Y needs two whole numbers";
        if (!read_point(word, i, "", x1, y1)) return false;
        out = {pointer_at(PointerEvent::MOVE, x1, y1, 0, 0),
               pointer_at(PointerEvent::DOWN, x1, y1, BUTTON_LEFT, BUTTON_LEFT),
               pointer_at(PointerEvent::UP, x1, y1, BUTTON_LEFT, 0)};
        return true;
    }
    if (kind == "wheel") {
        why = "wheel:N@X,Y needs a number of notches (at most " + std::to_string(MOST_NOTCHES) +
              ") and two whole numbers";
        long notches;
        if (!read_number(word, i, "@", MOST_NOTCHES, notches) || i >= word.size()) return false;
        ++i;
        if (!read_point(word, i, "", x1, y1)) return false;
        PointerEvent turn = pointer_at(PointerEvent::WHEEL, x1, y1, 0, 0);
        turn.wheel_y = static_cast<int>(-notches);  // the event counts away from the user as positive
        out = {pointer_at(PointerEvent::MOVE, x1, y1, 0, 0), turn};
        return true;
    }
    // Click and wheel have returned by now, which leaves drag, rdrag and mdrag; the last arm is
    // therefore mdrag.
    const unsigned button = kind == "drag" ? BUTTON_LEFT : kind == "rdrag" ? BUTTON_RIGHT : BUTTON_MIDDLE;
    why = kind + ":X1,Y1:X2,Y2[:STEPS] needs four whole numbers and at most " + std::to_string(MOST_STEPS) + " steps";
    int x2, y2;
    if (!read_point(word, i, ":", x1, y1) || i >= word.size()) return false;
    ++i;
    if (!read_point(word, i, ":", x2, y2)) return false;
    long steps = 1;
    // Anything left starts with the ':' before the step count. A bare trailing colon fails for
    // want of digits, and a count below 1 is refused because the loop below divides by it.
    if (i < word.size()) {
        ++i;
        if (!read_number(word, i, "", MOST_STEPS, steps) || steps < 1) return false;
    }
    out = {pointer_at(PointerEvent::MOVE, x1, y1, 0, 0), pointer_at(PointerEvent::DOWN, x1, y1, button, button)};
    // Multiplying before dividing keeps rounding from piling up, and k == steps lands exactly on
    // the end point, where the button is released. drag:0,0:10,5:4 moves through (2,1), (5,2),
    // (7,3) and (10,5).
    for (long k = 1; k <= steps; ++k)
        out.push_back(pointer_at(PointerEvent::MOVE, static_cast<int>(x1 + (long(x2) - x1) * k / steps),
                                 static_cast<int>(y1 + (long(y2) - y1) * k / steps), 0, button));
    out.push_back(pointer_at(PointerEvent::UP, x2, y2, button, 0));
    return true;
}

// The colon is part of the prefix, so a bare "drag" is not a gesture and ends up as an unknown
// token.
bool is_gesture(const std::string& word) {
    for (const char* kind : {"click:", "drag:", "rdrag:", "mdrag:", "wheel:"})
        if (word.rfind(kind, 0) == 0) return true;
    return false;
}

}  // namespace

int key_name_code(const std::string& name) {
    for (const NamedKey& k : NAMED_KEYS)
        if (k.name == name) return k.code;
    // Ctrl+letter: the letter key's scan code with its control character, as the BIOS gives it.
    if (name.size() == 6 && name.compare(0, 5, "Ctrl+") == 0) {
        // Either case of the letter is accepted. Masking with 0x1F gives its control character:
        // 'z' is 0x7A, which becomes 0x1A, the value of CTRL_Z.
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[5])));
        if (letter >= 'a' && letter <= 'z') return (us_scan_code(letter) << 8) | (letter & 0x1F);
    }
    return 0;
}

bool parse_key_script(const std::string& text, std::deque<ScriptToken>& out, std::string& error) {
    size_t i = 0, n = text.size();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a byte order mark some editors write
    int line = 1;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    while (i < n) {
        char c = text[i];
        // Newlines are counted only here. The comment and word loops stop in front of one, and
        // quoted text refuses it as unprintable, so the line number stays right.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (is_space(c)) {
            ++i;
            continue;
        }
        // A '#' starts a comment only where a token could begin; inside a word, as in
        // shot:a#1.png, it belongs to the word.
        if (c == '#') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char t = text[i++];
                if (t == '"') {
                    closed = true;
                    break;
                }
                // The closing quote was tested before this, so an escaped quote is taken here as a
                // character and does not end the text.
                if (t == '\\') {
                    if (i >= n || (text[i] != '"' && text[i] != '\\'))
                        return fail("only \\\" and \\\\ may follow a backslash in \"text\"");
                    t = text[i++];
                }
                if (static_cast<unsigned char>(t) < 32 || static_cast<unsigned char>(t) > 126)
                    return fail("\"text\" holds only printable ASCII characters");
                out.push_back({ScriptToken::KEY, us_key_code(t), 0, {}, {}});
            }
            if (!closed) return fail("\"text\" without its closing quote");
            // "ab"Enter is refused, while a comment may follow the quote directly.
            if (i < n && !is_space(text[i]) && text[i] != '#')
                return fail("white space must follow the closing quote of \"text\"");
            continue;
        }
        size_t start = i;
        while (i < n && !is_space(text[i])) ++i;
        std::string word = text.substr(start, i - start);
        if (word.rfind("shot:", 0) == 0) {
            if (word.size() == 5) return fail("shot: needs a file name");
            out.push_back({ScriptToken::SHOT, 0, 0, word.substr(5), {}});
        } else if (word.rfind("wait:", 0) == 0) {
            std::string digits = word.substr(5);
            if (digits.empty() || digits.size() > 10)
                return fail("wait:N needs a count 0.." + std::to_string(MAX_WAIT));
            long count = 0;
            for (char d : digits) {
                if (!std::isdigit(static_cast<unsigned char>(d)))
                    return fail("wait:N needs a whole number, not '" + digits + "'");
                count = count * 10 + (d - '0');
            }
            if (count > MAX_WAIT) return fail("wait:N needs a count 0.." + std::to_string(MAX_WAIT));
            // A count of 0 is legal: the token is queued, and the headless playback_wait drops it
            // without reporting an idle poll.
            out.push_back({ScriptToken::WAIT, 0, count, {}, {}});
        } else if (is_gesture(word)) {
            ScriptToken t{ScriptToken::POINTER, 0, 0, {}, {}};
            std::string why;
            if (!gesture_events(word, t.pointer, why)) return fail(why + ", not '" + word + "'");
            out.push_back(std::move(t));
        } else if (word == "close") {
            out.push_back({ScriptToken::CLOSE, 0, 0, {}, {}});
        } else if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            // Six characters are "0x" and four digits, which keeps the code within 16 bits. A bare
            // "0x" does not get here and fails as an unknown token.
            if (word.size() > 6) return fail("a raw code has at most four hex digits: '" + word + "'");
            int code = 0;
            for (size_t k = 2; k < word.size(); ++k) {
                char d = static_cast<char>(std::tolower(static_cast<unsigned char>(word[k])));
                if (d >= '0' && d <= '9')
                    code = code * 16 + (d - '0');
                else if (d >= 'a' && d <= 'f')
                    code = code * 16 + (d - 'a' + 10);
                else
                    return fail("not a hex code: '" + word + "'");
            }
            out.push_back({ScriptToken::KEY, code, 0, {}, {}});
        } else if (int code = key_name_code(word); code != 0) {
            out.push_back({ScriptToken::KEY, code, 0, {}, {}});
        } else {
            return fail("unknown token '" + word + "'");
        }
    }
    return true;
}
