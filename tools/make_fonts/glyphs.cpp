/*
 * Inverts the syllable-to-glyph table into the lookups a fit needs: which syllables a glyph
 * touches, and which glyphs share one with it.
 */
#include "tools/make_fonts/glyphs.h"

FontProblem font_problem(std::vector<Bitmap> target) {
    FontProblem pr;
    pr.target = std::move(target);
    pr.uses.resize(kSyllables);
    pr.users.resize(Glyphs::count);
    for (int s = 0; s < kSyllables; ++s) {
        pr.uses[s] = syllable_use(s);
        for (int v : pr.uses[s].glyph)
            if (v >= 0) pr.users[v].push_back(s);
    }
    // Two glyphs can meet in many syllables; the matrix lists each neighbour once, in ascending
    // order.
    std::vector<std::vector<char>> linked(Glyphs::count, std::vector<char>(Glyphs::count, 0));
    for (const Use& u : pr.uses)
        for (int a : u.glyph)
            for (int b : u.glyph)
                if (a >= 0 && b >= 0 && a != b) linked[a][b] = 1;
    pr.neighbours.resize(Glyphs::count);
    for (int a = 0; a < Glyphs::count; ++a)
        for (int b = 0; b < Glyphs::count; ++b)
            if (linked[a][b]) pr.neighbours[a].push_back(b);
    return pr;
}
