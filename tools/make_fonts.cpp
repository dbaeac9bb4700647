// make-fonts UNIFONT_HEX OUTDIR
//
// Writes OUTDIR/ENGLISH.FNT (8 x 16 ASCII glyphs taken from GNU Unifont) and
// OUTDIR/HANGUL.FNT (initial, medial and final letter glyphs in their shape
// sets). Unifont draws every Hangul syllable whole, so the letter glyphs are
// fitted: each glyph is chosen so that composing all 11,172 syllables with
// the editor's own composition rules reproduces Unifont's syllables as
// closely as possible.
//
// Composition is a bitwise OR, so every one of the 256 pixel positions is an
// independent problem: which letter glyphs carry ink there. Each is solved by
// local search: start from glyphs that hold only the ink all of their
// syllables share, flip single glyph pixels while that lowers the weighted error
// (missing ink costs a little more than extra ink, since gaps break strokes),
// then force each glyph pixel the other way and let its neighbours adapt,
// keeping what is cheaper. Where two glyphs could equally carry a stroke, a
// small ink cost decides; the letters that are also drawn alone (a lone
// vowel, a lone consonant) are held to their own letter's shape, so that
// they show nothing of the letters they were fitted beside.
//
// Everything is deterministic: same input, same bytes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "text/hangul.h"
#include "text/johab.h"

namespace {

using Bitmap = std::array<uint8_t, 32>;  // 16 x 16, two bytes per row

constexpr int kInitials = 19, kMedials = 21, kFinals = 27;
constexpr int kSyllables = 11172;

// Weights of the fit: a missing ink pixel, an extra ink pixel, ink in a glyph
// (breaks ties toward sparse glyphs) and disagreement with a lone-letter prior.
constexpr long kMissing = 105, kExtra = 100, kInkCost = 1, kPriorCost = 20,
     kForbidden = 1000000000;

bool bit(const Bitmap& b, int p) { return b[p / 8] & (0x80 >> (p % 8)); }
void set_bit(Bitmap& b, int p, bool v) {
    if (v) b[p / 8] |= static_cast<uint8_t>(0x80 >> (p % 8));
    else b[p / 8] &= static_cast<uint8_t>(~(0x80 >> (p % 8)));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Glyphs of the code points we need, as raw bytes (16 for 8 wide, 32 for 16 wide).
std::map<unsigned, std::vector<uint8_t>> read_unifont(const char* path) {
    std::map<unsigned, std::vector<uint8_t>> glyphs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 6) continue;
        unsigned code = 0;
        bool ok = true;
        for (size_t k = 0; k < colon; ++k) {
            int d = hex_digit(line[k]);
            if (d < 0) ok = false;
            code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
        }
        bool wanted = code < 0x100 || (code >= 0x3131 && code <= 0x3163) ||
                      (code >= 0xAC00 && code <= 0xD7A3);
        if (!ok || !wanted) continue;
        std::string digits = line.substr(colon + 1);
        while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
        if (digits.size() != 32 && digits.size() != 64) continue;
        std::vector<uint8_t> bytes(digits.size() / 2);
        for (size_t k = 0; k < bytes.size(); ++k) {
            int hi = hex_digit(digits[2 * k]), lo = hex_digit(digits[2 * k + 1]);
            if (hi < 0 || lo < 0) ok = false;
            bytes[k] = static_cast<uint8_t>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        }
        if (ok) glyphs[code] = std::move(bytes);
    }
    return glyphs;
}

// Glyph variables: every (kind, set, letter) that the composition can draw.
struct Glyphs {
    int initial(int set, int n) const { return set * kInitials + (n - 1); }
    int medial(int set, int n) const { return 8 * kInitials + set * kMedials + (n - 1); }
    int final(int set, int n) const { return 8 * kInitials + 4 * kMedials + set * kFinals + (n - 1); }
    static constexpr int count = 8 * kInitials + 4 * kMedials + 4 * kFinals;
};

// The three glyphs of one syllable (final -1 when there is none), chosen
// by the same tables that the editor composes with.
struct Use {
    int glyph[3];
};

Use syllable_use(int s) {
    Glyphs g;
    int i = s / (kMedials * 28) + 1, m = (s / 28) % kMedials + 1, f = s % 28;
    int initial_set = f == 0 ? hangul::midtable[1][m] : hangul::midtable[2][m];
    int medial_set = f == 0 ? hangul::fsttable[0][i] : hangul::fsttable[1][i];
    int final_set = hangul::midtable[0][m];
    return {{g.initial(initial_set, i), g.medial(medial_set, m), f ? g.final(final_set, f) : -1}};
}

int syllable_index(int initial, int medial, int final) {  // 1-based letters, final 0 = none
    return ((initial - 1) * kMedials + (medial - 1)) * 28 + final;
}

Bitmap and_all(const std::vector<Bitmap>& images) {
    Bitmap r;
    r.fill(0xFF);
    for (const auto& b : images)
        for (int j = 0; j < 32; ++j) r[j] &= b[j];
    return r;
}

Bitmap dilate(const Bitmap& b) {
    Bitmap r = b;
    for (int p = 0; p < 256; ++p) {
        if (!bit(b, p)) continue;
        int x = p % 16, y = p / 16;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx >= 0 && nx < 16 && ny >= 0 && ny < 16) set_bit(r, ny * 16 + nx, true);
            }
    }
    return r;
}

struct Fit {
    std::vector<Bitmap> glyph = std::vector<Bitmap>(Glyphs::count);
};

// Priors for the glyphs that are also drawn alone; other glyphs have none.
struct Priors {
    std::vector<bool> has = std::vector<bool>(Glyphs::count, false);
    std::vector<Bitmap> image = std::vector<Bitmap>(Glyphs::count);
    std::vector<Bitmap> allowed = std::vector<Bitmap>(Glyphs::count);  // where ink may go
};

Priors lone_letter_priors(const std::vector<Bitmap>& target) {
    Glyphs g;
    Priors pr;
    // The shape of a vowel without its consonant: what its syllables share
    // after three initials of nearly disjoint shapes, ㄴ ㅅ ㅇ (medial set 1,
    // no final). Sharing across all initials would lose strokes that a few
    // of them push aside; a majority would keep common consonant strokes.
    auto vowel_shape = [&](int m) {
        return and_all({target[syllable_index(3, m, 0)], target[syllable_index(10, m, 0)],
                        target[syllable_index(12, m, 0)]});
    };
    const int vowel_i = 21;  // ㅣ
    Bitmap stroke = vowel_shape(vowel_i);
    // A lone consonant is drawn with initial set 0, its shape beside ㅣ.
    for (int i = 1; i <= kInitials; ++i) {
        Bitmap b = target[syllable_index(i, vowel_i, 0)];
        for (int j = 0; j < 32; ++j) b[j] &= static_cast<uint8_t>(~stroke[j]);
        pr.has[g.initial(0, i)] = true;
        pr.image[g.initial(0, i)] = b;
        pr.allowed[g.initial(0, i)] = dilate(b);
    }
    // A lone vowel is drawn with medial set 0, the set used after ㄱ and ㅋ:
    // take what those syllables share, near the vowel's own shape.
    for (int m = 1; m <= kMedials; ++m) {
        std::vector<Bitmap> users;
        for (int i = 1; i <= kInitials; ++i)
            if (hangul::fsttable[0][i] == 0) users.push_back(target[syllable_index(i, m, 0)]);
        Bitmap b = and_all(users), near = dilate(vowel_shape(m));
        for (int j = 0; j < 32; ++j) b[j] &= near[j];
        pr.has[g.medial(0, m)] = true;
        pr.image[g.medial(0, m)] = b;
        pr.allowed[g.medial(0, m)] = near;
    }
    return pr;
}

// Local search over one pixel position: the ink value of every glyph there,
// how many inked glyphs cover each syllable, and the running cost.
struct PixelSearch {
    const std::vector<char>& t;
    const std::vector<std::vector<int>>& users;
    const std::vector<std::vector<int>>& neighbours;
    const Priors& pr;
    int p;
    std::vector<char> value = std::vector<char>(Glyphs::count, 0);
    std::vector<int> cover = std::vector<int>(kSyllables, 0);
    long cost = 0;
    std::vector<int> log;  // flipped glyphs, for undoing a rejected move
    std::vector<char> wants_ink = std::vector<char>(Glyphs::count, 0);  // some syllable of the glyph has ink here

    long own_cost(int v, bool ink) const {
        long c = ink ? kInkCost : 0;
        if (pr.has[v] && ink != bit(pr.image[v], p)) c += kPriorCost;
        // A letter drawn alone must show only itself, whatever that costs the fit.
        if (pr.has[v] && ink && !bit(pr.allowed[v], p)) c += kForbidden;
        return c;
    }
    // Change of cost if glyph v were flipped.
    long delta(int v) const {
        bool ink = value[v];
        long d = own_cost(v, !ink) - own_cost(v, ink);
        for (int s : users[v]) {
            int before = cover[s], after = before + (ink ? -1 : 1);
            if ((before > 0) == (after > 0)) continue;
            bool got = after > 0;
            d += t[s] ? (got ? -kMissing : kMissing) : (got ? kExtra : -kExtra);
        }
        return d;
    }
    void flip(int v) {
        cost += delta(v);
        value[v] = !value[v];
        for (int s : users[v]) cover[s] += value[v] ? 1 : -1;
        log.push_back(v);
    }
    void start(const std::vector<char>& initial) {
        value.assign(Glyphs::count, 0);
        cover.assign(kSyllables, 0);
        cost = 0;
        for (int s = 0; s < kSyllables; ++s) cost += t[s] ? kMissing : 0;
        for (int v = 0; v < Glyphs::count; ++v) cost += own_cost(v, false);
        for (int v = 0; v < Glyphs::count; ++v)
            if (initial[v]) flip(v);
        log.clear();
    }
    // Greedy single flips until none helps, visiting only glyphs whose
    // syllables changed; `frozen` is left alone.
    void descend(std::vector<int> work, int frozen) {
        std::vector<char> queued(Glyphs::count, 0);
        for (int v : work) queued[v] = 1;
        while (!work.empty()) {
            int v = work.back();
            work.pop_back();
            queued[v] = 0;
            if (v == frozen || delta(v) >= 0) continue;
            flip(v);
            for (int w : neighbours[v])
                if (!queued[w]) {
                    queued[w] = 1;
                    work.push_back(w);
                }
        }
    }
    void undo_to(size_t mark) {
        while (log.size() > mark) {
            int v = log.back();
            flip(v);
            log.pop_back();  // the undo flip
            log.pop_back();  // the flip it undid
        }
    }
    // Forces one glyph the other way, lets its neighbours adapt, and keeps the
    // result only if the whole is cheaper: this escapes the local minima where
    // a stroke must move from one glyph to several others at once.
    bool kick_round() {
        bool improved = false;
        for (int v = 0; v < Glyphs::count; ++v) {
            // Ink where none of the glyph's syllables has any can only add error.
            if (!value[v] && !wants_ink[v]) continue;
            long before = cost;
            size_t mark = log.size();
            flip(v);
            descend(neighbours[v], v);
            std::vector<int> again = neighbours[v];
            again.push_back(v);
            descend(again, -1);
            if (cost < before) {
                improved = true;
                log.clear();
            } else {
                undo_to(mark);
            }
        }
        return improved;
    }
};

// Fits one pixel position p of every glyph.
void fit_pixel(int p, const std::vector<Bitmap>& target, const std::vector<std::vector<int>>& users,
               const std::vector<std::vector<int>>& neighbours, const Priors& pr, Fit& fit) {
    std::vector<char> t(kSyllables);
    for (int s = 0; s < kSyllables; ++s) t[s] = bit(target[s], p);
    std::vector<double> share(Glyphs::count, 0);
    for (int v = 0; v < Glyphs::count; ++v) {
        int ink = 0;
        for (int s : users[v]) ink += t[s];
        share[v] = users[v].empty() ? 0 : double(ink) / users[v].size();
    }
    std::vector<int> all(Glyphs::count);
    for (int v = 0; v < Glyphs::count; ++v) all[v] = Glyphs::count - 1 - v;

    // Start from the ink that every syllable using a glyph shares (the
    // letter priors where there are some). Starting nearer the majority ends
    // at a marginally lower pixel cost but mixes the variants of a letter, so
    // that far fewer syllables come out exact.
    PixelSearch search{t, users, neighbours, pr, p, {}, {}, 0, {}, {}};
    search.wants_ink.assign(Glyphs::count, 0);
    std::vector<char> initial(Glyphs::count, 0);
    for (int v = 0; v < Glyphs::count; ++v) {
        search.wants_ink[v] = share[v] > 0;
        initial[v] = pr.has[v] ? bit(pr.image[v], p) : share[v] >= 1.0 && share[v] > 0;
    }
    search.start(initial);
    search.descend(all, -1);
    for (int round = 0; round < 8 && search.kick_round(); ++round) {
    }
    const std::vector<char>& best = search.value;
    for (int v = 0; v < Glyphs::count; ++v) set_bit(fit.glyph[v], p, best[v]);
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-fonts UNIFONT_HEX OUTDIR\n");
        return 2;
    }
    auto unifont = read_unifont(argv[1]);
    const std::string out = argv[2];

    // ASCII: the printable codes from Unifont; everything else stays blank.
    static uint8_t english[4096] = {};
    for (unsigned c = 0x20; c <= 0x7E; ++c) {
        auto it = unifont.find(c);
        if (it == unifont.end() || it->second.size() != 16) {
            std::fprintf(stderr, "make-fonts: no 8 x 16 glyph for U+%04X\n", c);
            return 1;
        }
        for (int r = 0; r < 16; ++r) english[16 * c + r] = it->second[r];
    }

    std::vector<Bitmap> target(kSyllables);
    for (int s = 0; s < kSyllables; ++s) {
        auto it = unifont.find(0xAC00u + s);
        if (it == unifont.end() || it->second.size() != 32) {
            std::fprintf(stderr, "make-fonts: no 16 x 16 glyph for U+%04X\n", 0xAC00u + s);
            return 1;
        }
        for (int j = 0; j < 32; ++j) target[s][j] = it->second[j];
    }

    std::vector<Use> uses(kSyllables);
    std::vector<std::vector<int>> users(Glyphs::count);
    for (int s = 0; s < kSyllables; ++s) {
        uses[s] = syllable_use(s);
        for (int v : uses[s].glyph)
            if (v >= 0) users[v].push_back(s);
    }
    Priors priors = lone_letter_priors(target);
    Fit fit;
    std::vector<std::vector<int>> neighbours(Glyphs::count);
    {
        std::vector<std::vector<char>> linked(Glyphs::count, std::vector<char>(Glyphs::count, 0));
        for (const Use& u : uses)
            for (int a : u.glyph)
                for (int b : u.glyph)
                    if (a >= 0 && b >= 0 && a != b) linked[a][b] = 1;
        for (int a = 0; a < Glyphs::count; ++a)
            for (int b = 0; b < Glyphs::count; ++b)
                if (linked[a][b]) neighbours[a].push_back(b);
    }
    for (int p = 0; p < 256; ++p) fit_pixel(p, target, users, neighbours, priors, fit);

    // Lay the glyphs out in the file's blocks; glyph number 0 of each set stays blank.
    static uint8_t hangul[11520] = {};
    Glyphs g;
    auto put = [&](int offset, const Bitmap& b) {
        for (int j = 0; j < 32; ++j) hangul[offset + j] = b[j];
    };
    for (int set = 0; set < 8; ++set)
        for (int n = 1; n <= kInitials; ++n) put(640 * set + 32 * n, fit.glyph[g.initial(set, n)]);
    for (int set = 0; set < 4; ++set)
        for (int n = 1; n <= kMedials; ++n) put(5120 + 704 * set + 32 * n, fit.glyph[g.medial(set, n)]);
    for (int set = 0; set < 4; ++set)
        for (int n = 1; n <= kFinals; ++n) put(7936 + 896 * set + 32 * n, fit.glyph[g.final(set, n)]);

    // Measure the fit through the editor's own composition.
    std::copy(hangul, hangul + 5120, HF1);
    std::copy(hangul + 5120, hangul + 7936, HF2);
    std::copy(hangul + 7936, hangul + 11520, HF3);
    long exact = 0, ink = 0, missing = 0, extra = 0;
    for (int s = 0; s < kSyllables; ++s) {
        uint16_t code = johab_of_syllable(static_cast<char32_t>(0xAC00 + s));
        compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
        bool same = true;
        for (int p = 0; p < 256; ++p) {
            bool want = bit(target[s], p), got = han_bitmap[p / 8] & (0x80 >> (p % 8));
            ink += want;
            missing += want && !got;
            extra += got && !want;
            if (want != got) same = false;
        }
        exact += same;
    }
    std::printf("make-fonts: %ld of %d syllables exact (%.1f%%); ink missing %.2f%%, extra %.2f%% of %ld\n",
                exact, kSyllables, 100.0 * exact / kSyllables, 100.0 * missing / ink,
                100.0 * extra / ink, ink);

    if (!write_file(out + "/HANGUL.FNT", hangul, sizeof hangul) ||
        !write_file(out + "/ENGLISH.FNT", english, sizeof english)) {
        std::fprintf(stderr, "make-fonts: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
