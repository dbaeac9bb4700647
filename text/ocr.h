// Reading 16 x 16 glyphs with Debian's tesseract OCR and its Korean model: a
// reader no one here wrote, for the legibility check of the Hangul font and
// for the font maker's choice of letter shapes where the layout forces a
// compromise.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ocr {

using Glyph = std::array<uint8_t, 32>;  // 16 x 16, two bytes a row

// How a row of glyphs is shown: each pixel as scale x scale, `gap` blank
// pixels (before scaling) between neighbours, black on white with a margin.
struct Rendering {
    int scale, gap;
    bool alone;  // one syllable per image, read as a single character
};
// The eight renderings of a syllable: alone at 2x, 4x and 6x; in a line of
// ten with a gap at 2x and 4x and without one at 2x, 4x and 6x.
inline constexpr int kRenderings = 8, kLine = 10;
inline constexpr Rendering kRendering[kRenderings] = {{2, 0, true},  {4, 0, true},  {6, 0, true},  {2, 4, false},
                                                      {4, 4, false}, {2, 0, false}, {4, 0, false}, {6, 0, false}};

struct Row {
    std::vector<Glyph> glyphs;
    std::u32string meant;  // the syllable each glyph should read as
    int rendering = 0;     // into kRendering
};

// Whether tesseract and its Korean model are installed.
bool available();

// Reads every row; read[k][j] tells whether glyph j of row k was read as
// meant (in a line, where the reading lines up with the text meant). Runs
// up to `jobs` tesseract processes at once. Nothing when tesseract failed.
std::optional<std::vector<std::vector<bool>>> read_rows(const std::vector<Row>& rows, int jobs);

// Positions of `meant` that an alignment with `read` (blanks left out) keeps
// as equal: a longest common subsequence, earliest matches first.
std::vector<bool> matched(const std::u32string& meant, const std::u32string& read);

std::u32string from_utf8(const std::string& s);

}  // namespace ocr
