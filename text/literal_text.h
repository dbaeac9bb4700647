// Text drawn the plain way: every bit of a cell tested, every pixel clipped on
// its own. It is the picture the text routine must match to the pixel (and
// the glyph bitmaps it must leave behind) and the yardstick its speed is
// measured against; the editor never calls it.
#pragma once
#include <cstdint>
#include <cstring>

#include "display/320x200.h"
#include "text/hangul.h"

namespace literal_text_detail {
inline void plot(uint8_t* target, int x, int y, int colour) {
    if (x < 0 || x >= PAGE_WIDTH || y < 0 || y >= PAGE_HEIGHT) return;
    target[y * PAGE_WIDTH + x] = static_cast<uint8_t>(colour);
}

inline void cell(uint8_t* target, int x, int y, uint8_t* bitmap, int bytes_per_row, int colour) {
    for (int k = 0; k < 16; ++k)
        for (int column = 0; column < 8 * bytes_per_row; ++column)
            if (bitmap[k * bytes_per_row + column / 8] & (0x80 >> (column % 8)))
                plot(target, x + column, y + k, colour + k);
    outline_img(bitmap, 16 * bytes_per_row);
    for (int k = 0; k < 16; ++k)
        for (int column = 0; column < 8 * bytes_per_row; ++column)
            if (bitmap[k * bytes_per_row + column / 8] & (0x80 >> (column % 8))) plot(target, x + column, y + k, 0);
}
}  // namespace literal_text_detail

inline void literal_text(uint8_t* target, int16_t x, int16_t y, const char* text, int colour) {
    if (!target || !text || text[0] == 0) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int X = x;
    size_t i = 0;
    while (i < std::strlen(text)) {
        std::memset(han_bitmap, 0, sizeof han_bitmap);
        std::memset(eng_bitmap, 0, sizeof eng_bitmap);
        if (bytes[i] >= 0x80) {
            uint8_t first = bytes[i];
            ++i;
            compose_syllable(first, bytes[i]);
            literal_text_detail::cell(target, X, y, han_bitmap, 2, colour);
            X += 16;
        } else {
            std::memcpy(eng_bitmap, EF + 16 * bytes[i], 16);
            literal_text_detail::cell(target, X, y, eng_bitmap, 1, colour);
            X += 8;
        }
        ++i;
    }
}
