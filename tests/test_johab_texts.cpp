// Every Korean text of the program, as compiled, against glibc's own JOHAB
// converter applied to the Hangul written in the source.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "editor/menu_entries.h"
#include "text/johab.h"

namespace {

// Failures come back as text in angle brackets, which no two-byte code equals, so a missing
// converter shows up as a failed comparison in both tests rather than passing unnoticed.
std::string iconv_johab(const std::string& utf8) {
    iconv_t cd = iconv_open("JOHAB", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no JOHAB converter>";
    // Four output bytes per input byte is far more than needed: a Hangul syllable takes three
    // bytes in UTF-8 and two in JOHAB, so iconv does not run out of room.
    std::string in = utf8, out(4 * utf8.size() + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size(), dst_left = out.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    // Closed before the result is looked at, so the descriptor is released on the failure path
    // too.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "<iconv failed>";
    // iconv has lowered dst_left by what it wrote; the difference is the length of the result, and
    // the zero padding goes.
    out.resize(out.size() - dst_left);
    return out;
}

std::string hex(const std::string& s) {
    std::string r;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        r += b;
    }
    return r;
}

#define TEXT(name) \
    { #name, name.c_str() }
const std::map<std::string, const char*> compiled = {
    TEXT(TXT_ASK_POSE_NUMBER),   TEXT(TXT_ASK_POSE_NAME),         TEXT(TXT_ADDING_TO_POSE_FILE),
    TEXT(TXT_ASK_FUNCTION_NAME), TEXT(TXT_ADDING_TO_MOTION_FILE), TEXT(TXT_ASK_ANGLE),
    TEXT(TXT_NO_SUCH_POSE),      TEXT(TXT_ASK_FILE_NAME),         TEXT(TXT_FILE_MISSING),
    TEXT(TXT_SEQUENCE_LOADED),   TEXT(TXT_SEQUENCE_SAVED),        TEXT(TXT_CANNOT_OPEN),
    TEXT(TXT_WRITE_FAILED),
};
#undef TEXT

}  // namespace

// The header is read as text so that a text added there without a line
// here fails instead of going unchecked.
TEST(JohabTexts, EveryTextMatchesIconv) {
    std::ifstream in(POSE_SOURCE_DIR "/text/johab.h");
    ASSERT_TRUE(in) << "cannot read text/johab.h";
    std::stringstream all;
    all << in.rdbuf();
    const std::string header = all.str();
    std::regex text_line(R"re(JohabText\s+(\w+)\s*\{\s*"([^"]*)"\s*\})re");
    int seen = 0;
    // The iterator refers into header, which therefore has to be a named string that outlives the
    // loop.
    for (std::sregex_iterator it(header.begin(), header.end(), text_line), end; it != end; ++it) {
        const std::string name = (*it)[1], utf8 = (*it)[2];
        ++seen;
        auto found = compiled.find(name);
        ASSERT_NE(found, compiled.end()) << name << " is not checked here; add it to the table";
        const std::string want = iconv_johab(utf8);
        EXPECT_EQ(hex(found->second), hex(want)) << name << " \"" << utf8 << "\"";
    }
    // The lookup above catches a text without an entry here; this count catches an entry whose
    // definition the regex no longer finds.
    EXPECT_EQ(seen, static_cast<int>(compiled.size())) << "texts in the header and in this table differ";
}

// What the menu draws for each entry, made from the table's UTF-8 when the
// table is.
TEST(JohabTexts, EveryMenuTextMatchesIconv) {
    for (const MenuEntry& e : menu_entries) EXPECT_EQ(hex(moving[e.number]), hex(iconv_johab(e.korean))) << e.number;
}

// The converter on its own, over the whole syllable block, against iconv.
TEST(JohabTexts, EverySyllableCodeMatchesIconv) {
    int wrong = 0;
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
        // Three-byte UTF-8 by hand: U+AC00 gives EA B0 80.
        std::string utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (c & 0x3F))};
        std::string want = iconv_johab(utf8);
        uint16_t got = johab_of_syllable(c);
        std::string have = {static_cast<char>(got >> 8), static_cast<char>(got & 0xFF)};
        // Every mismatch is counted, but only the first five are printed.
        if (have != want && ++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(wrong, 0);
}

// Hangul letters standing alone, through the converter every name takes.
TEST(JohabTexts, EveryLetterStandingAloneMatchesIconv) {
    for (char32_t c = 0x3131; c <= 0x3163; ++c) {
        const std::string utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
        const JohabChar got = johab_char(utf8.data(), utf8.size());
        EXPECT_EQ(got.used, 3u);
        EXPECT_EQ(hex({static_cast<char>(got.code >> 8), static_cast<char>(got.code & 0xFF)}), hex(iconv_johab(utf8)))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // What the fonts cannot draw has no Johab form here.
    for (const char* other : {"\xc3\xa9", "\xe6\x97\xa5", "\xe3\x86\x8d", "\xed\x9e\xa4", "\x80"})
        EXPECT_EQ(johab_char(other, std::strlen(other)).used, 0u) << hex(other);
}
