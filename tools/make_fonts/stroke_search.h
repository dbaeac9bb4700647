// The second fit: whole glyphs at a time, judged by what a reader sees.
#pragma once
#include <vector>

#include "tools/make_fonts/glyphs.h"
#include "tools/make_fonts/pixel_fit.h"

// Replaces one glyph at a time by the candidate that lowers the cost of its
// syllables most, until no glyph can be improved. `everyday` marks the
// syllables that weigh most.
void improve_strokes(const FontProblem& problem, const LoneLetters& lone, const std::vector<char>& everyday,
                     std::vector<Bitmap>& glyph);
