// A pixel-count fit blends the variants of a letter: where Unifont draws a
// vowel one row lower before some finals, the glyph gets both rows, a thick
// bar that is wrong everywhere. Here a glyph changes as a whole, into the
// strokes that some of its syllables need or into itself shifted, and the
// cost counts syllables rather than pixels: an everyday syllable that reads
// as another costs most, then any wrong one, then each pixel off.
#include "tools/make_fonts/stroke_search.h"

#include <algorithm>
#include <utility>

namespace {

// Cost of one syllable as composed. An everyday syllable that reads as
// another costs as much as ten wrong ones; a wrong one as much as a hundred
// pixels off; an everyday one ten others. Stronger weights on confusion
// remove a few more confusions only by spoiling many exact syllables.
constexpr int kNear = 20;  // further off than this, an everyday syllable counts as confusable unchecked
constexpr long kConfusable = 100000, kEverydayWrong = 10000, kEverydayPixel = 100, kOtherWrong = 1000, kOtherPixel = 30;
constexpr int kSweeps = 20, kKickRounds = 3;
constexpr size_t kJudged = 4;  // candidates judged in full, of those ranked best without the look for confusion

struct Scorer {
    const FontProblem& problem;
    const std::vector<char>& everyday;
    // For each everyday syllable, the other syllables within 2 * kNear pixels, nearest first.
    std::vector<std::vector<std::pair<int, int>>> near;

    Scorer(const FontProblem& p, const std::vector<char>& e) : problem(p), everyday(e), near(kSyllables) {
        for (int s = 0; s < kSyllables; ++s) {
            if (!everyday[s]) continue;
            for (int t = 0; t < kSyllables; ++t) {
                int d = t == s ? 2 * kNear + 1 : distance(p.target[s], p.target[t]);
                if (d <= 2 * kNear) near[s].push_back({d, t});
            }
            std::sort(near[s].begin(), near[s].end());
        }
    }

    // As near or nearer to another syllable's drawing than to its own. Another
    // drawing can only be that near if it is within twice the error of ours.
    bool confusable(int s, const Bitmap& c, int error) const {
        if (error > kNear) return true;
        for (auto [d, t] : near[s]) {
            if (d > 2 * error) break;
            if (distance(c, problem.target[t]) <= error) return true;
        }
        return false;
    }

    // Without the look for confusion: for ranking many candidates.
    long rough_cost(int s, const Bitmap& c) const {
        int error = distance(c, problem.target[s]);
        if (error == 0) return 0;
        return everyday[s] ? kEverydayWrong + kEverydayPixel * error : kOtherWrong + kOtherPixel * error;
    }
    long cost(int s, const Bitmap& c) const {
        int error = distance(c, problem.target[s]);
        if (error == 0) return 0;
        if (!everyday[s]) return kOtherWrong + kOtherPixel * error;
        return kEverydayWrong + kEverydayPixel * error + (confusable(s, c, error) ? kConfusable : 0);
    }
};

// Candidates for glyph v, given what the other glyphs of each of its
// syllables already draw (`rest`): the best pixel by pixel; for each
// syllable the strokes it lacks, grown by those of every further syllable
// that can be exact together with it; the glyph moved by one pixel.
std::vector<Bitmap> candidates(const FontProblem& problem, const std::vector<char>& everyday, int v,
                               const Bitmap& current, const std::vector<Bitmap>& rest) {
    const std::vector<int>& users = problem.users[v];
    std::vector<Bitmap> out;
    {
        long vote[256] = {};
        for (size_t k = 0; k < users.size(); ++k) {
            const Bitmap& t = problem.target[users[k]];
            long w = everyday[users[k]] ? kEverydayPixel : kOtherPixel;
            for (int p = 0; p < 256; ++p)
                if (!bit(rest[k], p)) vote[p] += bit(t, p) ? w : -w;
        }
        Bitmap b{};
        for (int p = 0; p < 256; ++p) set_bit(b, p, vote[p] > 0);
        out.push_back(b);
    }
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) out.push_back(shifted(current, dx, dy));
    // Everyday syllables first, so that they lead each group.
    std::vector<size_t> order;
    for (int pass = 1; pass >= 0; --pass)
        for (size_t k = 0; k < users.size(); ++k)
            if (bool(everyday[users[k]]) == bool(pass) && within(rest[k], problem.target[users[k]])) order.push_back(k);
    std::vector<Bitmap> need(users.size());
    for (size_t k : order) need[k] = without(problem.target[users[k]], rest[k]);
    std::vector<Bitmap> seeds;
    for (size_t k : order) seeds.push_back(need[k]);
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    for (const Bitmap& seed : seeds) {
        Bitmap grown = seed, room;
        room.fill(0xFF);
        for (size_t k : order)
            if (within(seed, problem.target[users[k]]) && within(need[k], seed)) room = room & problem.target[users[k]];
        for (size_t k : order) {
            const Bitmap& t = problem.target[users[k]];
            if (within(need[k], room) && within(grown, t)) {
                grown = grown | need[k];
                room = room & t;
            }
        }
        out.push_back(grown);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Best single-glyph changes until none helps; true if any was made.
bool sweep_glyphs(const FontProblem& problem, const LoneLetters& lone, const std::vector<char>& everyday,
                  const Scorer& scorer, std::vector<Bitmap>& glyph, std::vector<long>& cost) {
    bool any = false;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        bool improved = false;
        for (int v = 0; v < Glyphs::count; ++v) {
            const std::vector<int>& users = problem.users[v];
            std::vector<Bitmap> rest(users.size());
            long rough_now = 0;
            for (size_t k = 0; k < users.size(); ++k) {
                Bitmap r{};
                for (int u : problem.uses[users[k]].glyph)
                    if (u >= 0 && u != v) r = r | glyph[u];
                rest[k] = r;
                rough_now += scorer.rough_cost(users[k], r | glyph[v]);
            }
            // Rank by the rough cost, then judge the best few in full.
            std::vector<std::pair<long, Bitmap>> ranked;
            for (Bitmap c : candidates(problem, everyday, v, glyph[v], rest)) {
                if (lone.has[v]) c = c & lone.allowed[v];
                if (c == glyph[v]) continue;
                long rough = 0;
                for (size_t k = 0; k < users.size(); ++k) rough += scorer.rough_cost(users[k], rest[k] | c);
                ranked.push_back({rough - rough_now, c});
            }
            std::sort(ranked.begin(), ranked.end());
            long best = 0;
            Bitmap chosen = glyph[v];
            for (size_t n = 0; n < ranked.size() && n < kJudged; ++n) {
                long delta = 0;
                for (size_t k = 0; k < users.size(); ++k)
                    delta += scorer.cost(users[k], rest[k] | ranked[n].second) - cost[users[k]];
                if (delta < best) {
                    best = delta;
                    chosen = ranked[n].second;
                }
            }
            if (best < 0) {
                glyph[v] = chosen;
                for (size_t k = 0; k < users.size(); ++k) cost[users[k]] = scorer.cost(users[k], rest[k] | chosen);
                improved = true;
            }
        }
        if (!improved) break;
        any = true;
    }
    return any;
}

// Makes one syllable exact at once, through the glyph in `role` taking all
// it lacks after the other two lose what it does not have, and keeps that
// only if the whole is cheaper. This moves a stroke from one glyph to
// another, which no change of a single glyph can. `mark` and `stamp` collect
// the syllables touched without a set.
bool kick(const FontProblem& problem, const LoneLetters& lone, const Scorer& scorer, int s, int role,
          std::vector<Bitmap>& glyph, std::vector<long>& cost, std::vector<int>& mark, int stamp) {
    const Use& u = problem.uses[s];
    if (u.glyph[role] < 0) return false;
    const Bitmap& want = problem.target[s];
    Bitmap changed[3], others{};
    for (int k = 0; k < 3; ++k)
        if (u.glyph[k] >= 0 && k != role) {
            changed[k] = glyph[u.glyph[k]] & want;
            others = others | changed[k];
        }
    changed[role] = (glyph[u.glyph[role]] & want) | without(want, others);
    for (int k = 0; k < 3; ++k) {
        int v = u.glyph[k];
        if (v >= 0 && lone.has[v] && !within(changed[k], lone.allowed[v])) return false;
    }
    std::vector<std::pair<int, Bitmap>> saved;
    for (int k = 0; k < 3; ++k)
        if (u.glyph[k] >= 0 && glyph[u.glyph[k]] != changed[k]) {
            saved.push_back({u.glyph[k], glyph[u.glyph[k]]});
            glyph[u.glyph[k]] = changed[k];
        }
    if (saved.empty()) return false;
    std::vector<int> touched;
    for (auto [v, old] : saved)
        for (int t : problem.users[v])
            if (mark[t] != stamp) mark[t] = stamp, touched.push_back(t);
    long delta = 0;
    std::vector<long> after(touched.size());
    for (size_t k = 0; k < touched.size(); ++k) {
        after[k] = scorer.cost(touched[k], compose(glyph, problem.uses[touched[k]]));
        delta += after[k] - cost[touched[k]];
    }
    if (delta < 0) {
        for (size_t k = 0; k < touched.size(); ++k) cost[touched[k]] = after[k];
        return true;
    }
    for (size_t k = saved.size(); k-- > 0;) glyph[saved[k].first] = saved[k].second;
    return false;
}

}  // namespace

void improve_strokes(const FontProblem& problem, const LoneLetters& lone, const std::vector<char>& everyday,
                     std::vector<Bitmap>& glyph) {
    Scorer scorer(problem, everyday);
    std::vector<long> cost(kSyllables);
    for (int s = 0; s < kSyllables; ++s) cost[s] = scorer.cost(s, compose(glyph, problem.uses[s]));
    std::vector<int> mark(kSyllables, 0);
    int stamp = 0;
    sweep_glyphs(problem, lone, everyday, scorer, glyph, cost);
    for (int round = 0; round < kKickRounds; ++round) {
        int kicked = 0;
        for (int s = 0; s < kSyllables; ++s) {
            if (cost[s] == 0 || !everyday[s]) continue;
            for (int role = 0; role < 3; ++role)
                kicked += kick(problem, lone, scorer, s, role, glyph, cost, mark, ++stamp);
        }
        if (!sweep_glyphs(problem, lone, everyday, scorer, glyph, cost) && kicked == 0) break;
    }
}
