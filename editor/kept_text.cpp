// Texts and drawings are drawn twice the first time, onto two scratch pages
// of different colours: the pixels that come out the same are the ones they
// write (they only set pixels, whatever was there), and those are kept with
// their values, in the smallest box that holds them. Later frames write those
// pixels again.
#include "editor/kept_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "display/masked.h"
#include "text/hangul.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200, CELL_HEIGHT = 16;
constexpr size_t MOST_KEPT = 64;

// What was drawn: a text at x, y in a colour, or a drawing with its two numbers.
struct Key {
    void (*drawing)(int, int);  // null for a text
    int a, b, colour;           // a text's x and y, or the drawing's numbers
    std::string text;
    bool operator==(const Key&) const = default;
};

struct Kept {
    Key key;
    int left, top, columns, rows;  // the written box, cut to the page
    std::vector<uint8_t> written, value;
    // The glyph bitmaps as the drawing leaves them, where it writes them (mask 0xFF).
    uint8_t han[sizeof han_bitmap], han_written[sizeof han_bitmap];
    uint8_t eng[sizeof eng_bitmap], eng_written[sizeof eng_bitmap];
};

std::vector<Kept> kept;
size_t next_victim = 0;
std::vector<uint8_t> fonts_kept_with;

struct Font {
    const uint8_t* data;
    size_t size;
};
const Font fonts[] = {{HF1, sizeof HF1}, {HF2, sizeof HF2}, {HF3, sizeof HF3}, {EF, sizeof EF}};

std::vector<uint8_t> fonts_now() {
    std::vector<uint8_t> f;
    for (const Font& font : fonts) f.insert(f.end(), font.data, font.data + font.size);
    return f;
}

bool same_fonts() {
    const uint8_t* p = fonts_kept_with.data();
    for (const Font& font : fonts) {
        if (std::memcmp(p, font.data, font.size) != 0) return false;
        p += font.size;
    }
    return true;
}

// Columns the text's cells cover, walked as the text routine walks it.
int text_width(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    int width = 0;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] >= 0x80) {
            ++i;
            width += 16;
        } else {
            width += 8;
        }
    }
    return width;
}

void draw(const Key& key) {
    if (key.drawing != nullptr)
        key.drawing(key.a, key.b);
    else
        houttextxy(static_cast<int16_t>(key.a), static_cast<int16_t>(key.b), key.text.c_str(), key.colour);
}

// The box a text's cells cover, cut to the page; a drawing may write anywhere.
void draw_box(const Key& key, int& left, int& top, int& right, int& bottom) {
    left = top = 0;
    right = WIDTH;
    bottom = HEIGHT;
    if (key.drawing != nullptr) return;
    left = std::max(key.a, 0);
    top = std::max(key.b, 0);
    right = std::max(left, std::min(key.a + text_width(key.text.c_str()), WIDTH));
    bottom = std::max(top, std::min(key.b + CELL_HEIGHT, HEIGHT));
}

Kept record(const Key& key) {
    Kept k{key, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}};
    int left, top, right, bottom;
    draw_box(key, left, top, right, bottom);
    static std::vector<uint8_t> dark(WIDTH * HEIGHT), light(WIDTH * HEIGHT);
    uint8_t* page = scrn1;
    uint8_t han_was[sizeof han_bitmap], eng_was[sizeof eng_bitmap], han_dark[sizeof han_bitmap],
        eng_dark[sizeof eng_bitmap];
    std::memcpy(han_was, han_bitmap, sizeof han_bitmap);
    std::memcpy(eng_was, eng_bitmap, sizeof eng_bitmap);
    // The glyph bitmaps are told apart the same way.
    for (auto [scratch, fill] : {std::pair<std::vector<uint8_t>*, uint8_t>{&dark, 0x00}, {&light, 0xFF}}) {
        for (int r = top; r < bottom; ++r)
            std::memset(scratch->data() + r * WIDTH + left, fill, static_cast<size_t>(right - left));
        std::memset(han_bitmap, fill, sizeof han_bitmap);
        std::memset(eng_bitmap, fill, sizeof eng_bitmap);
        scrn1 = scratch->data();
        draw(key);
        if (fill == 0x00) {
            std::memcpy(han_dark, han_bitmap, sizeof han_bitmap);
            std::memcpy(eng_dark, eng_bitmap, sizeof eng_bitmap);
        }
    }
    scrn1 = page;
    for (size_t i = 0; i < sizeof han_bitmap; ++i) {
        k.han_written[i] = han_dark[i] == han_bitmap[i] ? 0xFF : 0x00;
        k.han[i] = han_dark[i] & k.han_written[i];
    }
    for (size_t i = 0; i < sizeof eng_bitmap; ++i) {
        k.eng_written[i] = eng_dark[i] == eng_bitmap[i] ? 0xFF : 0x00;
        k.eng[i] = eng_dark[i] & k.eng_written[i];
    }
    std::memcpy(han_bitmap, han_was, sizeof han_bitmap);
    std::memcpy(eng_bitmap, eng_was, sizeof eng_bitmap);
    // The smallest box holding every written pixel.
    int first_row = bottom, last_row = top - 1, first_column = right, last_column = left - 1;
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c)
            if (dark[r * WIDTH + c] == light[r * WIDTH + c]) {
                first_row = std::min(first_row, r);
                last_row = r;
                first_column = std::min(first_column, c);
                last_column = std::max(last_column, c);
            }
    if (first_row <= last_row) {
        k.left = first_column;
        k.top = first_row;
        // Whole 16-pixel blocks write back fastest; the extra columns are kept as not written.
        k.columns = std::min((last_column - first_column + 16) / 16 * 16, WIDTH - k.left);
        k.rows = last_row - first_row + 1;
    }
    k.written.resize(static_cast<size_t>(k.rows) * k.columns);
    k.value.resize(k.written.size());
    for (int r = 0; r < k.rows; ++r)
        for (int c = 0; c < k.columns; ++c) {
            const int at = (k.top + r) * WIDTH + k.left + c;
            const bool inside = k.left + c <= last_column;
            const uint8_t w = inside && dark[at] == light[at] ? 0xFF : 0x00;
            k.written[r * k.columns + c] = w;
            k.value[r * k.columns + c] = dark[at] & w;
        }
    return k;
}

const Kept& find_or_record(const Key& key) {
    for (const Kept& k : kept)
        if (k.key == key) return k;
    if (kept.empty()) fonts_kept_with = fonts_now();
    if (kept.size() < MOST_KEPT) {
        kept.push_back(record(key));
        return kept.back();
    }
    Kept& slot = kept[next_victim];
    next_victim = (next_victim + 1) % MOST_KEPT;
    slot = record(key);
    return slot;
}

void write_back(const Kept& k) {
    if (k.rows > 0)
        write_masked_rows(scrn1 + k.top * WIDTH + k.left, WIDTH, k.value.data(), k.written.data(),
                          static_cast<size_t>(k.columns), static_cast<size_t>(k.columns), static_cast<size_t>(k.rows));
    write_masked(han_bitmap, k.han, k.han_written, sizeof han_bitmap);
    write_masked(eng_bitmap, k.eng, k.eng_written, sizeof eng_bitmap);
}

}  // namespace

void houttextxy_kept(int16_t x, int16_t y, const char* text, int colour) {
    if (scrn1 == nullptr || text == nullptr || text[0] == 0) {
        houttextxy(x, y, text, colour);
        return;
    }
    write_back(find_or_record(Key{nullptr, x, y, colour, text}));
}

void draw_kept(void (*drawing)(int, int), int a, int b) {
    if (scrn1 == nullptr) {
        drawing(a, b);
        return;
    }
    write_back(find_or_record(Key{drawing, a, b, 0, {}}));
}

void forget_kept_texts_if_fonts_changed() {
    if (kept.empty() || same_fonts()) return;
    kept.clear();
    next_victim = 0;
}
