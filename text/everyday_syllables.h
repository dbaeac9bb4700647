// The everyday Hangul syllables: the 2,350 of KS X 1001, the ones EUC-KR
// encodes in two bytes. The font maker weighs them, the font test guards them
// and the text sheet shows them.
#pragma once
#include <vector>

// Their code points, in code order; empty when glibc's EUC-KR converter is missing.
std::vector<char32_t> everyday_syllables();
