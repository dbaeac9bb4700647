// The letter glyphs of HANGUL.FNT as the fit sees them: one variable per
// (kind, set, letter) that the composition can draw, and the three of them
// that each of the 11,172 syllables is made of.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/hangul.h"

using Bitmap = std::array<uint8_t, 32>;  // 16 x 16, two bytes per row

inline constexpr int kInitials = 19, kMedials = 21, kFinals = 27;
inline constexpr int kSyllables = 11172;

inline bool bit(const Bitmap& b, int p) { return b[p / 8] & (0x80 >> (p % 8)); }
inline void set_bit(Bitmap& b, int p, bool v) {
    if (v)
        b[p / 8] |= static_cast<uint8_t>(0x80 >> (p % 8));
    else
        b[p / 8] &= static_cast<uint8_t>(~(0x80 >> (p % 8)));
}

inline int distance(const Bitmap& a, const Bitmap& b) {
    uint64_t x[4], y[4];
    std::memcpy(x, a.data(), 32);
    std::memcpy(y, b.data(), 32);
    int d = 0;
    for (int k = 0; k < 4; ++k) d += __builtin_popcountll(x[k] ^ y[k]);
    return d;
}
inline int ink(const Bitmap& a) { return distance(a, Bitmap{}); }
inline Bitmap operator|(const Bitmap& a, const Bitmap& b) {
    Bitmap r;
    for (int j = 0; j < 32; ++j) r[j] = a[j] | b[j];
    return r;
}
inline Bitmap operator&(const Bitmap& a, const Bitmap& b) {
    Bitmap r;
    for (int j = 0; j < 32; ++j) r[j] = a[j] & b[j];
    return r;
}
inline Bitmap without(const Bitmap& a, const Bitmap& b) {  // a and not b
    Bitmap r;
    for (int j = 0; j < 32; ++j) r[j] = a[j] & static_cast<uint8_t>(~b[j]);
    return r;
}
inline bool within(const Bitmap& a, const Bitmap& b) {  // a is a subset of b
    for (int j = 0; j < 32; ++j)
        if (a[j] & ~b[j]) return false;
    return true;
}

// The glyph moved by (dx, dy) pixels; what leaves the cell is lost.
inline Bitmap shifted(const Bitmap& b, int dx, int dy) {
    Bitmap r{};
    for (int p = 0; p < 256; ++p) {
        int x = p % 16 + dx, y = p / 16 + dy;
        if (bit(b, p) && x >= 0 && x < 16 && y >= 0 && y < 16) set_bit(r, y * 16 + x, true);
    }
    return r;
}

// Glyph variables: initial sets 0-7, then medial sets 0-3, then final sets 0-3.
struct Glyphs {
    static int initial(int set, int n) { return set * kInitials + (n - 1); }
    static int medial(int set, int n) { return 8 * kInitials + set * kMedials + (n - 1); }
    static int final(int set, int n) { return 8 * kInitials + 4 * kMedials + set * kFinals + (n - 1); }
    static constexpr int count = 8 * kInitials + 4 * kMedials + 4 * kFinals;
};

// The three glyphs of one syllable (final -1 when there is none), chosen by
// the same tables that the editor composes with.
struct Use {
    int glyph[3];
};

inline Use syllable_use(int s) {
    int i = s / (kMedials * 28) + 1, m = (s / 28) % kMedials + 1, f = s % 28;
    int initial_set = f == 0 ? hangul::midtable[1][m] : hangul::midtable[2][m];
    int medial_set = f == 0 ? hangul::fsttable[0][i] : hangul::fsttable[1][i];
    int final_set = hangul::midtable[0][m];
    return {{Glyphs::initial(initial_set, i), Glyphs::medial(medial_set, m), f ? Glyphs::final(final_set, f) : -1}};
}

inline int syllable_index(int initial, int medial, int final) {  // 1-based letters, final 0 = none
    return ((initial - 1) * kMedials + (medial - 1)) * 28 + final;
}

// Everything the fit works from: Unifont's syllables and who uses which glyph.
struct FontProblem {
    std::vector<Bitmap> target;                // Unifont's drawing of each syllable
    std::vector<Use> uses;                     // by syllable
    std::vector<std::vector<int>> users;       // syllables of each glyph
    std::vector<std::vector<int>> neighbours;  // glyphs that share a syllable with each glyph
};

FontProblem font_problem(std::vector<Bitmap> target);

inline Bitmap compose(const std::vector<Bitmap>& glyph, const Use& u) {
    Bitmap b{};
    for (int v : u.glyph)
        if (v >= 0) b = b | glyph[v];
    return b;
}
