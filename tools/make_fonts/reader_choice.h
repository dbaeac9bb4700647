// The third fit: where one glyph serves drawings that Unifont places
// differently, no shape can be exact for all of them, and pixel counts are a
// poor judge of which compromise reads best. There the shapes are chosen by
// how often a Korean OCR (Debian's tesseract) reads each syllable right,
// weighted by how often the syllable occurs in Korean text. The readings are
// taken once by `make-fonts --read` and kept in a file, so that a build runs
// no OCR.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_fonts/glyphs.h"

// For each (syllable, drawing) the renderings read right, as a bit mask.
using Readings = std::map<std::pair<int, Bitmap>, uint8_t>;

struct ReaderContext {
    const FontProblem& problem;
    std::vector<int> everyday;  // in code order
    std::vector<long> weight;   // by syllable: 1 + its count in the text corpus
};

struct ChoiceResult {
    bool ok = true;      // false when tesseract failed
    int missing = 0;     // candidate shapes passed over for want of a reading
    std::string chosen;  // the glyphs not left as fitted
};

// Sets each compromise glyph to the shape whose syllables read best, never
// changing how a syllable of the program's own texts is drawn. When `live`,
// drawings without a reading are read with tesseract and added to
// `readings`; otherwise a shape lacking one is passed over.
ChoiceResult choose_by_readings(const ReaderContext& context, Readings& readings, bool live,
                                std::vector<Bitmap>& glyph);

bool write_readings(const std::string& path, const Readings& readings);
bool read_readings(const std::string& path, Readings& readings);
// Counts written by count-syllables ("XXXX count" a line, hex code point); false when unreadable.
bool read_weights(const std::string& path, std::vector<long>& weight);
