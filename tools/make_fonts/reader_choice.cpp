// The compromises weighed here:
// - initial set 7 draws the initial of ㅘ ㅙ ㅚ ㅢ and of ㅝ ㅞ ㅟ before a
//   final; Unifont draws the second kind two rows higher, where the bar of ㅜ
//   does not close the letter from below (ㅇ over that bar reads as ㅁ), and
//   draws ㅝ ㅞ ㅟ a row lower before ㄴ than before the other finals;
// - final ㄴ of set 3 carries the bar of ㅗ ㅛ ㅡ, which Unifont draws a row
//   lower before ㄴ, and so does ㅜ ㅠ, whose glyphs serve every final.
// Each compromise glyph may keep its fitted shape or take a moved one. The
// glyphs are chosen one at a time, each given the others, round after round
// until none changes; a reading depends only on the drawing, so readings
// taken once serve every later build that meets the same drawings.
#include "tools/make_fonts/reader_choice.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "editor/menu_entries.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/ocr.h"
#include "tools/make_fonts/legibility.h"

namespace {

constexpr int kJobs = 6;  // tesseract processes at once
constexpr int kRounds = 4;
constexpr int kTogether = 12;  // syllables tried for a joint move each round
// A shape that spoils exact syllables must gain a twentieth of the readings at stake.
constexpr long kPlainGain = 20;
constexpr int kSetOfCompoundInitials = 7;
constexpr int kU = 14, kWo = 15, kWe = 16, kWi = 17, kYu = 18, kEu = 19, kFinalN = 4;

struct Choice {
    int glyph;
    std::vector<Bitmap> shapes;  // the fitted one first
    std::vector<std::string> names;
};

const char* const kInitialNames[kInitials] = {"ㄱ", "ㄲ", "ㄴ", "ㄷ", "ㄸ", "ㄹ", "ㅁ", "ㅂ", "ㅃ", "ㅅ",
                                              "ㅆ", "ㅇ", "ㅈ", "ㅉ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"};

// The glyph with its lowest inked row repeated below it: stems one row longer.
Bitmap longer(const Bitmap& b) {
    int lowest = -1;
    for (int y = 0; y < 16; ++y)
        if (b[2 * y] | b[2 * y + 1]) lowest = y;
    Bitmap r = b;
    if (lowest >= 0 && lowest < 15) r[2 * lowest + 2] |= b[2 * lowest], r[2 * lowest + 3] |= b[2 * lowest + 1];
    return r;
}

std::vector<Choice> compromises(const std::vector<Bitmap>& glyph) {
    std::vector<Choice> all;
    for (int i = 1; i <= kInitials; ++i) {
        const int v = Glyphs::initial(kSetOfCompoundInitials, i);
        const std::string name = std::string(kInitialNames[i - 1]) + " of initial set 7";
        all.push_back({v,
                       {glyph[v], shifted(glyph[v], 0, -1), shifted(glyph[v], 0, -2)},
                       {name + " as fitted", name + " one row up", name + " two rows up"}});
    }
    for (int set : {2, 3})
        for (auto [m, letter] : {std::pair{kWo, "ㅝ"}, std::pair{kWe, "ㅞ"}, std::pair{kWi, "ㅟ"}}) {
            const int v = Glyphs::medial(set, m);
            const std::string name = std::string(letter) + " of medial set " + std::to_string(set);
            all.push_back({v, {glyph[v], shifted(glyph[v], 0, 1)}, {name + " as fitted", name + " one row down"}});
        }
    const int n = Glyphs::final(3, kFinalN);
    all.push_back({n,
                   {glyph[n], without(glyph[n], glyph[Glyphs::medial(3, kEu)])},
                   {"final ㄴ of set 3 as fitted", "final ㄴ of set 3 without the bar of ㅡ"}});
    for (auto [set, m, letter] : {std::tuple{2, kU, "ㅜ"}, std::tuple{2, kYu, "ㅠ"}, std::tuple{3, kYu, "ㅠ"}}) {
        const int v = Glyphs::medial(set, m);
        const std::string name = std::string(letter) + " of medial set " + std::to_string(set);
        all.push_back({v,
                       {glyph[v], shifted(glyph[v], 0, 1), longer(glyph[v])},
                       {name + " as fitted", name + " one row down", name + " with longer stems"}});
    }
    return all;
}

// The syllables of the program's own texts, decoded from their Johab bytes.
std::vector<int> program_syllables() {
    std::set<int> found;
    for (const char* text : kProgramTexts)
        for (const auto* b = reinterpret_cast<const unsigned char*>(text); *b; ++b) {
            if (*b < 0x80) continue;
            const unsigned b1 = b[0], b2 = b[1];
            ++b;
            const int i = hangul::table[0][(b1 & 0x7C) >> 2], m = hangul::table[1][((b1 & 0x03) << 3) | (b2 >> 5)],
                      f = hangul::table[2][b2 & 0x1F];
            if (i && m) found.insert(syllable_index(i, m, f));
        }
    return {found.begin(), found.end()};
}

struct Pins {
    std::vector<int> syllables;
    std::vector<Bitmap> drawn;
    Pins(const FontProblem& problem, const std::vector<Bitmap>& glyph) : syllables(program_syllables()) {
        for (int s : syllables) drawn.push_back(compose(glyph, problem.uses[s]));
    }
    bool kept(const FontProblem& problem, const std::vector<Bitmap>& glyph) const {
        for (size_t k = 0; k < syllables.size(); ++k)
            if (compose(glyph, problem.uses[syllables[k]]) != drawn[k]) return false;
        return true;
    }
};

ocr::Glyph as_ocr(const Bitmap& b) {
    ocr::Glyph g;
    std::copy(b.begin(), b.end(), g.begin());
    return g;
}

// Reads the drawings with tesseract: each alone, and in the line of ten it
// stands in when the everyday syllables are read in code order, among the
// fitted neighbours.
bool read_entries(const ReaderContext& context, const std::vector<Bitmap>& fitted,
                  const std::vector<std::pair<int, Bitmap>>& entries, Readings& readings) {
    const FontProblem& problem = context.problem;
    std::vector<int> everyday_at(kSyllables, -1);
    for (size_t k = 0; k < context.everyday.size(); ++k) everyday_at[context.everyday[k]] = static_cast<int>(k);
    std::vector<ocr::Row> rows;
    std::vector<size_t> at_in_row;
    for (const auto& [s, drawing] : entries)
        for (int r = 0; r < ocr::kRenderings; ++r) {
            ocr::Row row;
            row.rendering = r;
            size_t at = 0;
            if (ocr::kRendering[r].alone) {
                row.glyphs = {as_ocr(drawing)};
                row.meant.push_back(static_cast<char32_t>(0xAC00 + s));
            } else {
                const size_t first = everyday_at[s] / ocr::kLine * ocr::kLine;
                for (size_t k = first; k < first + ocr::kLine && k < context.everyday.size(); ++k) {
                    const int t = context.everyday[k];
                    if (t == s) at = k - first;
                    row.glyphs.push_back(as_ocr(t == s ? drawing : compose(fitted, problem.uses[t])));
                    row.meant += static_cast<char32_t>(0xAC00 + t);
                }
            }
            rows.push_back(row);
            at_in_row.push_back(at);
        }
    const auto read = ocr::read_rows(rows, kJobs);
    if (!read) return false;
    for (size_t e = 0; e < entries.size(); ++e) {
        uint8_t mask = 0;
        for (int r = 0; r < ocr::kRenderings; ++r) {
            const size_t k = e * ocr::kRenderings + r;
            if ((*read)[k][at_in_row[k]]) mask |= static_cast<uint8_t>(1u << r);
        }
        readings[entries[e]] = mask;
    }
    return true;
}

// A change of some compromise glyphs: (choice, shape) pairs.
using Move = std::vector<std::pair<size_t, int>>;

struct Descent {
    const ReaderContext& context;
    Readings& readings;
    bool live;
    const std::vector<Bitmap> fitted;
    std::vector<Bitmap>& glyph;
    std::vector<Choice> choices;
    std::vector<int> shape;
    const Pins pins;
    std::vector<char> is_everyday = std::vector<char>(kSyllables, 0);
    std::set<std::pair<size_t, int>> passed_over;  // shapes lacking a reading
    bool ok = true;

    Descent(const ReaderContext& c, Readings& r, bool l, std::vector<Bitmap>& g)
        : context(c),
          readings(r),
          live(l),
          fitted(g),
          glyph(g),
          choices(compromises(g)),
          shape(choices.size(), 0),
          pins(c.problem, g) {
        for (int s : c.everyday) is_everyday[s] = 1;
    }

    std::vector<int> users_of(const Move& move) const {
        std::set<int> users;
        for (auto [c, j] : move)
            for (int s : context.problem.users[choices[c].glyph])
                if (is_everyday[s]) users.insert(s);
        return {users.begin(), users.end()};
    }
    void apply(const Move& move, std::vector<Bitmap>& g) const {
        for (auto [c, j] : move) g[choices[c].glyph] = choices[c].shapes[j];
    }
    int reads(int s, const Bitmap& d) const {
        auto it = readings.find({s, d});
        return it == readings.end() ? -1 : __builtin_popcount(it->second);
    }

    // Reads, in one run of tesseract, every drawing the moves would make that has no reading yet.
    void read_ahead(const std::vector<Move>& moves) {
        if (!live || !ok) return;
        std::set<std::pair<int, Bitmap>> unread;
        std::vector<Bitmap> trial = glyph;
        for (const Move& move : moves) {
            trial = glyph;
            apply(move, trial);
            for (int s : users_of(move)) {
                for (const Bitmap& d :
                     {compose(glyph, context.problem.uses[s]), compose(trial, context.problem.uses[s])})
                    if (!readings.count({s, d})) unread.insert({s, d});
            }
        }
        if (!unread.empty() && !read_entries(context, fitted, {unread.begin(), unread.end()}, readings)) ok = false;
    }

    // The gain in weighted readings of a move, or nothing when it changes a
    // program text, lacks a reading, or spoils exact syllables for less than a plain gain.
    std::optional<long> gain_of(const Move& move) {
        std::vector<Bitmap> trial = glyph;
        apply(move, trial);
        if (!pins.kept(context.problem, trial)) return std::nullopt;
        long gain = 0, at_stake = 0;
        bool spoils_exact = false;
        for (int s : users_of(move)) {
            const Bitmap before = compose(glyph, context.problem.uses[s]),
                         after = compose(trial, context.problem.uses[s]);
            if (after == before) continue;
            const int r_after = reads(s, after), r_before = reads(s, before);
            if (r_after < 0 || r_before < 0) {
                for (auto m : move) passed_over.insert(m);
                return std::nullopt;
            }
            gain += context.weight[s] * (r_after - r_before);
            at_stake += context.weight[s] * ocr::kRenderings;
            spoils_exact |= before == context.problem.target[s];
        }
        if (spoils_exact && gain * kPlainGain < at_stake) return std::nullopt;
        return gain;
    }
    void take(const Move& move) {
        apply(move, glyph);
        for (auto [c, j] : move) shape[c] = j;
    }

    // Each glyph on its own: the best of its shapes given the others.
    bool one_at_a_time() {
        bool changed = false;
        for (size_t c = 0; c < choices.size() && ok; ++c) {
            std::vector<Move> moves;
            for (size_t j = 0; j < choices[c].shapes.size(); ++j)
                if (static_cast<int>(j) != shape[c]) moves.push_back({{c, static_cast<int>(j)}});
            read_ahead(moves);
            long best = 0;
            const Move* chosen = nullptr;
            for (const Move& m : moves)
                if (auto g = gain_of(m); g && *g > best) best = *g, chosen = &m;
            if (chosen) take(*chosen), changed = true;
        }
        return changed;
    }

    // A moved initial and its vowel can read better together than either
    // moved alone: for the most frequent syllables of ㅝ ㅞ ㅟ that are not
    // exact, the initial takes the shape that fits the syllable and the vowel
    // draws the rest of it, as one move.
    bool together() {
        std::vector<int> candidates;
        for (int s : context.everyday) {
            const Use& u = context.problem.uses[s];
            if (u.glyph[2] >= 0 && compose(glyph, u) != context.problem.target[s]) candidates.push_back(s);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](int a, int b) { return context.weight[a] > context.weight[b]; });
        bool changed = false;
        int tried = 0;
        for (int s : candidates) {
            if (tried == kTogether || !ok) break;
            const Use& u = context.problem.uses[s];
            const Bitmap& want = context.problem.target[s];
            size_t initial = choices.size(), vowel = choices.size();
            for (size_t c = 0; c < choices.size(); ++c) {
                if (choices[c].glyph == u.glyph[0]) initial = c;
                if (choices[c].glyph == u.glyph[1]) vowel = c;
            }
            if (initial == choices.size() || vowel == choices.size() || !within(glyph[u.glyph[2]], want)) continue;
            int fits = -1;
            for (size_t j = 0; j < choices[initial].shapes.size() && fits < 0; ++j)
                if (within(choices[initial].shapes[j], want)) fits = static_cast<int>(j);
            if (fits < 0) continue;
            ++tried;
            Choice& v = choices[vowel];
            v.shapes.push_back(without(want, choices[initial].shapes[fits] | glyph[u.glyph[2]]));
            v.names.push_back(v.names[0].substr(0, v.names[0].size() - std::string(" as fitted").size()) + " as " +
                              utf8_of(s) + " wants");
            const Move move{{initial, fits}, {vowel, static_cast<int>(v.shapes.size() - 1)}};
            read_ahead({move});
            if (auto g = gain_of(move); g && *g > 0) {
                take(move);
                changed = true;
            } else {
                v.shapes.pop_back();
                v.names.pop_back();
            }
        }
        return changed;
    }
};

}  // namespace

ChoiceResult choose_by_readings(const ReaderContext& context, Readings& readings, bool live,
                                std::vector<Bitmap>& glyph) {
    Descent d(context, readings, live, glyph);
    for (int round = 0; round < kRounds && d.ok; ++round) {
        const bool alone = d.one_at_a_time();
        const bool joint = d.together();
        if (!alone && !joint) break;
    }
    ChoiceResult result;
    result.ok = d.ok;
    result.missing = static_cast<int>(d.passed_over.size());
    for (size_t c = 0; c < d.choices.size(); ++c)
        if (d.shape[c] != 0) result.chosen += (result.chosen.empty() ? "" : ", ") + d.choices[c].names[d.shape[c]];
    return result;
}
