// How Debian's tesseract OCR reads syllables drawn with the loaded fonts and
// with Unifont, side by side on the same renderings: the legibility check
// and the text sheet's marks.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

using SyllableGlyph = std::array<uint8_t, 32>;

// Unifont's 16 x 16 syllable glyphs, by code point.
std::map<char32_t, SyllableGlyph> unifont_syllables(const char* path);

// The syllable as the loaded fonts compose it.
SyllableGlyph composed_syllable(char32_t c);

struct SideBySide {
    std::vector<char32_t> syllables;
    std::vector<uint8_t> ours, unifont;  // renderings read right, one bit each (text/ocr.h)
};

// Reads the syllables, in lines in the order given; nothing when tesseract failed.
std::optional<SideBySide> read_side_by_side(const std::vector<char32_t>& syllables,
                                            const std::map<char32_t, SyllableGlyph>& unifont);
