// Text drawing: string walk, gradient, outline, clipping, and the title on
// the editor's start frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "platform/png.h"
#include "test_support.h"
#include "text/hangul.h"
#include "text/literal_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = PAGE_WIDTH, H = PAGE_HEIGHT, GUARD = 4096;

// A frame with guard bytes either side, to see any write that leaves it.
struct Frame {
    std::vector<uint8_t> memory = std::vector<uint8_t>(GUARD + W * H + GUARD, 0x5A);
    Frame() { std::memset(pixels(), 8, W * H); }
    uint8_t* pixels() { return memory.data() + GUARD; }
    uint8_t at(int x, int y) { return pixels()[y * W + x]; }
    bool guards_intact() const {
        for (int j = 0; j < GUARD; ++j)
            if (memory[j] != 0x5A || memory[GUARD + W * H + j] != 0x5A) return false;
        return true;
    }
};

// The outline by its definition, pixel by pixel: not ink, and touching ink
// left or right within the same byte, or above or below within the cell.
std::vector<uint8_t> reference_outline(const std::vector<uint8_t>& b) {
    const int row = static_cast<int>(b.size()) / 16, width = 8 * row;
    auto ink = [&](int x, int y) {
        return x >= 0 && x < width && y >= 0 && y < 16 && (b[y * row + x / 8] & (0x80 >> (x % 8)));
    };
    std::vector<uint8_t> r(b.size(), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x) {
            bool left = x % 8 != 0 && ink(x - 1, y), right = x % 8 != 7 && ink(x + 1, y);
            if (!ink(x, y) && (left || right || ink(x, y - 1) || ink(x, y + 1)))
                r[y * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return r;
}

std::vector<uint8_t> outlined(std::vector<uint8_t> b) {
    outline_img(b.data(), static_cast<int>(b.size()));
    return b;
}

class Text : public ::testing::Test {
protected:
    Frame page, visible;
    void SetUp() override {
        scrn1 = page.pixels();
        screen = visible.pixels();
        std::memset(EF, 0, sizeof EF);
        std::memset(HF1, 0, sizeof HF1);
        std::memset(HF2, 0, sizeof HF2);
        std::memset(HF3, 0, sizeof HF3);
    }
    void TearDown() override {
        EXPECT_TRUE(page.guards_intact());
        EXPECT_TRUE(visible.guards_intact());
        scrn1 = screen = nullptr;
    }
    static void ascii(unsigned char c, std::array<uint8_t, 16> rows) { std::memcpy(EF + 16 * c, rows.data(), 16); }
    // Pixels of the page that differ from the background.
    static int drawn(Frame& f) {
        int n = 0;
        for (int j = 0; j < W * H; ++j) n += f.pixels()[j] != 8;
        return n;
    }
};

std::array<uint8_t, 16> full_column0() {
    std::array<uint8_t, 16> r;
    r.fill(0x80);
    return r;
}

}  // namespace

TEST(Outline, MatchesTheDefinitionPixelByPixel) {
    std::vector<std::vector<uint8_t>> cases = {
        std::vector<uint8_t>(16, 0),    std::vector<uint8_t>(16, 0xFF), std::vector<uint8_t>(32, 0xFF),
        std::vector<uint8_t>(16, 0x81), std::vector<uint8_t>(32, 0x01), std::vector<uint8_t>(32, 0x80),
    };
    // Top row only, bottom row only, and scattered bits, in both widths.
    for (int length : {16, 32}) {
        std::vector<uint8_t> top(length, 0), bottom(length, 0), scatter(length);
        top[0] = 0xA5;
        bottom[length - 1] = 0x5A;
        for (int j = 0; j < length; ++j) scatter[j] = static_cast<uint8_t>((j * 0x9E + 0x37) ^ (j << 3));
        cases.insert(cases.end(), {top, bottom, scatter});
    }
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(outlined(cases[k]), reference_outline(cases[k])) << "case " << k;
}

TEST(Outline, WorkedExamples) {
    // One ink pixel at column 3 of row 5 of an ASCII glyph.
    std::vector<uint8_t> one(16, 0);
    one[5] = 0x10;
    std::vector<uint8_t> want(16, 0);
    want[4] = 0x10, want[5] = 0x28, want[6] = 0x10;
    EXPECT_EQ(outlined(one), want);

    // Columns 7 and 8 of a syllable row do not outline each other.
    std::vector<uint8_t> left(32, 0), right(32, 0);
    left[2 * 8] = 0x01;       // column 7, row 8
    right[2 * 8 + 1] = 0x80;  // column 8, row 8
    auto l = outlined(left), r = outlined(right);
    EXPECT_EQ(l[2 * 8 + 1], 0) << "column 8 marked by column 7";
    EXPECT_EQ(l[2 * 8], 0x02);
    EXPECT_EQ(r[2 * 8], 0) << "column 7 marked by column 8";
    EXPECT_EQ(r[2 * 8 + 1], 0x40);
    EXPECT_EQ(l[2 * 7], 0x01);
    EXPECT_EQ(l[2 * 9], 0x01);
}

TEST_F(Text, OneInkPixelKeepsItsColourInsideItsOutline) {
    std::array<uint8_t, 16> g{};
    g[5] = 0x10;
    ascii('x', g);
    houttextxy(10, 20, "x", 16);
    Frame want;
    want.pixels()[25 * W + 13] = 16 + 5;
    for (auto [x, y] : {std::pair{12, 25}, {14, 25}, {13, 24}, {13, 26}}) want.pixels()[y * W + x] = 0;
    EXPECT_EQ(0, std::memcmp(page.pixels(), want.pixels(), W * H));
    EXPECT_EQ(drawn(visible), 0);
}

TEST_F(Text, RowsRunThroughTheColourRampAndWrapInTheLowByte) {
    ascii('|', full_column0());
    for (int colour : {16, 32, 250}) {
        SCOPED_TRACE(colour);
        houttextxy(40, 100, "|", colour);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(page.at(40, 100 + k), (colour + k) & 0xFF) << "row " << k;
        EXPECT_EQ(page.at(41, 100), 0);  // outline beside the ink
        EXPECT_EQ(page.at(40, 99), 8);   // nothing above the cell
        EXPECT_EQ(page.at(40, 116), 8);  // nor below it
    }
}

TEST_F(Text, CharactersAdvanceByTheirWidth) {
    ascii('A', full_column0());
    ascii('B', full_column0());
    HF2[704 * 0 + 32 * 1] = 0x80;  // medial ㅏ, set 0: one pixel at column 0 of row 0
    houttextxy(0, 0, "AB", 16);
    EXPECT_EQ(page.at(0, 3), 19);
    EXPECT_EQ(page.at(8, 3), 19);
    EXPECT_EQ(page.at(7, 3), 8);  // the outline stays in A's cell, right of column 0 only
    EXPECT_EQ(page.at(1, 3), 0);

    Frame fresh;
    std::memcpy(page.pixels(), fresh.pixels(), W * H);
    houttextxy(0, 40,
               "\x84\x61"
               "A",
               16);  // lone ㅏ, then A
    EXPECT_EQ(page.at(0, 40), 16);
    EXPECT_EQ(page.at(16, 45), 21);
    for (int x = 1; x < 16; ++x) EXPECT_NE(page.at(x, 45), 21) << x;
}

TEST_F(Text, EmptyTextDrawsNothing) {
    ascii('A', full_column0());
    houttextxy(5, 5, "", 16);
    houttextxy2(5, 5, "", 16);
    EXPECT_EQ(drawn(page), 0);
    EXPECT_EQ(drawn(visible), 0);
}

TEST_F(Text, PageAndScreenRoutinesKeepToTheirTarget) {
    ascii('A', full_column0());
    houttextxy2(30, 180, "A", 48);
    EXPECT_EQ(visible.at(30, 180), 48);
    EXPECT_EQ(drawn(page), 0);
    houttextxy(30, 164, "A", 32);
    EXPECT_EQ(page.at(30, 164), 32);
    EXPECT_EQ(visible.at(30, 164), 8);
}

// A lead byte that ends the text pairs with the terminating zero; the byte
// after that zero is never read.
TEST_F(Text, LeadByteAtTheEndPairsWithTheTerminator) {
    ascii('A', full_column0());
    std::array<uint8_t, 16> b{};
    b.fill(0xFF);
    ascii('B', b);
    HF1[32 * 1 + 2 * 3] = 0x80;  // lone ㄱ, set 0: column 0 of row 3
    const char text[] = {'A', static_cast<char>(0x88), 0, 'B', 0};
    houttextxy(0, 0, text, 16);
    EXPECT_EQ(page.at(0, 0), 16);
    EXPECT_EQ(page.at(8, 3), 19);
    for (int x = 24; x < 40; ++x) EXPECT_EQ(page.at(x, 8), 8) << "drew past the end at " << x;
}

// Text past any edge of the frame: the part inside is exactly what it would
// be if the frame went on, and nothing is written outside.
TEST_F(Text, ClipsAtEveryEdgeOfTheFrame) {
    std::array<uint8_t, 16> g;
    for (int k = 0; k < 16; ++k) g[k] = static_cast<uint8_t>(0x3C ^ (k * 0x11));
    ascii('A', g);
    for (int j = 0; j < 32; ++j) HF1[32 * 1 + j] = static_cast<uint8_t>(0x5A + 13 * j);
    const char* text =
        "A\x88\x41"
        "A";  // 32 pixels wide
    const int x0 = 100, y0 = 90;
    houttextxy2(x0, y0, text, 16);  // the reference, whole, on the other frame
    struct Case {
        int16_t x, y;
    } cases[] = {{300, 50},  {316, 50},  {-20, 50},   {-8, 190},    {100, 195},   {100, -10},
                 {-31, -15}, {319, 199}, {32000, 50}, {-32000, 50}, {100, 32000}, {100, -32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Frame fresh;
        std::memcpy(page.pixels(), fresh.pixels(), W * H);
        houttextxy(c.x, c.y, text, 16);
        int mismatches = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int rx = x - c.x + x0, ry = y - c.y + y0;
                bool inside = rx >= x0 && rx < x0 + 32 && ry >= y0 && ry < y0 + 16;
                uint8_t want = inside ? visible.at(rx, ry) : 8;
                mismatches += page.at(x, y) != want;
            }
        EXPECT_EQ(mismatches, 0);
        ASSERT_TRUE(page.guards_intact());
    }
}

// The text routine against the plain one, bit by bit and pixel by pixel:
// fonts of noise (every bit pattern in every row and byte), pages of noise,
// texts of letters, syllables and a lone lead byte, at every kind of place
// relative to the frame's edges; the page, the glyph bitmaps left behind and
// the guards must all come out the same.
TEST_F(Text, DrawsWhatThePlainRoutineDraws) {
    std::mt19937 rng(22);
    const std::pair<uint8_t*, size_t> fonts[] = {
        {EF, sizeof EF}, {HF1, sizeof HF1}, {HF2, sizeof HF2}, {HF3, sizeof HF3}};
    for (auto [font, size] : fonts)
        for (size_t j = 0; j < size; ++j) font[j] = static_cast<uint8_t>(rng());
    const char* texts[] = {"Ag~", "\xB0\xA1\xC7\xD1 ok \x88\x41", "\xD0\x65x\xB0",
                           "a line long enough to run well past the right edge of the frame"};
    const int xs[] = {-40, -17, -9, -8, -3, 0, 1, 7, 150, 296, 303, 305, 311, 312, 313, 317, 319, 320, 400};
    const int ys[] = {-17, -16, -15, -5, 0, 1, 92, 184, 185, 190, 199, 200, 260};
    int compared = 0;
    for (const char* text : texts)
        for (int x : xs)
            for (int y : ys)
                for (bool on_screen : {false, true}) {
                    Frame want, got;
                    std::mt19937 page_rng(static_cast<uint32_t>(x * 1000 + y));
                    for (int j = 0; j < W * H; ++j)
                        want.pixels()[j] = got.pixels()[j] = static_cast<uint8_t>(page_rng());
                    const int colour = 16 + (x & 0xF0);
                    literal_text(want.pixels(), static_cast<int16_t>(x), static_cast<int16_t>(y), text, colour);
                    const std::vector<uint8_t> han(han_bitmap, han_bitmap + 32), eng(eng_bitmap, eng_bitmap + 16);
                    std::memset(han_bitmap, 0xA5, 32);
                    std::memset(eng_bitmap, 0xA5, 16);
                    (on_screen ? screen : scrn1) = got.pixels();
                    if (on_screen)
                        houttextxy2(static_cast<int16_t>(x), static_cast<int16_t>(y), text, colour);
                    else
                        houttextxy(static_cast<int16_t>(x), static_cast<int16_t>(y), text, colour);
                    ASSERT_TRUE(want.memory == got.memory) << text << " at " << x << ", " << y;
                    ASSERT_EQ(std::vector<uint8_t>(han_bitmap, han_bitmap + 32), han)
                        << text << " at " << x << ", " << y;
                    ASSERT_EQ(std::vector<uint8_t>(eng_bitmap, eng_bitmap + 16), eng)
                        << text << " at " << x << ", " << y;
                    ++compared;
                }
    scrn1 = page.pixels();
    screen = visible.pixels();
    EXPECT_EQ(compared, 4 * 19 * 13 * 2);
}

TEST_F(Text, PlainBlitterReadsOneBitStream) {
    // 4 pixels wide: one byte holds two rows.
    std::array<uint8_t, 8> bits{};
    bits[0] = 0x81;  // row 0: column 0; row 1: column 3
    bits[7] = 0x01;  // row 15: column 3
    put_font(10, 10, bits.data(), 4, 32, 0);
    EXPECT_EQ(page.at(10, 10), 32);
    EXPECT_EQ(page.at(13, 11), 33);
    EXPECT_EQ(page.at(13, 25), 47);
    EXPECT_EQ(drawn(page), 3);  // no outline
    put_font2(10, 10, bits.data(), 4, 32, 1);
    EXPECT_EQ(visible.at(13, 25), 32);

    uint8_t a[3] = {0x0F, 0x10, 0x00}, d[3] = {0xF0, 0x01, 0x77};
    or_img(a, d, 2);
    EXPECT_EQ(d[0], 0xFF);
    EXPECT_EQ(d[1], 0x11);
    EXPECT_EQ(d[2], 0x77);
    or_img(a, d, 0);
    or_img(a, d, -1);
    EXPECT_EQ(d[2], 0x77);
}

// The editor's first frame shows the title in the 16 ramp with its outline,
// pixel for pixel what this module draws for it.
TEST(StartFrame, ShowsTheTitleAtItsPlace) {
    test_support::ScratchFolder dir("text-start", test_support::ScratchFolder::sample_data);
    test_support::run_keys(dir, "shot:start.png\n");
    IndexedImage shot;
    ASSERT_TRUE(read_png_indexed((dir / "start.png").string(), shot));
    ASSERT_EQ(shot.width, W);
    ASSERT_EQ(shot.height, H);

    dir.enter();
    read_font();
    Frame want;
    scrn1 = want.pixels();
    houttextxy(3, 3, "000 : default", 16);
    scrn1 = nullptr;
    int ink = 0, outline = 0, mismatches = 0;
    // The title's 13 cells; the body may reach up to just below them.
    for (int y = 3; y < 3 + 16; ++y)
        for (int x = 3; x < 3 + 13 * 8; ++x) {
            uint8_t w = want.at(x, y);
            ink += w >= 16 && w < 32;
            outline += w == 0;
            if (shot.pixels[y * W + x] != w && ++mismatches <= 8)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(shot.pixels[y * W + x]) << ", want " << int(w);
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(outline, 100);
    EXPECT_EQ(mismatches, 0);
}
