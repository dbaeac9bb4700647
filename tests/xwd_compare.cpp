// Compares a window grab (xwd, 24/32-bit TrueColor ZPixmap) with a 320 x 200
// indexed PNG of the same frame, shown 4:3 letterboxed in the window: each
// pixel of the PNG is looked up at its centre in the grab.
//   xwd-compare WINDOW.xwd FRAME.png   -> status 0 when every pixel matches
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xwd-compare WINDOW.xwd FRAME.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (d.size() < 100) {
        std::fprintf(stderr, "%s: not an xwd file\n", argv[1]);
        return 2;
    }
    uint32_t header = be32(d, 0), format = be32(d, 8), width = be32(d, 16), height = be32(d, 20);
    uint32_t byte_order = be32(d, 28), bpp = be32(d, 44), stride = be32(d, 48);
    uint32_t masks[3] = {be32(d, 56), be32(d, 60), be32(d, 64)};
    uint32_t ncolors = be32(d, 76);
    size_t data = size_t(header) + size_t(ncolors) * 12;
    if (format != 2 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 10000 || height > 10000 ||
        data + size_t(stride) * height > d.size()) {
        std::fprintf(stderr, "%s: unsupported xwd (format %u, %u bpp, %ux%u)\n", argv[1], format, bpp, width, height);
        return 2;
    }
    IndexedImage frame;
    if (!read_png_indexed(argv[2], frame) || frame.width != 320 || frame.height != 200) {
        std::fprintf(stderr, "%s: not a 320 x 200 indexed PNG\n", argv[2]);
        return 2;
    }
    // Where the 320 x 240 picture sits in the window.
    double scale = std::min(width / 320.0, height / 240.0);
    double out_w = 320 * scale, out_h = 240 * scale;
    double left = (width - out_w) / 2, top = (height - out_h) / 2;
    int bytes = int(bpp / 8);
    long mismatches = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            size_t wx = size_t(left + (x + 0.5) * out_w / 320);
            size_t wy = size_t(top + (y + 0.5) * out_h / 200);
            const uint8_t* p = &d[data + wy * stride + wx * size_t(bytes)];
            uint32_t v = 0;
            for (int b = 0; b < bytes; ++b)
                v |= uint32_t(p[b]) << (byte_order == 0 ? 8 * b : 8 * (bytes - 1 - b));
            const uint8_t* want = &frame.palette[size_t(frame.pixels[size_t(y) * 320 + size_t(x)]) * 3];
            bool same = true;
            for (int c = 0; c < 3; ++c) {
                int got = int((v & masks[c]) >> shift_of(masks[c]));
                same = same && got == want[c];
            }
            if (!same && ++mismatches <= 5)
                std::fprintf(stderr, "pixel (%d, %d): window %06x, frame %02x%02x%02x\n", x, y, v & 0xFFFFFF,
                             want[0], want[1], want[2]);
        }
    std::printf("%ux%u window, %ld of 64000 pixels differ\n", width, height, mismatches);
    return mismatches == 0 ? 0 : 1;
}
