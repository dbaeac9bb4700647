// How the Hangul font reads to a Korean OCR (Debian's tesseract, model kor),
// beside Unifont on the same renderings. The full check over the 2,350
// everyday syllables is `pose-tool legibility`; here a fixed handful of the
// syllables whose glyphs are a compromise of the layout, so that CI stays quick.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "pose_tool_fixture.h"
#include "text/everyday_syllables.h"
#include "text/ocr.h"

using namespace pose_tool_test;

TEST(Ocr, ReadingsLineUpWithTheTextMeant) {
    struct Case {
        const char* what;
        std::u32string meant, read;
        std::vector<bool> want;
    } cases[] = {
        {"all read", U"원월웠", U"원월웠", {true, true, true}},
        {"blanks between", U"원월웠", U" 원 월\n웠 ", {true, true, true}},
        {"one misread", U"원월웠", U"원뭘웠", {true, false, true}},
        {"one dropped", U"원월웠", U"원웠", {true, false, true}},
        {"one extra", U"원월", U"원7월", {true, true}},
        {"a repeat matches once", U"눈눈", U"눈", {true, false}},
        {"nothing read", U"원월", U"", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ocr::matched(c.meant, c.read), c.want);
    }
    EXPECT_EQ(ocr::from_utf8("a원\xFF"), U"a원\uFFFD");
}

class LegibilityArguments : public ToolFolder {};

TEST_F(LegibilityArguments, WhatCannotBeReadIsRefusedBeforeAnyReading) {
    for (const Refusal& c : {Refusal{"legibility --only abc", 2, "--only names no Hangul syllable"},
                             Refusal{"legibility a b", 2, "wants at most one folder"},
                             Refusal{"legibility --unifont NOWHERE.hex", 1, "does not hold the 11172 syllables"},
                             Refusal{"legibility NOWHERE", 1, "NOWHERE"}})
        expect_refused(c);
}

class Legibility : public ToolFolder {
protected:
    void SetUp() override {
        ToolFolder::SetUp();
        SKIP_IF_MISSING(ocr::available() ? "" : "tesseract with its Korean model (tesseract-ocr-kor) is not installed");
    }
};

// The everyday syllables of the compromises (ㅘ ㅙ ㅚ ㅢ and ㅝ ㅞ ㅟ with a
// final, ㅜ ㅠ before ㄴ), read in code order: ours must read at least as
// often as Unifont's, the ㅝ group too, whose initials are moved for the reader.
TEST_F(Legibility, CompromiseSyllablesReadAtLeastAsOftenAsUnifont) {
    auto is_wo = [](unsigned m) { return m >= 15 && m <= 17; };
    std::string words;
    std::vector<bool> wo;
    for (char32_t c : everyday_syllables()) {
        const unsigned s = c - 0xAC00, m = (s / 28) % 21 + 1, f = s % 28;
        const bool compound = (m >= 10 && m <= 12) || is_wo(m) || m == 20;
        if (!f || !(compound || (f == 4 && (m == 14 || m == 18)))) continue;
        words += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))};
        wo.push_back(is_wo(m));
    }
    ASSERT_EQ(tool("legibility --only " + words + " -o read.tsv"), 0) << err_;
    std::ifstream in(dir_ / "read.tsv");
    int ours = 0, theirs = 0, ours_wo = 0, theirs_wo = 0;
    size_t k = 0;
    for (std::string line; std::getline(in, line); ++k) {
        std::istringstream fields(line);
        std::string syllable;
        int o = 0, t = 0;
        fields >> syllable >> o >> t;
        ours += o, theirs += t;
        if (k < wo.size() && wo[k]) ours_wo += o, theirs_wo += t;
    }
    ASSERT_EQ(k, wo.size());
    EXPECT_GE(ours_wo, theirs_wo);
    EXPECT_GE(ours, theirs);
}
