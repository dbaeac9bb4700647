// pose-tool legibility [FOLDER] [--unifont FILE.hex] [--only SYLLABLES] [-o FILE.tsv]
//
// The legibility check of HANGUL.FNT: Debian's tesseract OCR (model kor)
// reads the everyday syllables drawn with the folder's fonts and with
// Unifont, the same way, in the eight renderings of text/ocr.h, and the
// readings are counted by syllable group. The full run takes about a minute.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "text/everyday_syllables.h"
#include "text/ocr.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/picture.h"
#include "tools/pose_tool/readings.h"

namespace {

// This three-byte form covers U+0800 to U+FFFF, so it holds for the Hangul syllables but not for
// ASCII or code points past U+FFFF. U+AC00 gives the bytes EA B0 80.
std::string utf8(char32_t c) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

// The groups where the layout forces a compromise, then the rest.
int group_of(char32_t c) {
    // Hangul syllables are laid out as initial, then vowel, then final, with 21 vowels of 28
    // finals each. The vowel is counted from 1 here, while a final of 0 means there is none.
    // U+AD00 has s = 256, so m = 9 + 1 = 10 and f = 256 - 252 = 4, which lands in group 1.
    const unsigned s = c - 0xAC00, m = (s / 28) % 21 + 1, f = s % 28;
    if (f && (m == 15 || m == 16 || m == 17)) return 0;
    if (f && (m == 10 || m == 11 || m == 12 || m == 20)) return 1;
    if (f == 4 && (m == 14 || m == 18)) return 2;
    return 3;
}
// Indexed by the result of group_of, so the order here and the numbers returned there must change
// together.
const char* const kGroupNames[] = {"ㅝ ㅞ ㅟ with a final", "ㅘ ㅙ ㅚ ㅢ with a final", "ㅜ ㅠ before ㄴ",
                                   "the others"};

// One row of the report: how many syllables fell into it and how many of their renderings were
// read right, summed for both fonts.
struct Tally {
    int syllables = 0, ours = 0, unifont = 0;
};

// The ratio falls back to 0 when nothing of Unifont's was read, which also covers a row left empty
// by a short --only list.
void print(const char* name, const Tally& t) {
    std::printf("  %-28s %5d %7d %8d %7.3f\n", name, t.syllables, t.ours, t.unifont,
                t.unifont ? double(t.ours) / t.unifont : 0.0);
}

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool legibility [FOLDER] [--unifont FILE.hex] [--only SYLLABLES] [-o FILE.tsv]\n\n"
                 "Reads the 2,350 everyday syllables (or the SYLLABLES given) drawn with the\n"
                 "fonts of FOLDER (default the current folder) and with Unifont (FILE.hex,\n"
                 "default /usr/share/unifont/unifont.hex) with tesseract's Korean model, alone\n"
                 "at 2x, 4x and 6x and in lines of ten with and without gaps, and counts the\n"
                 "renderings read right, by group and overall, ours beside Unifont's. -o writes\n"
                 "one line per syllable: syllable, ours, Unifont's, and the two masks.\n");
}

}  // namespace

int cmd_legibility(int argc, char** argv) {
    const char* sub = "legibility";
    const Args args = parse_args(argc, argv, {"-o", "--unifont", "--only"});
    if (args.help) return usage(stdout), 0;
    if (!args.error.empty() || args.positional.size() > 1) {
        report(EXIT_USAGE, sub, "%s", args.error.empty() ? "wants at most one folder" : args.error.c_str());
        return usage(stderr), EXIT_USAGE;
    }
    std::vector<char32_t> syllables;
    if (args.has("--only")) {
        // Other characters, such as spaces or commas between the syllables, are dropped without a
        // message. A syllable given twice stays twice and is counted twice.
        for (char32_t c : ocr::from_utf8(args.get("--only")))
            if (c >= 0xAC00 && c <= 0xD7A3) syllables.push_back(c);
        if (syllables.empty()) return report(EXIT_USAGE, sub, "--only names no Hangul syllable");
    } else {
        // The fixed size of this set doubles as the test that the conversion behind it worked.
        syllables = everyday_syllables();
        if (syllables.size() != 2350) return report(EXIT_PROBLEM, sub, "glibc's EUC-KR converter is missing");
    }
    const std::string hex = args.get("--unifont", "/usr/share/unifont/unifont.hex");
    const auto unifont = unifont_syllables(hex.c_str());
    // The full block, 19 x 21 x 28 = 11172 syllables, is required even when --only asks for a few,
    // so the lookups by syllable below do not depend on which ones were chosen.
    if (unifont.size() != 11172) return report(EXIT_PROBLEM, sub, "%s does not hold the 11172 syllables", hex.c_str());
    if (!open_fonts(sub, args.positional.empty() ? "." : args.positional[0])) return EXIT_PROBLEM;
    if (!ocr::available()) return report(EXIT_PROBLEM, sub, "tesseract with its Korean model (kor) is not installed");

    const auto read = read_side_by_side(syllables, unifont);
    if (!read) return report(EXIT_PROBLEM, sub, "tesseract failed");
    Tally group[4], all, off;
    std::string fewer;
    int fewer_count = 0;
    for (size_t k = 0; k < syllables.size(); ++k) {
        // The readings are bit masks with one bit per rendering, so the number of set bits is the
        // number read right.
        const int ours = __builtin_popcount(read->ours[k]), theirs = __builtin_popcount(read->unifont[k]);
        // Compares the glyph composed from the folder's fonts with Unifont's own. The syllables
        // that differ get a row of their own.
        const bool exact = composed_syllable(syllables[k]) == unifont.at(syllables[k]);
        // The four group rows add up to the "all" row, while the "not drawn exactly" row overlaps
        // them and must not be added in.
        for (Tally* t : {&group[group_of(syllables[k])], &all, exact ? nullptr : &off})
            if (t) ++t->syllables, t->ours += ours, t->unifont += theirs;
        // The counter keeps running after the list stops at 60 entries, so with 75 such syllables
        // the line says 75, shows the first 60 and ends in dots.
        if (ours < theirs && ++fewer_count <= 60)
            fewer += " " + utf8(syllables[k]) + std::to_string(ours) + "/" + std::to_string(theirs);
    }
    std::printf("renderings read right of %d per syllable (tesseract, model kor):\n", ocr::kRenderings);
    std::printf("  %-28s %5s %7s %8s %7s\n", "", "count", "ours", "Unifont", "ratio");
    for (int g = 0; g < 4; ++g) print(kGroupNames[g], group[g]);
    print("not drawn exactly", off);
    print("all", all);
    std::printf("read less often in ours (%d, ours/Unifont):%s%s\n", fewer_count, fewer.c_str(),
                fewer_count > 60 ? " ..." : "");
    if (args.has("-o")) {
        std::ofstream out(args.get("-o"));
        for (size_t k = 0; k < syllables.size(); ++k)
            out << utf8(syllables[k]) << '\t' << __builtin_popcount(read->ours[k]) << '\t'
                << __builtin_popcount(read->unifont[k]) << '\t' << int(read->ours[k]) << '\t' << int(read->unifont[k])
                << '\n';
        // Closing first flushes the buffer, so a full disk shows up in fail() as well as a file
        // that could not be opened.
        out.close();
        if (out.fail()) return report(EXIT_PROBLEM, sub, "cannot write %s", args.get("-o").c_str());
    }
    return 0;
}
