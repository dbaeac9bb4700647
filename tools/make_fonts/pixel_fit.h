// The first fit: every pixel position on its own.
#pragma once
#include <vector>

#include "tools/make_fonts/glyphs.h"

// The glyphs that are also drawn alone (initial set 0 for a lone consonant,
// medial set 0 for a lone vowel) are held to their own letter's shape.
struct LoneLetters {
    std::vector<bool> has = std::vector<bool>(Glyphs::count, false);
    std::vector<Bitmap> image = std::vector<Bitmap>(Glyphs::count);    // the letter's shape
    std::vector<Bitmap> allowed = std::vector<Bitmap>(Glyphs::count);  // where ink may go
};

LoneLetters lone_letters(const std::vector<Bitmap>& target);

// Composition is a bitwise OR, so for a pixel-count error every one of the
// 256 pixel positions is an independent problem.
std::vector<Bitmap> fit_pixels(const FontProblem& problem, const LoneLetters& lone);
