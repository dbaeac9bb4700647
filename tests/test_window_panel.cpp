// The panel's lines cut to its width: each piece measured once, against the
// plain cut that measures every start of the line, piece for piece; and a
// panel too narrow for a character still shows every one.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_panel.h"
#include "test_support.h"

namespace {

constexpr const char* UNIFONT = "/usr/share/fonts/opentype/unifont/unifont.otf";

size_t char_length(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - i);
}

bool fits(TTF_Font* font, const std::string& text, int width) {
    int w = 0;
    return TTF_SizeUTF8(font, text.c_str(), &w, nullptr) == 0 && w <= width;
}

// Grows the piece a character at a time until it no longer fits.
std::vector<std::string> plain_wrap(TTF_Font* font, const std::string& line, int width) {
    std::vector<std::string> out;
    std::string rest = line;
    while (!fits(font, rest, width)) {
        size_t fit = 0, blank = 0;
        for (size_t i = 0; i < rest.size();) {
            const size_t next = i + char_length(rest, i);
            if (!fits(font, rest.substr(0, next), width)) break;
            if (rest[i] == ' ' && i > 1) blank = i;
            fit = next;
            i = next;
        }
        if (fit == 0) fit = char_length(rest, 0);
        const size_t cut = blank > 0 ? blank : fit;
        out.push_back(rest.substr(0, cut));
        size_t from = cut;
        while (from < rest.size() && rest[from] == ' ') ++from;
        if (from >= rest.size()) return out;
        rest = "  " + rest.substr(from);
    }
    out.push_back(rest);
    return out;
}

const std::string LINES[] = {
    "",
    "fits",
    "Menu: Up/Down choose, Enter runs the entry",
    "Entering entry 3 of 20, room for 18; a negative number ends it",
    "\xED\x9A\x8C\xEC\xA0\x84\xED\x95\xA0 \xEA\xB0\x81\xEB\x8F\x84\xEB\x8A\x94? 15 - angle to turn? 15",
    "/a/path/without/any/blank/in/it/that/goes/on/and/on/POSE_NEW.DAT",
    "\xED\x8C\x8C\xEC\x9D\xBC\xEC\x97\x90\xEC\x93\xB0\xEC\xA7\x80\xEB\xAA\xBB\xED\x96\x88\xEC\x8A\xB5"
    "\xEB\x8B\x88\xEB\x8B\xA4\xED\x8C\x8C\xEC\x9D\xBC",  // Korean without a blank: cut between syllables
    "trailing blanks past the edge                                          ",
    "a  b   c    d     e      f       g        h         i          j           k",
};

class WindowPanel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        font = TTF_OpenFont(UNIFONT, 16);
        SKIP_IF_MISSING(font ? "" : std::string(UNIFONT) + " is missing (apt-get install fonts-unifont)");
    }
    void TearDown() override {
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }
    TTF_Font* font = nullptr;
};

// From the indent and one Korean syllable up: the plain cut never ends below that.
TEST_F(WindowPanel, LinesAreCutAsThePlainCutCutsThem) {
    for (int width : {32, 40, 100, 200, 464})
        for (const std::string& line : LINES)
            EXPECT_EQ(wrap_panel_line(font, line, width), plain_wrap(font, line, width))
                << "width " << width << ": \"" << line << "\"";
}

TEST_F(WindowPanel, ANarrowPanelStillShowsEveryCharacter) {
    for (int width : {-16, 0, 8, 16, 24})
        for (const std::string& line : LINES) {
            std::string shown, blankless;
            for (const std::string& piece : wrap_panel_line(font, line, width))
                for (char c : piece)
                    if (c != ' ') shown += c;
            for (char c : line)
                if (c != ' ') blankless += c;
            EXPECT_EQ(shown, blankless) << "width " << width;
        }
}

// A strip's runs: every byte of the line once, in order, each span of cells
// counted in characters (a Korean syllable is one); spans out of order, empty
// or past the end leave the rest plain rather than drawing a byte twice.
TEST(StripRuns, EveryCharacterOnceAndEachCellWhereItsCharactersAre) {
    const std::string korean = "\xED\x9A\x8C\xEC\xA0\x84";  // two syllables, six bytes
    struct Case {
        std::string line;
        std::vector<CellSpan> cells;
        std::vector<std::string> runs;  // "text" plain, "[text]" on the span's cell
    };
    const Case cases[] = {
        {"plain", {}, {"plain"}},
        {"", {{0, 3, 1}}, {}},
        {"ab  xyz", {{2, 2, 1}, {4, 3, 2}}, {"ab", "[  ]", "[xyz]"}},
        {"abc", {{0, 1, 1}}, {"[a]", "bc"}},
        {"abc", {{1, 9, 1}}, {"a", "[bc]"}},
        {"abc", {{5, 1, 1}}, {"abc"}},
        {"abcdef", {{3, 2, 1}, {1, 1, 2}, {4, 0, 3}, {5, 1, 4}}, {"abc", "[de]", "[f]"}},
        {korean + "ab",
         {{1, 2, 1}},
         {"\xED\x9A\x8C",
          "[\xEC\xA0\x84"
          "a]",
          "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> runs;
        size_t at = 0;
        for (const StripRun& r : strip_runs(c.line, c.cells)) {
            EXPECT_EQ(r.begin, at) << c.line;
            at = r.end;
            const std::string text = c.line.substr(r.begin, r.end - r.begin);
            runs.push_back(r.cell ? "[" + text + "]" : text);
        }
        EXPECT_EQ(at, c.line.size()) << c.line;
        EXPECT_EQ(runs, c.runs) << c.line;
    }
}

}  // namespace
