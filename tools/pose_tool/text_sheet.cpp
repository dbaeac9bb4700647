// pose-tool text-sheet [FOLDER] -o PREFIX [--unifont FILE.hex] [--ocr]
//
// Draws every Korean text of the program and a spread of syllables with the
// editor's own text routines and fonts, three times enlarged, into
// PREFIX-1.png, PREFIX-2.png and so on: a sheet to look at after changing the
// font maker. The palette is its own (grey background, three colour ramps).
// Then the 2,350 everyday syllables (KS X 1001), each as composed beside
// Unifont's own, into PREFIX-everyday-1.png ...; those not drawn exactly
// again into PREFIX-everyday-off.png. A composed syllable on yellow is
// off, on red it is as near or nearer to another syllable's Unifont glyph.
// With --ocr, tesseract reads both drawings (pose-tool legibility) and a
// syllable not drawn exactly that is read right less often in ours than in
// Unifont's is on blue, and all of those again in PREFIX-everyday-ocr.png.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "editor/menu_entries.h"
#include "platform/png.h"
#include "text/everyday_syllables.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/ocr.h"
#include "text/unifont_hex.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/opening.h"
#include "tools/pose_tool/picture.h"
#include "tools/pose_tool/readings.h"

namespace {
uint8_t page[PAGE_BYTES];
bool write_failed = false;  // a sheet that could not be written; the others still are

void write_sheet(const std::string& path, int width, int height, const uint8_t* pixels, const uint8_t* palette) {
    std::vector<uint8_t> png;
    if (!encode_png_indexed(width, height, pixels, palette, png) || !write_whole("text-sheet", path, png))
        write_failed = true;
}

void save(const std::string& path) {
    uint8_t palette[768] = {};
    for (int k = 0; k < 16; ++k) {
        uint8_t* a = palette + 3 * (16 + k);
        a[0] = 255, a[1] = static_cast<uint8_t>(255 - 8 * k), a[2] = static_cast<uint8_t>(120 - 6 * k);
        uint8_t* b = palette + 3 * (32 + k);
        b[0] = static_cast<uint8_t>(230 - 8 * k), b[1] = 230, b[2] = 255;
        uint8_t* c = palette + 3 * (48 + k);
        c[0] = static_cast<uint8_t>(160 + 6 * k), c[1] = 255, c[2] = static_cast<uint8_t>(160 - 6 * k);
    }
    palette[3 * 8] = palette[3 * 8 + 1] = palette[3 * 8 + 2] = 96;
    constexpr int ENLARGED = 3, W = ENLARGED * PAGE_WIDTH, H = ENLARGED * PAGE_HEIGHT;
    std::vector<uint8_t> big(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) big[y * W + x] = page[(y / ENLARGED) * PAGE_WIDTH + x / ENLARGED];
    write_sheet(path, W, H, big.data(), palette);
}

void clear() {
    for (auto& b : page) b = 8;
}

using Glyph = SyllableGlyph;

int apart(const Glyph& a, const Glyph& b) {
    int d = 0;
    for (int j = 0; j < 32; ++j) d += __builtin_popcount(a[j] ^ b[j]);
    return d;
}

// A grid of pairs, ours then Unifont's, 16 pairs to a row, 20 rows, three
// times enlarged. Colours: 0 page, 1 cell, 2 off, 3 confusable, 4 our ink, 5 Unifont's ink,
// 6 read less often than Unifont's by the OCR.
constexpr int kPairsPerRow = 16, kRows = 20, kPairWidth = 37, kRowHeight = 20, kScale = 3;

struct Pair {
    Glyph ours, theirs;
    int state;  // 1 exact, 2 off, 3 confusable, 6 read less often than Unifont's
};

void save_grid(const std::string& path, const std::vector<Pair>& pairs) {
    const int w = kPairsPerRow * kPairWidth + 4, h = kRows * kRowHeight + 4;
    std::vector<uint8_t> small(w * h, 0);
    auto draw = [&](int x0, int y0, const Glyph& g, int ink, int paper) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                small[(y0 + y) * w + x0 + x] = (g[2 * y + x / 8] & (0x80 >> (x % 8))) ? ink : paper;
    };
    for (size_t k = 0; k < pairs.size(); ++k) {
        int x0 = 4 + static_cast<int>(k % kPairsPerRow) * kPairWidth,
            y0 = 4 + static_cast<int>(k / kPairsPerRow) * kRowHeight;
        draw(x0, y0, pairs[k].ours, 4, pairs[k].state);
        draw(x0 + 17, y0, pairs[k].theirs, 5, 1);
    }
    std::vector<uint8_t> big(w * kScale * h * kScale);
    for (int y = 0; y < h * kScale; ++y)
        for (int x = 0; x < w * kScale; ++x) big[y * w * kScale + x] = small[(y / kScale) * w + x / kScale];
    uint8_t palette[768] = {};
    const uint8_t colours[7][3] = {{150, 150, 150}, {255, 255, 255}, {255, 236, 140}, {255, 150, 150},
                                   {0, 0, 0},       {20, 40, 160},   {150, 220, 255}};
    std::memcpy(palette, colours, sizeof colours);
    write_sheet(path, w * kScale, h * kScale, big.data(), palette);
}

// `misread`: the syllables the OCR reads right less often in ours than in
// Unifont's; those not drawn exactly are marked in every sheet and gathered
// into PREFIX-everyday-ocr.png.
void everyday_sheets(const std::string& prefix, const std::map<char32_t, Glyph>& unifont,
                     const std::vector<char32_t>* misread) {
    std::vector<Pair> all, off, worse;
    for (char32_t c : everyday_syllables()) {
        auto it = unifont.find(c);
        if (it == unifont.end()) continue;
        uint16_t code = johab_of_syllable(c);
        compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
        Pair p;
        std::memcpy(p.ours.data(), han_bitmap, 32);
        p.theirs = it->second;
        int own = apart(p.ours, p.theirs);
        p.state = own == 0 ? 1 : 2;
        for (auto& [other, g] : unifont)
            if (own > 0 && other != c && apart(p.ours, g) <= own) {
                p.state = 3;
                break;
            }
        // An exact drawing that reads worse owes it to its neighbours in the line, not to the font.
        if (misread && own > 0 && std::find(misread->begin(), misread->end(), c) != misread->end()) {
            p.state = 6;
            worse.push_back(p);
        }
        all.push_back(p);
        if (own > 0) off.push_back(p);
    }
    const size_t per_sheet = kPairsPerRow * kRows;
    for (size_t n = 0; n < all.size(); n += per_sheet)
        save_grid(prefix + "-everyday-" + std::to_string(n / per_sheet + 1) + ".png",
                  std::vector<Pair>(all.begin() + n, all.begin() + std::min(all.size(), n + per_sheet)));
    off.resize(std::min(off.size(), per_sheet));
    save_grid(prefix + "-everyday-off.png", off);
    if (!misread) return;
    worse.resize(std::min(worse.size(), per_sheet));
    save_grid(prefix + "-everyday-ocr.png", worse);
}

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool text-sheet [FOLDER] -o PREFIX [--unifont FILE.hex] [--ocr]\n\n"
                 "Draws every Korean text of the editor and a spread of syllables with its own\n"
                 "text routines and the fonts HANGUL.FNT and ENGLISH.FNT of FOLDER (default the\n"
                 "current folder), three times enlarged, into PREFIX-1.png, PREFIX-2.png ...;\n"
                 "then the 2,350 everyday syllables, each as composed beside Unifont's glyph\n"
                 "(FILE.hex, default /usr/share/unifont/unifont.hex), into\n"
                 "PREFIX-everyday-1.png ... and the ones not drawn exactly into\n"
                 "PREFIX-everyday-off.png: on yellow when off, on red when as near or nearer\n"
                 "to another syllable's Unifont glyph. With --ocr, Debian's tesseract (model\n"
                 "kor) reads both, as pose-tool legibility does (about a minute): syllables\n"
                 "not drawn exactly that it reads right less often in ours than in Unifont's\n"
                 "are on blue, and all of them again in PREFIX-everyday-ocr.png.\n");
}

}  // namespace

int cmd_text_sheet(int argc, char** argv) {
    const char* sub = "text-sheet";
    // --ocr takes no value, unlike every option parse_args knows, so it is taken out first.
    bool with_ocr = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (i >= 2 && std::strcmp(argv[i], "--ocr") == 0)
            with_ocr = true;
        else
            rest.push_back(argv[i]);
    const Opening o = open_subcommand(static_cast<int>(rest.size()), rest.data(),
                                      {.subcommand = sub,
                                       .usage = usage,
                                       .wants = "wants at most one folder and -o PREFIX",
                                       .optional_folder_or_library = true,
                                       .no_library = true,
                                       .output_is_file = false,
                                       .view = false,
                                       .palette = false,
                                       .fonts = true},
                                      {"-o", "--unifont"});
    if (o.over()) return o.status;
    const std::string prefix = o.args.get("-o");
    const std::string hex = o.args.get("--unifont", "/usr/share/unifont/unifont.hex");
    const auto unifont = unifont_syllables(hex.c_str());
    if (unifont.size() != 11172) return report(EXIT_PROBLEM, sub, "%s does not hold the 11172 syllables", hex.c_str());
    scrn1 = page;

    // One text per row, seven rows to a sheet.
    const std::vector<const char*> texts(std::begin(kProgramTexts), std::end(kProgramTexts));
    int sheet = 1;
    for (size_t n = 0; n < texts.size(); n += 7, ++sheet) {
        clear();
        for (size_t k = n; k < n + 7 && k < texts.size(); ++k)
            houttextxy(4, static_cast<int16_t>(4 + 28 * (k - n)), texts[k], 32 + 16 * (k % 2));
        save(prefix + "-" + std::to_string(sheet) + ".png");
    }

    // Every initial with a spread of vowels and finals; then lone letters.
    clear();
    char line[2 * 19 + 1];
    for (int r = 0; r < 10; ++r) {
        int n = 0;
        for (int i = 0; i < 19; ++i) {
            int m = (i * 5 + r * 7) % 21, f = (r * 11 + i * 3) % 28;
            if (r == 8) f = 0;
            unsigned code = johab_of_syllable(static_cast<char32_t>(0xAC00 + (i * 21 + m) * 28 + f));
            line[n++] = static_cast<char>(code >> 8);
            line[n++] = static_cast<char>(code & 0xFF);
        }
        line[n] = 0;
        houttextxy(4, static_cast<int16_t>(2 + 18 * r), line, r % 2 ? 32 : 16);
    }
    // Lone consonants: the initial with the medial and final fill codes.
    for (int i = 0; i < 19; ++i) {
        line[2 * i] = static_cast<char>(0x80 | ((i + 2) << 2));
        line[2 * i + 1] = 0x41;
    }
    line[38] = 0;
    houttextxy(4, 182, line, 48);
    save(prefix + "-" + std::to_string(sheet++) + ".png");
    // The title as the editor shows it, and lone vowels: the initial fill
    // code with each medial, eleven and ten to a row.
    clear();
    houttextxy(3, 3, "000 : default", 16);
    const uint8_t* medial_code = johab_detail::medial_code;
    for (int m = 0; m < 21; ++m) {
        line[2 * (m % 11)] = static_cast<char>(0x84 | (medial_code[m] >> 3));
        line[2 * (m % 11) + 1] = static_cast<char>(((medial_code[m] & 7) << 5) | 1);
        line[2 * (m % 11) + 2] = 0;
        if (m == 10 || m == 20) houttextxy(4, static_cast<int16_t>(m == 10 ? 30 : 56), line, 48);
    }
    save(prefix + "-" + std::to_string(sheet) + ".png");
    std::vector<char32_t> misread;
    if (with_ocr) {
        if (!ocr::available())
            return report(EXIT_PROBLEM, sub, "tesseract with its Korean model (kor) is not installed");
        const auto read = read_side_by_side(everyday_syllables(), unifont);
        if (!read) return report(EXIT_PROBLEM, sub, "tesseract failed");
        for (size_t k = 0; k < read->syllables.size(); ++k)
            if (__builtin_popcount(read->ours[k]) < __builtin_popcount(read->unifont[k]))
                misread.push_back(read->syllables[k]);
    }
    everyday_sheets(prefix, unifont, with_ocr ? &misread : nullptr);
    scrn1 = nullptr;
    return write_failed ? EXIT_PROBLEM : 0;
}
