// make-fonts [--figures FILE] UNIFONT_HEX OUTDIR [READINGS COUNTS]
// make-fonts --read UNIFONT_HEX READINGS COUNTS
//
// Writes OUTDIR/ENGLISH.FNT (8 x 16 ASCII glyphs taken from GNU Unifont) and
// OUTDIR/HANGUL.FNT (initial, medial and final letter glyphs in their shape
// sets). Unifont draws every Hangul syllable whole, so the letter glyphs are
// fitted: each glyph is chosen so that composing the syllables with the
// editor's own composition rules reproduces Unifont's syllables, the 2,350
// everyday ones (KS X 1001) above all: first pixel by pixel, then glyph by
// glyph, counting the syllables that are wrong or read as another; last,
// where the layout forces a compromise, by how a Korean OCR reads the
// candidate shapes (READINGS, taken by --read with tesseract), weighted by
// how often each syllable occurs in Korean text (COUNTS, from count-syllables).
//
// Everything is deterministic: same input, same bytes. The figures of the fit
// go to standard output, or with --figures into FILE, so that a build, which
// asks for the file, shows nothing but the build tool's own lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/write_file.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/unifont_hex.h"
#include "tools/make_fonts/glyphs.h"
#include "tools/make_fonts/legibility.h"
#include "tools/make_fonts/pixel_fit.h"
#include "tools/make_fonts/reader_choice.h"
#include "tools/make_fonts/stroke_search.h"

namespace {

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
    return replace_whole(path.c_str(), data, size) == SaveResult::saved;
}

// The figures of the fit, with the worst few named.
std::string report(const Legibility& l, const std::vector<int>& everyday, const std::string& chosen) {
    char head[256];
    std::snprintf(head, sizeof head,
                  "make-fonts: %d of %d syllables exact (%.1f%%); everyday (KS X 1001): %d of %d exact (%.1f%%), "
                  "worst %d px, %zu confusable\n",
                  l.exact, kSyllables, 100.0 * l.exact / kSyllables, l.everyday_exact, l.everyday,
                  100.0 * l.everyday_exact / l.everyday, l.worst, l.confused.size());
    std::vector<int> worst(everyday);
    std::stable_sort(worst.begin(), worst.end(), [&](int a, int b) { return l.error[a] > l.error[b]; });
    std::string line;
    for (size_t k = 0; k < worst.size() && k < 8 && l.error[worst[k]] > 0; ++k)
        line += " " + utf8_of(worst[k]) + " " + std::to_string(l.error[worst[k]]);
    std::string text = head;
    if (!line.empty()) text += "make-fonts: worst everyday (px):" + line + "\n";
    line.clear();
    for (size_t k = 0; k < l.confused.size() && k < 8; ++k)
        line += " " + utf8_of(l.confused[k].first) + ">" + utf8_of(l.confused[k].second);
    if (!line.empty()) text += "make-fonts: confusable (reads as):" + line + "\n";
    if (!chosen.empty()) text += "make-fonts: chosen by readings: " + chosen + "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string figures_path;
    if (argc >= 3 && std::string(argv[1]) == "--figures") {
        figures_path = argv[2];
        argc -= 2;
        argv += 2;
    }
    const bool read_mode = argc == 5 && std::string(argv[1]) == "--read";
    if (!read_mode && argc != 3 && argc != 5) {
        std::fprintf(stderr,
                     "usage: make-fonts [--figures FILE] UNIFONT_HEX OUTDIR [READINGS COUNTS]\n"
                     "       make-fonts --read UNIFONT_HEX READINGS COUNTS\n");
        return 2;
    }
    if (read_mode) ++argv;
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
    const std::vector<int> everyday = everyday_indices();
    if (everyday.size() != 2350) {
        std::fprintf(stderr, "make-fonts: the EUC-KR converter gave %zu syllables, not 2350\n", everyday.size());
        return 1;
    }
    std::vector<char> is_everyday(kSyllables, 0);
    for (int s : everyday) is_everyday[s] = 1;

    const FontProblem problem = font_problem(std::move(target));
    const LoneLetters lone = lone_letters(problem.target);
    std::vector<Bitmap> glyph = fit_pixels(problem, lone);
    improve_strokes(problem, lone, is_everyday, glyph);

    ReaderContext reader{problem, everyday, std::vector<long>(kSyllables, 1)};
    std::string chosen_text;
    if (read_mode || argc == 5) {
        Readings readings;
        const char* counts = read_mode ? argv[3] : argv[4];
        if (!read_weights(counts, reader.weight) || (!read_mode && !read_readings(argv[3], readings))) {
            std::fprintf(stderr, "make-fonts: cannot read %s%s%s\n", counts, read_mode ? "" : " or ",
                         read_mode ? "" : argv[3]);
            return 1;
        }
        const ChoiceResult chosen = choose_by_readings(reader, readings, read_mode, glyph);
        if (!chosen.ok) {
            std::fprintf(stderr, "make-fonts: tesseract with its Korean model (kor) did not run\n");
            return 1;
        }
        // Stale readings are something to act on, so they are said even in a build.
        if (chosen.missing)
            std::fprintf(stderr, "make-fonts: %d candidate shapes have no reading: run make-fonts --read again\n",
                         chosen.missing);
        chosen_text = chosen.chosen.empty() ? "nothing" : chosen.chosen;
        if (read_mode) {
            std::printf("make-fonts: chosen by readings: %s\n", chosen_text.c_str());
            if (!write_readings(out, readings)) {
                std::fprintf(stderr, "make-fonts: cannot write %s\n", out.c_str());
                return 1;
            }
            return 0;
        }
    }

    // Lay the glyphs out in the file's blocks; glyph number 0 of each set stays blank.
    static uint8_t hangul[11520] = {};
    auto put = [&](int offset, const Bitmap& b) { std::copy(b.begin(), b.end(), hangul + offset); };
    for (int set = 0; set < 8; ++set)
        for (int n = 1; n <= kInitials; ++n) put(640 * set + 32 * n, glyph[Glyphs::initial(set, n)]);
    for (int set = 0; set < 4; ++set)
        for (int n = 1; n <= kMedials; ++n) put(5120 + 704 * set + 32 * n, glyph[Glyphs::medial(set, n)]);
    for (int set = 0; set < 4; ++set)
        for (int n = 1; n <= kFinals; ++n) put(7936 + 896 * set + 32 * n, glyph[Glyphs::final(set, n)]);

    // Measure the fit through the editor's own composition.
    std::copy(hangul, hangul + 5120, HF1);
    std::copy(hangul + 5120, hangul + 7936, HF2);
    std::copy(hangul + 7936, hangul + 11520, HF3);
    std::vector<Bitmap> composed(kSyllables);
    for (int s = 0; s < kSyllables; ++s) {
        uint16_t code = johab_of_syllable(static_cast<char32_t>(0xAC00 + s));
        compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
        std::copy(han_bitmap, han_bitmap + 32, composed[s].begin());
    }
    const std::string figures = report(measure(composed, problem.target, everyday), everyday, chosen_text);
    if (figures_path.empty()) {
        std::fputs(figures.c_str(), stdout);
    } else if (!write_file(figures_path, reinterpret_cast<const uint8_t*>(figures.data()), figures.size())) {
        std::fprintf(stderr, "make-fonts: cannot write %s\n", figures_path.c_str());
        return 1;
    }

    if (!write_file(out + "/HANGUL.FNT", hangul, sizeof hangul) ||
        !write_file(out + "/ENGLISH.FNT", english, sizeof english)) {
        std::fprintf(stderr, "make-fonts: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
