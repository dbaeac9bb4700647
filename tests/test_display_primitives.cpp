// The page, its transfers and the drawing primitives: the worked examples,
// and that no coordinate makes a primitive write outside its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "display/320x200.h"
#include "platform/platform.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The page between two guard pages, so that a write past either end shows.
struct GuardedPage {
    // Three pages in one block, and only the middle one is drawn on. The outer two hold 0xAA, a
    // value none of the tests draws with, so a changed byte there can only be a stray write.
    std::vector<uint8_t> memory = std::vector<uint8_t>(3 * PAGE_BYTES, 0xAA);
    uint8_t* saved = nullptr;
    // The primitives take no page argument and draw through the global scrn1, so it is redirected
    // here. The middle page is zeroed so that set_pixels() finds only what was drawn since.
    GuardedPage() {
        saved = scrn1;
        scrn1 = memory.data() + PAGE_BYTES;
        std::fill(scrn1, scrn1 + PAGE_BYTES, 0);
    }
    // Runs before memory is destroyed, so scrn1 is not left pointing into a freed block.
    ~GuardedPage() { scrn1 = saved; }
    bool guards_intact() const {
        return std::all_of(memory.begin(), memory.begin() + PAGE_BYTES, [](uint8_t b) { return b == 0xAA; }) &&
               std::all_of(memory.end() - PAGE_BYTES, memory.end(), [](uint8_t b) { return b == 0xAA; });
    }
    Pixels set_pixels(uint8_t colour = 7) const {
        Pixels p;
        for (int y = 0; y < PAGE_HEIGHT; ++y)
            for (int x = 0; x < PAGE_WIDTH; ++x)
                if (scrn1[y * PAGE_WIDTH + x] == colour) p.insert({x, y});
        return p;
    }
};

// Both ends are inclusive: span(5, 7, 10, 7) is six pixels. Reversed ends give an empty set.
Pixels span(int x0, int y0, int x1, int y1) {
    Pixels p;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.insert({x, y});
    return p;
}

// The corners belong to two sides each, but the set keeps them once: outline(5, 15, 10, 20) has 4
// * 6 - 4 = 20 pixels.
Pixels outline(int x0, int y0, int x1, int y1) {
    Pixels p = span(x0, y0, x1, y0);
    p.merge(span(x0, y1, x1, y1));
    p.merge(span(x0, y0, x0, y1));
    p.merge(span(x1, y0, x1, y1));
    return p;
}

struct DrawCase {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture and each case spells out its own
    // coordinates.
    void (*draw)();
    Pixels expected;
};

TEST(Primitives, WorkedExamples) {
    // Expected pixels are compared as sets, so drawing order does not matter. A clipped line must
    // keep the slope of the whole line: from (-3, 0) to (3, 2) it has already risen to row 1 at
    // column 0, so its first visible pixel is (0, 1), not (0, 0).
    const DrawCase cases[] = {
        {"single point line", [] { Line(5, 5, 5, 5, 7); }, {{5, 5}}},
        {"flat line steps after the second pixel", [] { Line(0, 0, 3, 1, 7); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"the same line drawn backwards", [] { Line(3, 1, 0, 0, 7); }, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"45 degrees", [] { Line(0, 0, 4, 4, 7); }, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"steep line, tie keeps x", [] { Line(0, 0, 1, 3, 7); }, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"line clipped to the row", [] { Line(-10, 100, 330, 100, 7); }, span(0, 100, 319, 100)},
        {"line partly above the page", [] { Line(2, -2, 2, 2, 7); }, span(2, 0, 2, 2)},
        {"diagonal entering at the corner", [] { Line(-2, -2, 2, 2, 7); }, {{0, 0}, {1, 1}, {2, 2}}},
        {"flat line entering from the left keeps its steps",
         [] { Line(-3, 0, 3, 2, 7); },
         {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
        {"hline reversed", [] { Hline(10, 5, 7, 7); }, span(5, 7, 10, 7)},
        {"hline", [] { Hline(5, 10, 7, 7); }, span(5, 7, 10, 7)},
        {"vline reversed, odd span", [] { Vline(3, 9, 1, 7); }, span(3, 1, 3, 9)},
        {"box with corners swapped", [] { Box(10, 20, 5, 15, 7); }, outline(5, 15, 10, 20)},
        {"box", [] { Box(5, 15, 10, 20, 7); }, outline(5, 15, 10, 20)},
        {"menu frame", [] { Box(176, 1, 319, 198, 7); }, outline(176, 1, 319, 198)},
        {"fill one pixel", [] { Fill_box(10, 10, 10, 10, 7); }, {{10, 10}}},
        {"fill the page", [] { Fill_box(0, 0, 319, 199, 7); }, span(0, 0, 319, 199)},
        {"fill with x2 < x1 draws nothing", [] { Fill_box(10, 10, 9, 12, 7); }, {}},
        {"fill with y2 < y1 draws nothing", [] { Fill_box(10, 12, 12, 10, 7); }, {}},
        {"only the low byte of the colour", [] { Hline(0, 2, 0, 0x307); }, span(0, 0, 2, 0)},
    };
    for (const auto& c : cases) {
        // A new page per case, so no pixels carry over from the case before.
        GuardedPage page;
        c.draw();
        EXPECT_EQ(page.set_pixels(), c.expected) << c.what;
    }
}

TEST(Primitives, NoCoordinateWritesOutsideThePage) {
    GuardedPage page;
    // Both sides of the page's edges, the 16-bit limits, and values that no longer fit in 16 bits.
    const int values[] = {-32768, -1000, -321, -1, 0, 100, 199, 200, 319, 320, 5000, 32767, 70000, -70000};
    for (int a : values)
        for (int b : values) {
            // The midpoint of the two ends is (0, 99.5) for every a and b, so even a line with
            // both ends far off the page passes its left edge and has to be clipped, not just
            // dropped.
            Line(a, b, -a, 199 - b, 1);
            Hline(a, b, a, 2);
            Vline(a, b, b / 2, 3);
            Box(a, b, b, a, 4);
            // The bottom is always below the page. A positive a gives a / 3 < a, an empty box; -1
            // / 3 is 0, so that box ends on column 0.
            Fill_box(a, b, a / 3, 300, 5);
            Fill_box(-a, -b, 319, 199, 6);
        }
    EXPECT_TRUE(page.guards_intact());
}

TEST(Page, ClearFlipAndTransfers) {
    platform_init_headless_script("");
    Init_screen();
    ASSERT_NE(scrn1, nullptr);
    ASSERT_NE(scrn2, nullptr);
    EXPECT_EQ(screen, platform_frame());

    // Only the low byte counts: 0x108 clears to 8.
    Clear(0x108);
    EXPECT_TRUE(std::all_of(scrn1, scrn1 + PAGE_BYTES, [](uint8_t b) { return b == 8; }));

    // Marks on the first and last byte show up a copy that stops short at either end.
    scrn1[0] = 1;
    scrn1[PAGE_BYTES - 1] = 2;
    Page_flip();
    EXPECT_TRUE(std::equal(scrn1, scrn1 + PAGE_BYTES, screen));
    EXPECT_EQ(screen[PAGE_BYTES - 1], 2);
    EXPECT_EQ(scrn1[0], 1);  // the page keeps the frame just shown

    // Copied beforehand, because the next call overwrites scrn1 with the clear colour.
    const std::vector<uint8_t> shown(scrn1, scrn1 + PAGE_BYTES);
    Page_flip_and_clear(0x10C);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen));
    EXPECT_TRUE(std::all_of(scrn1, scrn1 + PAGE_BYTES, [](uint8_t b) { return b == 0x0C; }));

    std::fill(scrn2, scrn2 + PAGE_BYTES, 0);
    Scrcpy(scrn1, scrn2);
    EXPECT_TRUE(std::equal(scrn1, scrn1 + PAGE_BYTES, scrn2));

    std::fill(scrn2, scrn2 + PAGE_BYTES, 0);
    // 9 differs from the 0x0C around it, and both corners are inclusive, so exactly one byte of
    // scrn2 may change.
    scrn1[20 * PAGE_WIDTH + 10] = 9;
    Xfer(10, 20, 10, 20, scrn1, scrn2);
    EXPECT_EQ(std::count(scrn2, scrn2 + PAGE_BYTES, 0), PAGE_BYTES - 1);
    EXPECT_EQ(scrn2[20 * PAGE_WIDTH + 10], 9);

    std::fill(scrn2, scrn2 + PAGE_BYTES, 0);
    Xfer(0, 30, 319, 29, scrn1, scrn2);  // y2 < y1
    EXPECT_EQ(std::count(scrn2, scrn2 + PAGE_BYTES, 0), PAGE_BYTES);

    Xfer(300, 190, 340, 230, scrn1, scrn2);  // runs off the page: only the part on it
    EXPECT_EQ(scrn2[199 * PAGE_WIDTH + 319], scrn1[199 * PAGE_WIDTH + 319]);
    // The last pixel of the row just above the rectangle. Its source byte is 0x0C, so a copy
    // starting one row early would show here.
    EXPECT_EQ(scrn2[189 * PAGE_WIDTH + 319], 0);

    std::array<uint8_t, 768> palette{};
    // Keeps each component within 0 to 63, the range of a VGA palette.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i % 64);
    Set_palette(palette.data());
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), platform_palette()));
    // The first component of the last colour, 255 * 3 = 765, which holds 765 - 11 * 64 = 61.
    EXPECT_EQ(platform_palette()[765], 765 % 64);

    Close_screen();
    EXPECT_EQ(scrn1, nullptr);
}

}  // namespace
