/*
 * Scores composed syllables by the pixels that differ from their targets, and searches every other
 * target for a rival to each everyday syllable.
 */
#include "tools/make_fonts/legibility.h"

#include <algorithm>

#include "text/everyday_syllables.h"

std::vector<int> everyday_indices() {
    std::vector<int> r;
    for (char32_t c : everyday_syllables()) r.push_back(static_cast<int>(c - 0xAC00));
    return r;
}

Legibility measure(const std::vector<Bitmap>& composed, const std::vector<Bitmap>& target,
                   const std::vector<int>& everyday) {
    Legibility l;
    l.error.resize(kSyllables);
    for (int s = 0; s < kSyllables; ++s) {
        l.error[s] = distance(composed[s], target[s]);
        l.exact += l.error[s] == 0;
    }
    l.everyday = static_cast<int>(everyday.size());
    for (int s : everyday) {
        int e = l.error[s];
        l.everyday_exact += e == 0;
        l.worst = std::max(l.worst, e);
        // Starting at e + 1 lets a rival as close as the syllable's own target count as confusion:
        // with e = 3, distance 3 is taken and 4 is not. Among equals the lowest index stays.
        int nearest = -1, nearest_d = e + 1;
        for (int t = 0; t < kSyllables; ++t) {
            if (t == s) continue;
            int d = distance(composed[s], target[t]);
            if (d < nearest_d) nearest = t, nearest_d = d;
        }
        if (nearest >= 0) l.confused.push_back({s, nearest});
    }
    return l;
}

// Three bytes suffice for this range: s = 0 gives EA B0 80.
std::string utf8_of(int s) {
    unsigned c = 0xAC00u + static_cast<unsigned>(s);
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}
