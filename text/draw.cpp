// Text drawing: Johab strings in a vertical colour gradient with a one-pixel
// outline, onto the page or straight onto the visible screen.
#include <cstring>

#include "display/320x200.h"
#include "text/hangul.h"

uint8_t han_bitmap[32], eng_bitmap[16];

namespace {
constexpr int frame_width = 320, frame_height = 200;

// Text may run past the frame (a long typed line), so every pixel is clipped.
inline void plot(uint8_t* target, int x, int y, int colour) {
    if (x < 0 || x >= frame_width || y < 0 || y >= frame_height) return;
    target[y * frame_width + x] = static_cast<uint8_t>(colour);
}

// One character cell: ink in c + row, then the outline in colour 0.
void draw_cell(uint8_t* target, int x, int y, uint8_t* bitmap, int bytes_per_row, int colour) {
    const int length = 16 * bytes_per_row;
    for (int k = 0; k < 16; ++k)
        for (int column = 0; column < 8 * bytes_per_row; ++column)
            if (bitmap[k * bytes_per_row + column / 8] & (0x80 >> (column % 8)))
                plot(target, x + column, y + k, colour + k);
    outline_img(bitmap, length);
    for (int k = 0; k < 16; ++k)
        for (int column = 0; column < 8 * bytes_per_row; ++column)
            if (bitmap[k * bytes_per_row + column / 8] & (0x80 >> (column % 8))) plot(target, x + column, y + k, 0);
}

void text_walk(uint8_t* target, int16_t x, int16_t y, const char* text, int colour) {
    if (!target || !text || text[0] == 0) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int X = x;
    size_t i = 0;
    while (i < std::strlen(text)) {
        std::memset(han_bitmap, 0, sizeof han_bitmap);
        std::memset(eng_bitmap, 0, sizeof eng_bitmap);
        if (bytes[i] >= 0x80) {
            // A lead byte at the very end pairs with the terminating zero.
            uint8_t first = bytes[i];
            ++i;
            compose_syllable(first, bytes[i]);
            draw_cell(target, X, y, han_bitmap, 2, colour);
            X += 16;
        } else {
            std::memcpy(eng_bitmap, EF + 16 * bytes[i], 16);
            draw_cell(target, X, y, eng_bitmap, 1, colour);
            X += 8;
        }
        ++i;
    }
}

void blit(uint8_t* target, int16_t x, int16_t y, const uint8_t* bitmap, int width, int colour, int fixed_colour) {
    if (!target || !bitmap || width <= 0) return;
    int bit = 0;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < width; ++column, ++bit)
            if (bitmap[bit / 8] & (0x80 >> (bit % 8))) plot(target, x + column, y + row, colour);
        if (!fixed_colour) ++colour;
    }
}
}  // namespace

void houttextxy(int16_t x, int16_t y, const char* text, int colour) { text_walk(scrn1, x, y, text, colour); }

void houttextxy2(int16_t x, int16_t y, const char* text, int colour) { text_walk(screen, x, y, text, colour); }

void outline_img(uint8_t* bitmap, int length) {
    if (length != 16 && length != 32) return;
    const int row = length / 16;
    uint8_t spread[32];
    std::memcpy(spread, bitmap, length);
    // Shifts stay inside each byte, so the two halves of a syllable row do
    // not outline each other.
    for (int j = 0; j < length; ++j)
        spread[j] |= static_cast<uint8_t>(bitmap[j] >> 1) | static_cast<uint8_t>(bitmap[j] << 1);
    for (int j = 0; j + row < length; ++j) {
        spread[j + row] |= bitmap[j];
        spread[j] |= bitmap[j + row];
    }
    for (int j = 0; j < length; ++j) bitmap[j] = spread[j] ^ bitmap[j];
}

void put_font(int16_t x, int16_t y, const uint8_t* bitmap, int width, int colour, int fixed_colour) {
    blit(scrn1, x, y, bitmap, width, colour, fixed_colour);
}

void put_font2(int16_t x, int16_t y, const uint8_t* bitmap, int width, int colour, int fixed_colour) {
    blit(screen, x, y, bitmap, width, colour, fixed_colour);
}

void or_img(const uint8_t* source, uint8_t* destination, int length) {
    for (int j = 0; j < length; ++j) destination[j] |= source[j];
}
