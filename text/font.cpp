// The two bitmap fonts and the composition of Johab syllables from them.
#include <cstdio>
#include <cstring>

#include "display/320x200.h"
#include "platform/read_file.h"
#include "text/hangul.h"

uint8_t HF1[5120], HF2[2816], HF3[3584], EF[4096];

namespace hangul {

// Johab letter code (5 bits) to glyph number; fill and unassigned codes give 0.
const uint8_t table[3][32] = {
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 0, 0},
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 0},
};

// Set of the medial glyph by initial number; row 1 when the syllable has a final.
const uint8_t fsttable[2][20] = {
    {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3},
};

// By medial number: set of the final glyph; set of the initial glyph without
// a final; set of the initial glyph with a final.
const uint8_t midtable[3][22] = {
    {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
    {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5},
};

}  // namespace hangul

namespace {
// Reads exactly `size` bytes when the file has them; a short file leaves the
// rest of the buffer zero rather than whatever an earlier load put there.
void read_block(FILE* file, uint8_t* buffer, size_t size) {
    std::memset(buffer, 0, size);
    size_t got = std::fread(buffer, 1, size, file);
    (void)got;
}

void or_glyph(const uint8_t* glyph) {
    for (int j = 0; j < 32; ++j) han_bitmap[j] |= glyph[j];
}
}  // namespace

void read_font() {
    FILE* file = open_for_reading("HANGUL.FNT");
    if (!file) output_message("font loading error!");
    read_block(file, HF1, sizeof HF1);
    read_block(file, HF2, sizeof HF2);
    read_block(file, HF3, sizeof HF3);
    std::fclose(file);

    file = open_for_reading("ENGLISH.FNT");
    if (!file) output_message("font loading error!");
    read_block(file, EF, sizeof EF);
    std::fclose(file);
}

void compose_syllable(uint8_t b1, uint8_t b2) {
    std::memset(han_bitmap, 0, sizeof han_bitmap);
    using namespace hangul;
    unsigned initial = table[0][(b1 & 0x7C) >> 2];
    unsigned medial = table[1][((b1 & 0x03) << 3) | (b2 >> 5)];
    unsigned final = table[2][b2 & 0x1F];

    unsigned initial_set, medial_set;
    if (final == 0) {
        initial_set = midtable[1][medial];
        medial_set = fsttable[0][initial];
    } else {
        initial_set = midtable[2][medial];
        medial_set = fsttable[1][initial];
    }
    unsigned final_set = midtable[0][medial];

    if (initial != 0) or_glyph(HF1 + 640 * initial_set + 32 * initial);
    if (medial != 0) or_glyph(HF2 + 704 * medial_set + 32 * medial);
    if (final != 0) or_glyph(HF3 + 896 * final_set + 32 * final);
}
