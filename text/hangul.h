// Bitmap fonts, Johab syllable composition and text drawing.
#pragma once
#include <cstdint>

extern uint8_t HF1[5120], HF2[2816], HF3[3584], EF[4096];
// The Johab composition tables, under their short traditional names; the
// namespace keeps such generic names out of everybody else's way.
namespace hangul {
extern const uint8_t table[3][32];     // letter code to glyph number, by letter kind
extern const uint8_t fsttable[2][20];  // by initial: set of the medial glyph
extern const uint8_t midtable[3][22];  // by medial: sets of the final and initial glyphs
}  // namespace hangul
extern uint8_t han_bitmap[32], eng_bitmap[16];

void read_font();
// Composes the syllable of the two bytes into han_bitmap.
void compose_syllable(uint8_t b1, uint8_t b2);

void houttextxy(int16_t x, int16_t y, const char* text, int colour);
void houttextxy2(int16_t x, int16_t y, const char* text, int colour);
void outline_img(uint8_t* bitmap, int length);
void put_font(int16_t x, int16_t y, const uint8_t* bitmap, int width, int colour, int fixed_colour);
void put_font2(int16_t x, int16_t y, const uint8_t* bitmap, int width, int colour, int fixed_colour);
void or_img(const uint8_t* source, uint8_t* destination, int length);
