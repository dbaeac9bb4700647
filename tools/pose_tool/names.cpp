/*
 * Turns the name bytes of a record into UTF-8 for display, and cuts a UTF-8 name to what a record
 * holds. Both directions rest on one routine that measures the character at a given position. The
 * reading side makes one decision for the whole string, UTF-8 or Johab, and looks byte pairs up in
 * a table built on first use.
 */
#include "tools/pose_tool/names.h"

#include <map>

#include "poses/pose_file.h"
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
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    unsigned value = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        value = value << 6 | (b(i + k) & 0x3F);
    }
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    // The least value for each length refuses overlong forms: 0xC1 0x81 decodes to 0x41, below
    // 0x80.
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

// Inverts johab_of_syllable by running it over the whole Hangul block once; later calls share the
// same map.
const std::map<uint16_t, char32_t>& syllable_of_johab() {
    static const std::map<uint16_t, char32_t> table = [] {
        std::map<uint16_t, char32_t> t;
        for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) t[johab_of_syllable(c)] = c;
        return t;
    }();
    return table;
}

}  // namespace

std::string utf8_name(const std::string& bytes) {
    if (valid_utf8(bytes)) return bytes;
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (i + 1 < bytes.size()) {
            const uint16_t code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(bytes[i + 1]));
            const auto it = syllable_of_johab().find(code);
            if (it != syllable_of_johab().end()) {
                append_utf8(out, it->second);
                // Skips the second byte of the pair. Without a match only the first byte is used
                // up, and the next one is tried again as ASCII or as the start of a syllable.
                ++i;
                continue;
            }
        }
        append_utf8(out, 0xFFFD);
    }
    return out;
}

std::string record_name_bytes(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        // A byte that starts no valid character counts as one, so the loop still moves on.
        const size_t n = std::max<size_t>(utf8_length(utf8, i), 1);
        // Stops at the first character that does not fit. With 10 bytes, three Hangul syllables
        // take 9 and a fourth would need 12, so 9 are kept.
        if (out.size() + n > static_cast<size_t>(POSE_NAME_SIZE)) break;
        out += utf8.substr(i, n);
        i += n;
    }
    return out;
}
