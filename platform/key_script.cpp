/*
 * Turns the text of a key script into a queue of tokens in a single pass over the characters. The
 * parser appends a token as soon as it is complete, so after a failure out still holds the tokens
 * in front of the faulty one, and the caller must check the returned value before using them. Key
 * names are looked up in one table first and then as Ctrl plus a letter, and 0 stands for no
 * match. Quoted text goes through the US layout one character at a time.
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

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

int key_name_code(const std::string& name) {
    for (const NamedKey& k : NAMED_KEYS)
        if (k.name == name) return k.code;
    // Ctrl+letter: the letter key's scan code with its control character, as the BIOS gives it.
    if (name.size() == 6 && name.compare(0, 5, "Ctrl+") == 0) {
        // Both cases of the letter are taken, since tolower runs first. For Ctrl+Z, 'z' is 0x7A
        // and its low five bits are 0x1A, the same value as CTRL_Z; the scan code goes in the byte
        // above.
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
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (is_space(c)) {
            ++i;
            continue;
        }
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
                if (t == '\\') {
                    if (i >= n || (text[i] != '"' && text[i] != '\\'))
                        return fail("only \\\" and \\\\ may follow a backslash in \"text\"");
                    // Taking the escaped character here keeps an escaped quote from ending the
                    // text, because the test for the closing quote is already behind it.
                    t = text[i++];
                }
                // A line break is below 32 and fails here, so quoted text cannot run over a line
                // end and this loop need not count lines.
                if (static_cast<unsigned char>(t) < 32 || static_cast<unsigned char>(t) > 126)
                    return fail("\"text\" holds only printable ASCII characters");
                out.push_back({ScriptToken::KEY, us_key_code(t), 0, {}});
            }
            if (!closed) return fail("\"text\" without its closing quote");
            if (i < n && !is_space(text[i]) && text[i] != '#')
                return fail("white space must follow the closing quote of \"text\"");
            continue;
        }
        // A bare word ends only at white space, so a '#' inside it belongs to it: shot:a#b.png
        // names the file a#b.png.
        size_t start = i;
        while (i < n && !is_space(text[i])) ++i;
        std::string word = text.substr(start, i - start);
        if (word.rfind("shot:", 0) == 0) {
            if (word.size() == 5) return fail("shot: needs a file name");
            out.push_back({ScriptToken::SHOT, 0, 0, word.substr(5)});
        } else if (word.rfind("wait:", 0) == 0) {
            std::string digits = word.substr(5);
            // The limit has ten digits itself. Leading zeros count too, so the eleven digits of
            // 00000000005 are refused.
            if (digits.empty() || digits.size() > 10)
                return fail("wait:N needs a count 0.." + std::to_string(MAX_WAIT));
            long count = 0;
            for (char d : digits) {
                if (!std::isdigit(static_cast<unsigned char>(d)))
                    return fail("wait:N needs a whole number, not '" + digits + "'");
                count = count * 10 + (d - '0');
            }
            if (count > MAX_WAIT) return fail("wait:N needs a count 0.." + std::to_string(MAX_WAIT));
            out.push_back({ScriptToken::WAIT, 0, count, {}});
        } else if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            // The prefix is part of the size: 0x1C0D is six characters long, and four digits keep
            // the code within 0xFFFF. A bare 0x does not enter this branch and ends as an unknown
            // token.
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
            out.push_back({ScriptToken::KEY, code, 0, {}});
        } else if (int code = key_name_code(word); code != 0) {
            out.push_back({ScriptToken::KEY, code, 0, {}});
        } else {
            return fail("unknown token '" + word + "'");
        }
    }
    return true;
}
