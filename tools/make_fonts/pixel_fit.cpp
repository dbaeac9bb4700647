// Each pixel position is solved by local search: start from glyphs that hold
// only the ink all of their syllables share, flip single glyph pixels while
// that lowers the error (missing ink costs a little more than extra ink, since
// gaps break strokes), then force each glyph pixel the other way and let its
// neighbours adapt, keeping what is cheaper. Where two glyphs could equally
// carry a stroke, a small ink cost decides; the lone letters are held to
// their own letter's shape, so that they show nothing of the letters they
// were fitted beside.
#include "tools/make_fonts/pixel_fit.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Weights of the fit: a missing ink pixel, an extra ink pixel, ink in a glyph
// (breaks ties toward sparse glyphs) and disagreement with a lone-letter prior.
constexpr long kMissing = 105, kExtra = 100, kInkCost = 1, kPriorCost = 20, kForbidden = 1000000000;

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

}  // namespace

LoneLetters lone_letters(const std::vector<Bitmap>& target) {
    Glyphs g;
    LoneLetters pr;
    // The shape of a vowel without its consonant: what its syllables share
    // after three initials of nearly disjoint shapes, ㄴ ㅅ ㅇ (medial set 1,
    // no final). Sharing across all initials would lose strokes that a few
    // of them push aside; a majority would keep common consonant strokes.
    auto vowel_shape = [&](int m) {
        return and_all(
            {target[syllable_index(3, m, 0)], target[syllable_index(10, m, 0)], target[syllable_index(12, m, 0)]});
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

namespace {

// Local search over one pixel position: the ink value of every glyph there,
// how many inked glyphs cover each syllable, and the running cost.
struct PixelSearch {
    const std::vector<char>& t;
    const std::vector<std::vector<int>>& users;
    const std::vector<std::vector<int>>& neighbours;
    const LoneLetters& pr;
    int p;
    std::vector<char> value = std::vector<char>(Glyphs::count, 0);
    std::vector<int> cover = std::vector<int>(kSyllables, 0);
    long cost = 0;
    std::vector<int> log;                                               // flipped glyphs, for undoing a rejected move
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
std::vector<char> fit_pixel(int p, const FontProblem& problem, const LoneLetters& pr) {
    const std::vector<Bitmap>& target = problem.target;
    const auto& users = problem.users;
    const auto& neighbours = problem.neighbours;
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
    for (int round = 0; round < 8 && search.kick_round(); ++round) {}
    return search.value;
}

}  // namespace

std::vector<Bitmap> fit_pixels(const FontProblem& problem, const LoneLetters& lone) {
    // The pixel positions are independent, so threads cannot change the result.
    std::vector<std::vector<char>> ink(256);
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned k = 0; k < n; ++k)
        pool.emplace_back([&] {
            for (int p; (p = next++) < 256;) ink[p] = fit_pixel(p, problem, lone);
        });
    for (auto& t : pool) t.join();
    std::vector<Bitmap> glyph(Glyphs::count);
    for (int p = 0; p < 256; ++p)
        for (int v = 0; v < Glyphs::count; ++v) set_bit(glyph[v], p, ink[p][v]);
    return glyph;
}
