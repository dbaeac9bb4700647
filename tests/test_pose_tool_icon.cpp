// pose-tool icon: a square RGBA picture of each size asked for, the tile
// opaque, its rounded-off corners clear, the body drawn on it in colours of
// the library's palette other than the background's.
#include <zlib.h>

#include <cstring>

#include "pose_tool_fixture.h"

using namespace pose_tool_test;

namespace {

using Icon = ToolFolder;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

struct Rgba {
    int size = 0;
    std::vector<uint8_t> pixels;  // size * size * 4, filter bytes taken out
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size + x) * 4]; }
};

// The one IDAT chunk our writer makes, inflated; its rows are unfiltered.
Rgba decode(const Bytes& png) {
    Rgba out;
    std::vector<uint8_t> packed;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = be32(&png[at]);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (type == "IHDR") {
            out.size = int(be32(&png[at + 8]));
            EXPECT_EQ(be32(&png[at + 12]), uint32_t(out.size)) << "not square";
            EXPECT_EQ(png[at + 17], 6) << "not RGBA";
        }
        if (type == "IDAT") packed.insert(packed.end(), &png[at + 8], &png[at + 8] + n);
        at += 12 + n;
    }
    const size_t row = size_t(out.size) * 4 + 1;
    std::vector<uint8_t> raw(row * out.size);
    uLongf got = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &got, packed.data(), packed.size()), Z_OK);
    for (int y = 0; y < out.size; ++y) out.pixels.insert(out.pixels.end(), &raw[y * row + 1], &raw[y * row + row]);
    return out;
}

TEST_F(Icon, EachSizeIsATileWithTheBodyOnIt) {
    const Bytes pal = read_bytes(dir_ / "PALETTE.DAT");
    const auto expand = [&](int i) { return uint8_t((pal[i] << 2) | (pal[i] >> 4)); };
    const uint8_t background[3] = {expand(24), expand(25), expand(26)};  // colour 8
    // 181 and 256 are drawn at half size and doubled; 181 is no multiple of it.
    for (const int size : {16, 48, 100, 181, 256}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(tool("icon 10 --view -45,75 --size " + std::to_string(size) + " -o icon.png"), 0) << err_;
        const Rgba icon = decode(read_bytes(dir_ / "icon.png"));
        ASSERT_EQ(icon.size, size);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.at(x, y)[3], 0) << "corner " << x << "," << y;
        long body = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = icon.at(x, y);
                if (x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4) {
                    EXPECT_EQ(p[3], 255);
                }
                body += p[3] == 255 && std::memcmp(p, background, 3) != 0;
            }
        EXPECT_GT(body, long(size) * size / 10) << "the body covers too little of the tile";
        // The margin: the body fills the tile but never touches its edge.
        for (int k = 0; k < size; ++k)
            for (const auto& [x, y] : {std::pair{k, 0}, {k, size - 1}, {0, k}, {size - 1, k}})
                if (icon.at(x, y)[3] == 255) {
                    EXPECT_EQ(std::memcmp(icon.at(x, y), background, 3), 0);
                }
    }
}

TEST_F(Icon, RefusesSizesItCannotDraw) {
    const Refusal cases[] = {
        {"icon 10 --size 8 -o i.png", 2, "--size wants a whole number of pixels, 16 to 1024, not \"8\""},
        {"icon 10 --size 2000 -o i.png", 2, "not \"2000\""},
        {"icon 10 -o i.png", 2, "--size wants a whole number of pixels"},
        {"icon 99 --size 32 -o i.png", 1, "no record 99"},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
