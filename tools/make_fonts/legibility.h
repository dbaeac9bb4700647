// How well the composed syllables read, measured against Unifont's own.
#pragma once
#include <string>
#include <vector>

#include "tools/make_fonts/glyphs.h"

// The everyday syllables as indices from U+AC00, in code order.
std::vector<int> everyday_indices();

struct Legibility {
    std::vector<int> error;  // pixels off, by syllable
    int exact = 0;           // of all syllables
    int everyday = 0, everyday_exact = 0, worst = 0;
    std::vector<std::pair<int, int>> confused;  // everyday syllable, the syllable it reads as
};

Legibility measure(const std::vector<Bitmap>& composed, const std::vector<Bitmap>& target,
                   const std::vector<int>& everyday);

// The syllable as UTF-8.
std::string utf8_of(int s);
