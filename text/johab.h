// The program's Korean texts. They are written here as readable Hangul (UTF-8)
// and turned into Johab (code page 1361) at compile time, which is what the
// text routines and the font expect at run time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace johab_detail {
// 5-bit Johab medial codes of the 21 vowels in Unicode order (ㅏ .. ㅣ).
inline constexpr uint8_t medial_code[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                            18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
// 5-bit final code of Unicode final index t (0 = none): codes skip 18.
constexpr uint8_t final_code(unsigned t) { return t == 0 ? 1 : (t <= 16 ? t + 1 : t + 2); }
}  // namespace johab_detail

// Johab code of a precomposed Unicode syllable (U+AC00 .. U+D7A3).
constexpr uint16_t johab_of_syllable(char32_t c) {
    unsigned s = static_cast<unsigned>(c) - 0xAC00u;
    unsigned initial = s / (21 * 28), medial = (s / 28) % 21, final = s % 28;
    return static_cast<uint16_t>(0x8000u | ((initial + 2) << 10) | (johab_detail::medial_code[medial] << 5) |
                                 johab_detail::final_code(final));
}

namespace johab_detail {
// The 30 consonant letters U+3131 .. U+314E: the initial's number 0..18, or
// for the clusters that only end a syllable, 100 + the final's number.
inline constexpr uint8_t consonant[30] = {0,   1, 103, 2, 105, 106, 3,  4,  5,  109, 110, 111, 112, 113, 114,
                                          115, 6, 7,   8, 118, 9,   10, 11, 12, 13,  14,  15,  16,  17,  18};
// Fill codes: a letter standing alone has the other two fields filled.
constexpr unsigned INITIAL_FILL = 1, MEDIAL_FILL = 2, FINAL_FILL = 1;
}  // namespace johab_detail

// Johab code of a Hangul letter standing alone (compatibility jamo U+3131 ..
// U+3163), as the editor composes it: a consonant in its initial's place (a
// cluster in the final's), a vowel in the medial's.
constexpr uint16_t johab_of_letter(char32_t c) {
    using namespace johab_detail;
    const unsigned k = static_cast<unsigned>(c) - 0x3131u;
    unsigned initial = INITIAL_FILL, medial = MEDIAL_FILL, final = FINAL_FILL;
    if (k >= 30)
        medial = medial_code[k - 30];
    else if (consonant[k] >= 100)
        final = final_code(consonant[k] - 100u);
    else
        initial = consonant[k] + 2u;
    return static_cast<uint16_t>(0x8000u | (initial << 10) | (medial << 5) | final);
}

// The character that starts UTF-8 text s (n bytes) in Johab: ASCII as itself,
// a Hangul syllable or letter as its two-byte code. `used` is the UTF-8 bytes
// it took, 0 when the text does not start with a character Johab and the
// editor's fonts have (or is not UTF-8 there).
struct JohabChar {
    uint16_t code = 0;
    uint8_t bytes = 0;  // 1 for ASCII, 2 for Hangul
    uint8_t used = 0;
};
constexpr JohabChar johab_char(const char* s, size_t n) {
    if (n == 0) return {};
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    if (b(0) < 0x80) return {b(0), 1, 1};
    if ((b(0) & 0xF0) != 0xE0 || n < 3 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80) return {};
    const char32_t c = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    if (c >= 0xAC00 && c <= 0xD7A3) return {johab_of_syllable(c), 2, 3};
    if (c >= 0x3131 && c <= 0x3163) return {johab_of_letter(c), 2, 3};
    return {};
}

// UTF-8 text s (n bytes) in Johab at out, zero-terminated, in at most `room`
// bytes with the zero; false when s holds a character Johab or the fonts do
// not have, or the Johab text does not fit. Johab never takes more bytes than
// UTF-8 (a syllable 2 for 3), so room for the UTF-8 text is room enough.
constexpr bool johab_of_utf8(const char* s, size_t n, char* out, size_t room) {
    size_t at = 0;
    for (size_t i = 0; i < n;) {
        const JohabChar c = johab_char(s + i, n - i);
        if (c.used == 0 || at + c.bytes >= room) return false;
        if (c.bytes == 2) out[at++] = static_cast<char>(c.code >> 8);
        out[at++] = static_cast<char>(c.code & 0xFF);
        i += c.used;
    }
    if (at >= room) return false;
    out[at] = 0;
    return true;
}

// A zero-terminated Johab string made from a UTF-8 literal of ASCII and Hangul
// syllables; anything else fails to compile.
template <size_t N>
struct JohabText {
    char bytes[N]{};
    consteval JohabText(const char (&utf8)[N]) {
        if (!johab_of_utf8(utf8, N - 1, bytes, N)) throw "only ASCII and Hangul";
    }
    constexpr const char* c_str() const { return bytes; }
};

// The same for UTF-8 text that a table holds, in room for N bytes: made in a
// constant expression, a text that does not convert or fit fails to compile.
template <size_t N>
struct JohabLine {
    char bytes[N]{};
    constexpr JohabLine() = default;
    constexpr explicit JohabLine(const char* utf8) {
        size_t n = 0;
        while (utf8[n] != 0) ++n;
        if (!johab_of_utf8(utf8, n, bytes, N)) throw "only ASCII and Hangul, in room for N bytes";
    }
    constexpr const char* c_str() const { return bytes; }
};

// Prompts (each ends with the blank that belongs to it) and messages.
inline constexpr JohabText TXT_ASK_POSE_NUMBER{"동작 번호는? "};
inline constexpr JohabText TXT_ASK_POSE_NAME{"동작 이름은? "};
inline constexpr JohabText TXT_ADDING_TO_POSE_FILE{"POSE_NEW.DAT 파일에 추가합니다."};
inline constexpr JohabText TXT_ASK_FUNCTION_NAME{"동작 함수명은? "};
inline constexpr JohabText TXT_ADDING_TO_MOTION_FILE{"MOTION.DAT 파일에 추가합니다."};
inline constexpr JohabText TXT_ASK_ANGLE{"회전할 각도는? "};
inline constexpr JohabText TXT_NO_SUCH_POSE{"없는 동작 번호입니다."};
inline constexpr JohabText TXT_ASK_FILE_NAME{"파일명은? "};
inline constexpr JohabText TXT_FILE_MISSING{"파일이 존재하지 않습니다!"};
inline constexpr JohabText TXT_SEQUENCE_LOADED{"연속 동작을 loading 했습니다."};
inline constexpr JohabText TXT_SEQUENCE_SAVED{"연속 동작을 저장했습니다."};
inline constexpr JohabText TXT_CANNOT_OPEN{"파일을 열수 없습니다!"};
// Shown when a save or export could not be written whole; the file is left as it was.
inline constexpr JohabText TXT_WRITE_FAILED{"파일에 쓰지 못했습니다!"};

// Every text above: the command line's prompts and messages. With the menu's
// entries (editor/menu_entries.h) they are the program's texts, whose look
// must not change when the font does.
inline constexpr const char* kCommandLineTexts[] = {
    TXT_ASK_POSE_NUMBER.c_str(),   TXT_ASK_POSE_NAME.c_str(),         TXT_ADDING_TO_POSE_FILE.c_str(),
    TXT_ASK_FUNCTION_NAME.c_str(), TXT_ADDING_TO_MOTION_FILE.c_str(), TXT_ASK_ANGLE.c_str(),
    TXT_NO_SUCH_POSE.c_str(),      TXT_ASK_FILE_NAME.c_str(),         TXT_FILE_MISSING.c_str(),
    TXT_SEQUENCE_LOADED.c_str(),   TXT_SEQUENCE_SAVED.c_str(),        TXT_CANNOT_OPEN.c_str(),
    TXT_WRITE_FAILED.c_str()};
