/*
 * Turns Johab text back into words for the status record. utf8_of_johab splits each two-byte code
 * into its letters and rebuilds the Unicode syllable, while words_of matches the whole string
 * against a fixed table for its English and whether it tells of a failure.
 */
#include "text/text_words.h"

#include <cstdint>
#include <cstring>

#include "text/johab.h"

namespace {

struct Entry {
    const char* johab;
    TextWords words;
};

// clang-format off
const Entry WORDS[] = {
    {TXT_ASK_POSE_NUMBER.c_str(),       {"pose number?"}},
    {TXT_ASK_POSE_NAME.c_str(),         {"pose name?"}},
    {TXT_ADDING_TO_POSE_FILE.c_str(),   {"adding to POSE_NEW.DAT"}},
    {TXT_ASK_FUNCTION_NAME.c_str(),     {"function name?"}},
    {TXT_ADDING_TO_MOTION_FILE.c_str(), {"adding to MOTION.DAT"}},
    {TXT_ASK_ANGLE.c_str(),             {"angle to turn?"}},
    {TXT_NO_SUCH_POSE.c_str(),          {"no pose with that number", true}},
    {TXT_ASK_FILE_NAME.c_str(),         {"file name?"}},
    {TXT_FILE_MISSING.c_str(),          {"the file does not exist", true}},
    {TXT_SEQUENCE_LOADED.c_str(),       {"sequence loaded"}},
    {TXT_SEQUENCE_SAVED.c_str(),        {"sequence saved"}},
    {TXT_CANNOT_OPEN.c_str(),           {"cannot open the file", true}},
    {TXT_WRITE_FAILED.c_str(),          {"could not write the file; it is as it was", true}},
};
// clang-format on

// Inverses of the Johab codes in johab.h; -1 for a code no letter has.
constexpr int medial_index(unsigned code) {
    for (int i = 0; i < 21; ++i)
        if (johab_detail::medial_code[i] == code) return i;
    return -1;
}

// Code 17 gives 16 and code 19 gives 17; code 18 belongs to no final and gives -1.
constexpr int final_index(unsigned code) {
    for (unsigned t = 0; t < 28; ++t)
        if (johab_detail::final_code(t) == code) return static_cast<int>(t);
    return -1;
}

// Writes three bytes at most, so c must stay below 0x10000.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8_of_johab(const char* johab) {
    std::string out;
    if (johab == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(johab);
    while (*p) {
        if (*p < 0x80) {
            out += *p >= 32 && *p <= 126 ? static_cast<char>(*p) : '?';
            ++p;
            continue;
        }
        // A lead byte right before the terminator has no partner; stepping two bytes would run
        // past the zero.
        if (p[1] == 0) {
            put_utf8(out, 0xFFFD);
            break;
        }
        const unsigned code = (unsigned{p[0]} << 8) | p[1];
        // For example 0xD065 holds 20, 3 and 5: initial 18, medial 0, final 4, so (18 * 21 + 0) *
        // 28 + 4 = 10588, giving U+D55C.
        const int initial = static_cast<int>((code >> 10) & 0x1F) - 2;
        const int medial = medial_index((code >> 5) & 0x1F);
        const int final = final_index(code & 0x1F);
        // A letter standing alone has a fill code as initial or medial, so it becomes U+FFFD.
        if (initial >= 0 && initial < 19 && medial >= 0 && final >= 0)
            put_utf8(out, 0xAC00 + static_cast<char32_t>((initial * 21 + medial) * 28 + final));
        else
            put_utf8(out, 0xFFFD);
        p += 2;
    }
    return out;
}

TextWords words_of(const char* johab) {
    // Compares the bytes, not the pointers, so a copy of a text matches too.
    if (johab != nullptr)
        for (const Entry& e : WORDS)
            if (std::strcmp(e.johab, johab) == 0) return e.words;
    return {};
}
