/*
 * Converts names between UTF-8 and Johab bytes. The readers, utf8_name and quoted_name, test the
 * whole name as UTF-8 and walk it as Johab only when that fails, using a reverse table made by
 * encoding Hangul characters with johab_char. The writers walk UTF-8 through johab_char directly:
 * johab_name stops at the first character it cannot convert, while record_name_bytes replaces it
 * and goes on.
 */
#include "tools/pose_tool/names.h"

#include <cstdio>
#include <map>

#include "poses/file_format.h"
#include "text/johab.h"

namespace {

// Length of the UTF-8 character at s[i], or 0 when it is not one (overlong
// forms, surrogates and values past U+10FFFF included).
size_t utf8_length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i);
    if (c < 0x80) return 1;
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // Keeps the lead byte's payload bits, four of them when n is 3: 0xEA 0xB0 0x80 gives 0xA, then
    // 0x2B0, then 0xAC00.
    unsigned value = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        value = value << 6 | (b(i + k) & 0x3F);
    }
    // The smallest value each length may carry, indexed by n. 0xC1 0x81 decodes to 0x41, which is
    // under 0x80 and so an overlong form.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return n;
}

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Writes three bytes at most, so c must be below 0x10000; the Hangul ranges and U+FFFD passed here
// are.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Johab's two-byte codes back to the characters they are made from.
const std::map<uint16_t, char32_t>& character_of_johab() {
    // Built on the first call and shared by the later ones.
    static const std::map<uint16_t, char32_t> table = [] {
        std::map<uint16_t, char32_t> t;
        std::string utf8;
        for (const auto& [first, last] :
             {std::pair{char32_t{0xAC00}, char32_t{0xD7A3}}, std::pair{char32_t{0x3131}, char32_t{0x3163}}})
            for (char32_t c = first; c <= last; ++c) {
                utf8.clear();
                append_utf8(utf8, c);
                t[johab_char(utf8.data(), utf8.size()).code] = c;
            }
        return t;
    }();
    return table;
}

// Reads Johab bytes one character at a time: ASCII through `ascii`, a Hangul
// character as UTF-8, and a byte that starts neither through `undecoded`.
template <typename Ascii, typename Undecoded>
std::string decode_johab(const std::string& bytes, Ascii ascii, Undecoded undecoded) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ascii(out, c);
            continue;
        }
        // A lead byte at the very end has no partner and falls through to `undecoded`.
        if (i + 1 < bytes.size()) {
            const auto code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(bytes[i + 1]));
            const auto it = character_of_johab().find(code);
            if (it != character_of_johab().end()) {
                append_utf8(out, it->second);
                // Steps over the second byte; the loop's own increment takes the first.
                ++i;
                continue;
            }
        }
        // Only this one byte is given up; the next is tried afresh as the start of a character.
        undecoded(out, c);
    }
    return out;
}

}  // namespace

std::string utf8_name(const std::string& bytes) {
    if (valid_utf8(bytes)) return bytes;
    return decode_johab(
        bytes, [](std::string& out, unsigned char c) { out += static_cast<char>(c); },
        [](std::string& out, unsigned char) { append_utf8(out, 0xFFFD); });
}

std::string quoted_name(const std::string& bytes) {
    const auto hex = [](std::string& out, unsigned char c) {
        char text[8];
        std::snprintf(text, sizeof text, "\\x%02x", c);
        out += text;
    };
    const auto ascii = [&](std::string& out, unsigned char c) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
            hex(out, c);
        else
            out += static_cast<char>(c);
    };
    // Undecodable bytes can turn up only in this branch, so `hex` serves as its `undecoded`.
    if (!valid_utf8(bytes)) return "\"" + decode_johab(bytes, ascii, hex) + "\"";
    std::string out = "\"";
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80)
            ascii(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out + "\"";
}

// On failure `johab` holds what was converted before the refused character; on success `refused`
// is left as it was.
bool johab_name(const std::string& utf8, std::string& johab, std::string& refused) {
    johab.clear();
    for (size_t i = 0; i < utf8.size();) {
        const JohabChar c = johab_char(utf8.data() + i, utf8.size() - i);
        if (c.used == 0) {
            // utf8_length gives 0 for a malformed byte; the minimum of 1 still reports that byte.
            refused = utf8.substr(i, std::max<size_t>(utf8_length(utf8, i), 1));
            return false;
        }
        // High byte first, the order in which decode_johab puts the pair together.
        if (c.bytes == 2) johab += static_cast<char>(c.code >> 8);
        johab += static_cast<char>(c.code & 0xFF);
        i += c.used;
    }
    return true;
}

std::string record_name_bytes(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const JohabChar c = johab_char(utf8.data() + i, utf8.size() - i);
        const size_t bytes = c.used == 0 ? 1 : c.bytes;
        // Tested before anything is added: with 9 of 10 bytes used, a two-byte syllable ends the
        // name at 9.
        if (out.size() + bytes > static_cast<size_t>(POSE_NAME_SIZE)) break;
        if (c.used == 0) {
            out += '?';
            // Skips the whole character, so that it leaves one '?' and not one for each of its
            // bytes.
            i += std::max<size_t>(utf8_length(utf8, i), 1);
            continue;
        }
        if (c.bytes == 2) out += static_cast<char>(c.code >> 8);
        out += static_cast<char>(c.code & 0xFF);
        i += c.used;
    }
    return out;
}
