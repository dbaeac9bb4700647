// A text is drawn twice the first time, onto two scratch pages of different
// colours: the pixels that come out the same are the ones it writes (text
// drawing only sets pixels, whatever was there), and they are kept with their
// values. Later frames write those pixels again.
#include "editor/kept_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "display/masked.h"
#include "text/hangul.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200, CELL_HEIGHT = 16;
constexpr size_t MOST_KEPT = 64;

struct Kept {
    int16_t x, y;
    int colour;
    std::string text;
    int left, top, columns, rows;  // the written box, cut to the page
    std::vector<uint8_t> written, value;
    uint8_t han[sizeof han_bitmap], eng[sizeof eng_bitmap];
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

Kept record(int16_t x, int16_t y, const char* text, int colour) {
    Kept k{x, y, colour, text, 0, 0, 0, 0, {}, {}, {}, {}};
    k.left = std::max<int>(x, 0);
    k.top = std::max<int>(y, 0);
    k.columns = std::max(0, std::min(x + text_width(text), WIDTH) - k.left);
    // Whole 16-pixel blocks write back fastest; the extra columns are kept as not written.
    k.columns = std::min((k.columns + 15) / 16 * 16, WIDTH - k.left);
    k.rows = std::max(0, std::min(y + CELL_HEIGHT, HEIGHT) - k.top);
    static std::vector<uint8_t> dark(WIDTH * HEIGHT), light(WIDTH * HEIGHT);
    uint8_t* page = scrn1;
    for (auto [scratch, fill] : {std::pair<std::vector<uint8_t>*, uint8_t>{&dark, 0x00}, {&light, 0xFF}}) {
        for (int r = 0; r < k.rows; ++r)
            std::memset(scratch->data() + (k.top + r) * WIDTH + k.left, fill, static_cast<size_t>(k.columns));
        scrn1 = scratch->data();
        houttextxy(x, y, text, colour);
    }
    scrn1 = page;
    k.written.resize(static_cast<size_t>(k.rows) * k.columns);
    k.value.resize(k.written.size());
    for (int r = 0; r < k.rows; ++r)
        for (int c = 0; c < k.columns; ++c) {
            const int at = (k.top + r) * WIDTH + k.left + c;
            const uint8_t w = dark[at] == light[at] ? 0xFF : 0x00;
            k.written[r * k.columns + c] = w;
            k.value[r * k.columns + c] = dark[at] & w;
        }
    std::memcpy(k.han, han_bitmap, sizeof han_bitmap);
    std::memcpy(k.eng, eng_bitmap, sizeof eng_bitmap);
    return k;
}

const Kept& find_or_record(int16_t x, int16_t y, const char* text, int colour) {
    for (const Kept& k : kept)
        if (k.x == x && k.y == y && k.colour == colour && k.text == text) return k;
    if (kept.empty()) fonts_kept_with = fonts_now();
    if (kept.size() < MOST_KEPT) {
        kept.push_back(record(x, y, text, colour));
        return kept.back();
    }
    Kept& slot = kept[next_victim];
    next_victim = (next_victim + 1) % MOST_KEPT;
    slot = record(x, y, text, colour);
    return slot;
}

}  // namespace

void houttextxy_kept(int16_t x, int16_t y, const char* text, int colour) {
    if (scrn1 == nullptr || text == nullptr || text[0] == 0) {
        houttextxy(x, y, text, colour);
        return;
    }
    const Kept& k = find_or_record(x, y, text, colour);
    write_masked_rows(scrn1 + k.top * WIDTH + k.left, WIDTH, k.value.data(), k.written.data(),
                      static_cast<size_t>(k.columns), static_cast<size_t>(k.columns), static_cast<size_t>(k.rows));
    std::memcpy(han_bitmap, k.han, sizeof han_bitmap);
    std::memcpy(eng_bitmap, k.eng, sizeof eng_bitmap);
}

void forget_kept_texts_if_fonts_changed() {
    if (kept.empty() || same_fonts()) return;
    kept.clear();
    next_victim = 0;
}
