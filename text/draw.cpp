// Text drawing: Johab strings in a vertical colour gradient with a one-pixel
// outline, onto the page or straight onto the visible screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "display/320x200.h"
#include "text/hangul.h"

uint8_t han_bitmap[32], eng_bitmap[16];

namespace {

// One glyph byte's eight pixels as a mask in page order: byte j of the word
// is 0xFF where bit 0x80 >> j is set.
constexpr std::array<uint64_t, 256> pixel_mask = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int j = 0; j < 8; ++j)
            if (b & (0x80 >> j))
                t[b] |= uint64_t{0xFF} << (8 * (std::endian::native == std::endian::little ? j : 7 - j));
    return t;
}();

// Eight pixels of a row at once: the ink in its colour, the outline in
// colour 0, the others as they were. Ink and outline never share a pixel, so
// the order the plain routine draws them in does not matter.
inline void put_eight(uint8_t* at, uint8_t ink, uint8_t outline, uint8_t colour) {
    const uint64_t ink_mask = pixel_mask[ink], touched = ink_mask | pixel_mask[outline];
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    word = (word & ~touched) | (ink_mask & (uint64_t{0x0101010101010101} * colour));
    std::memcpy(at, &word, sizeof word);
}

// The columns from..to-1 of the eight starting at column left of the row,
// for a byte the frame's edge cuts.
inline void put_part(uint8_t* row, int left, uint8_t ink, uint8_t outline, uint8_t colour, int from, int to) {
    for (int c = from; c < to; ++c) {
        const int bit = 0x80 >> c;
        if (ink & bit)
            row[left + c] = colour;
        else if (outline & bit)
            row[left + c] = 0;
    }
}

// One character cell: ink in colour + row, then the outline in colour 0;
// the bitmap is left holding the outline. Text may run past the frame (a long
// typed line): which rows and which columns of each glyph byte are on it is
// decided once per cell, not per pixel.
void draw_cell(uint8_t* target, int x, int y, uint8_t* bitmap, int bytes_per_row, int colour) {
    const int length = 16 * bytes_per_row;
    uint8_t ink[32];
    std::memcpy(ink, bitmap, static_cast<size_t>(length));
    outline_img(bitmap, length);
    const int first_row = std::max(0, -y), end_row = std::min(16, PAGE_HEIGHT - y);
    for (int b = 0; b < bytes_per_row; ++b) {
        const int left = x + 8 * b;
        const int from = std::clamp(-left, 0, 8), to = std::clamp(PAGE_WIDTH - left, 0, 8);
        if (from >= to) continue;
        for (int k = first_row; k < end_row; ++k) {
            uint8_t* const row = target + (y + k) * PAGE_WIDTH;
            const uint8_t i = ink[k * bytes_per_row + b], o = bitmap[k * bytes_per_row + b];
            const auto c = static_cast<uint8_t>(colour + k);
            if (from == 0 && to == 8)
                put_eight(row + left, i, o, c);
            else
                put_part(row, left, i, o, c, from, to);
        }
    }
}

void text_walk(uint8_t* target, int16_t x, int16_t y, const char* text, int colour) {
    if (!target || !text || text[0] == 0) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int X = x;
    const size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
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

// Bitmaps of any width are rare and small: each pixel is clipped on its own.
inline void plot(uint8_t* target, int x, int y, int colour) {
    if (x < 0 || x >= PAGE_WIDTH || y < 0 || y >= PAGE_HEIGHT) return;
    target[y * PAGE_WIDTH + x] = static_cast<uint8_t>(colour);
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
