// Makes PALETTE.DAT: 256 entries of red, green, blue, 6 bits each.
//   0..15    the usual 16 colours, except 2 (calm light frame), 4 (bright cursor)
//            and 8 (dark background), which the editor's panel and page use
//   16..31   dark masks, gloves and shoes (steel grey-blue)
//   32..47   the second fighter's clothing (red)
//   48..63   the player's clothing (blue)
//   64..79   skin
//   80..255  eleven more ramps in hues spread round the colour wheel
// Each ramp runs from a medium shade at c to its brightest at c + 15 in one
// hue, so faces (c + 2 .. c + 15 by light) and text (c + k on glyph row k)
// read on the background from c + 2 up.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/write_file.h"

namespace {

struct Rgb {
    double r, g, b;  // 0..63
};

using Palette = std::array<unsigned char, 768>;

void put(Palette& p, int index, Rgb c) {
    auto six = [](double v) { return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 63L)); };
    p[index * 3 + 0] = six(c.r);
    p[index * 3 + 1] = six(c.g);
    p[index * 3 + 2] = six(c.b);
}

// Sixteen steps from the medium shade to the brightest of the same hue: the
// colour is scaled up to full strength, then mixed a little with white.
void ramp(Palette& p, int first, Rgb medium, double whiten) {
    double top = std::max({medium.r, medium.g, medium.b});
    double gain = 63.0 / top;
    for (int k = 0; k < 16; ++k) {
        double t = k / 15.0;
        double scale = 1 + (gain - 1) * t;
        double w = whiten * t * t;
        Rgb c{medium.r * scale, medium.g * scale, medium.b * scale};
        c = {c.r + (63 - c.r) * w, c.g + (63 - c.g) * w, c.b + (63 - c.b) * w};
        put(p, first + k, c);
    }
}

Rgb hue_colour(double hue_degrees, double saturation, double value) {
    double h = std::fmod(hue_degrees, 360.0) / 60.0;
    double c = value * saturation;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double m = value - c;
    Rgb rgb{};
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    return {(rgb.r + m) * 63, (rgb.g + m) * 63, (rgb.b + m) * 63};
}

Palette make_palette() {
    Palette p{};
    constexpr Rgb standard[16] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    for (int i = 0; i < 16; ++i) put(p, i, standard[i]);
    put(p, 0, {0, 0, 0});     // text outline
    put(p, 2, {38, 44, 50});  // menu frame: light, quiet blue-grey
    put(p, 4, {63, 54, 0});   // menu cursor: bright amber
    put(p, 8, {5, 6, 9});     // page background: near-black blue

    ramp(p, 16, {22, 25, 30}, 0.25);  // masks, gloves, shoes
    ramp(p, 32, {46, 13, 10}, 0.35);  // second fighter
    ramp(p, 48, {15, 27, 54}, 0.35);  // player
    ramp(p, 64, {38, 25, 17}, 0.30);  // skin

    for (int r = 0; r < 11; ++r) {
        Rgb medium = hue_colour(r * 360.0 / 11, 0.7, 0.5);
        ramp(p, 80 + r * 16, medium, 0.3);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-palette PALETTE.DAT\n");
        return 2;
    }
    Palette p = make_palette();
    const SaveResult result = replace_whole(argv[1], p.data(), p.size());
    if (result == SaveResult::saved) return 0;
    std::fprintf(stderr, "make-palette: cannot write %s: %s\n", argv[1], save_failure_text(result, errno).c_str());
    return 1;
}
