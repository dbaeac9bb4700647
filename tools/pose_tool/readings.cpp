/*
 * Turns syllables into 16 x 16 glyphs and has tesseract read them, ours and Unifont's through the
 * same rows, so that the two masks compare bit by bit. Each list is cut into rows once per
 * rendering, read in one batch, and the verdicts are folded back into one byte per syllable. The
 * fonts must be loaded before a syllable is composed.
 */
#include "tools/pose_tool/readings.h"

#include <algorithm>
#include <cstring>

#include "text/hangul.h"
#include "text/johab.h"
#include "text/ocr.h"
#include "text/unifont_hex.h"

namespace {
constexpr int kJobs = 6;  // tesseract processes at once

std::vector<uint8_t> read_all(const std::vector<char32_t>& syllables, const std::vector<ocr::Glyph>& glyphs, bool& ok) {
    std::vector<ocr::Row> rows;
    for (int r = 0; r < ocr::kRenderings; ++r) {
        // A rendering marked alone gets one syllable to a row, the others up to kLine.
        const size_t step = ocr::kRendering[r].alone ? 1 : ocr::kLine;
        for (size_t k = 0; k < syllables.size(); k += step) {
            ocr::Row row;
            row.rendering = r;
            for (size_t j = k; j < k + step && j < syllables.size(); ++j) {
                row.glyphs.push_back(glyphs[j]);
                row.meant += syllables[j];
            }
            rows.push_back(row);
        }
    }
    std::vector<uint8_t> mask(syllables.size(), 0);
    const auto read = ocr::read_rows(rows, kJobs);
    if (!read) {
        ok = false;
        return mask;
    }
    // These loops repeat the cutting above step for step, so at names the row that began at
    // syllable k. Change both together.
    size_t at = 0;
    for (int r = 0; r < ocr::kRenderings; ++r) {
        const size_t step = ocr::kRendering[r].alone ? 1 : ocr::kLine;
        for (size_t k = 0; k < syllables.size(); k += step, ++at)
            for (size_t j = 0; j < (*read)[at].size(); ++j)
                if ((*read)[at][j]) mask[k + j] |= static_cast<uint8_t>(1u << r);
    }
    return mask;
}
}  // namespace

std::map<char32_t, SyllableGlyph> unifont_syllables(const char* path) {
    std::map<char32_t, SyllableGlyph> glyphs;
    for (const auto& [code, bytes] : read_unifont(path))
        if (code >= 0xAC00 && code <= 0xD7A3 && bytes.size() == 32)
            std::copy(bytes.begin(), bytes.end(), glyphs[static_cast<char32_t>(code)].begin());
    return glyphs;
}

SyllableGlyph composed_syllable(char32_t c) {
    const uint16_t code = johab_of_syllable(c);
    compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
    SyllableGlyph g;
    // han_bitmap is overwritten by the next composition, hence the copy.
    std::memcpy(g.data(), han_bitmap, 32);
    return g;
}

std::optional<SideBySide> read_side_by_side(const std::vector<char32_t>& syllables,
                                            const std::map<char32_t, SyllableGlyph>& unifont) {
    std::vector<ocr::Glyph> ours, theirs;
    for (char32_t c : syllables) {
        ours.push_back(composed_syllable(c));
        auto it = unifont.find(c);
        // A syllable missing from the map still takes a place, which keeps both lists aligned with
        // syllables.
        theirs.push_back(it == unifont.end() ? ocr::Glyph{} : it->second);
    }
    bool ok = true;
    SideBySide r{syllables, read_all(syllables, ours, ok), read_all(syllables, theirs, ok)};
    if (!ok) return std::nullopt;
    return r;
}
