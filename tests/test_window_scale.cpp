// How the window lays out the frame, and the remembered window: pure
// arithmetic and text, no display needed.
#include <gtest/gtest.h>

#include "platform/window_layout.h"
#include "platform/window_place.h"
#include "platform/window_scale.h"

// Found by the test's printer next to ScalePlan.
void PrintTo(const ScalePlan& p, std::ostream* os) {
    *os << p.block_w << "x" << p.block_h << " blocks, " << p.w << "x" << p.h << " at (" << p.x << "," << p.y << ")"
        << (p.smooth ? " smooth" : " exact");
}

namespace {

struct PlanCase {
    const char* what;
    int out_w, out_h;
    ScaleOptions options;
    // Rows fill this in the order block_w, block_h, x, y, w, h, smooth: {5, 6, 240, 0, 1440, 1080,
    // true} is 5x6 blocks fitted to 1440x1080 at (240, 0). Swapping integer fields of ScalePlan
    // would change what the rows mean without a compile error.
    ScalePlan want;
};

// The empty braces rely on the defaults of ScaleOptions, which the tables below need to be 4:3
// with a smooth fit allowed. The second member restricts the plan to whole blocks.
constexpr ScaleOptions FOUR_THREE{}, SQUARE{PixelAspect::SQUARE, false};
constexpr ScaleOptions INTEGER{PixelAspect::FOUR_THREE, true}, SQUARE_INTEGER{PixelAspect::SQUARE, true};

TEST(WindowScale, Plans) {
    // At 1920x1080 the height limits a 4:3 picture to 1440x1080, leaving 240 columns each side.
    // That is 4.5 by 5.4 window pixels per source pixel, rounded up to 5x6 blocks, so the fit only
    // ever shrinks (1600x1200 down to 1440x1080). In the integer row for 1280x960, 3x4 beats 4x4
    // because 4/3 is nearer 6/5 than 1 is.
    const PlanCase cases[] = {
        // 4:3: the rows of one source row are a whole block before one smooth fit.
        {"960x720: 3x4 blocks down to 3.6 rows each", 960, 720, FOUR_THREE, {3, 4, 0, 0, 960, 720, true}},
        {"1280x960: 4x5 blocks down to 4.8 rows", 1280, 960, FOUR_THREE, {4, 5, 0, 0, 1280, 960, true}},
        {"1600x1200: exactly 5x6, nothing smoothed", 1600, 1200, FOUR_THREE, {5, 6, 0, 0, 1600, 1200, false}},
        {"3200x2400: exactly 10x12", 3200, 2400, FOUR_THREE, {10, 12, 0, 0, 3200, 2400, false}},
        {"1920x1080 full screen: pillarboxed", 1920, 1080, FOUR_THREE, {5, 6, 240, 0, 1440, 1080, true}},
        {"3840x2160: no cap at 3", 3840, 2160, FOUR_THREE, {9, 11, 480, 0, 2880, 2160, true}},
        {"tall window: letterboxed", 960, 1000, FOUR_THREE, {3, 4, 0, 140, 960, 720, true}},
        {"smallest window", 320, 240, FOUR_THREE, {1, 2, 0, 0, 320, 240, true}},
        // Square pixels: 16:10.
        {"square 960x720: exactly 3x3", 960, 720, SQUARE, {3, 3, 0, 60, 960, 600, false}},
        {"square 1920x1080", 1920, 1080, SQUARE, {6, 6, 96, 0, 1728, 1080, true}},
        // Whole numbers only: the largest blocks, shape nearest 6:5.
        {"integer 960x720", 960, 720, INTEGER, {3, 3, 0, 60, 960, 600, false}},
        {"integer 1280x960", 1280, 960, INTEGER, {3, 4, 160, 80, 960, 800, false}},
        {"integer 1600x1200", 1600, 1200, INTEGER, {5, 6, 0, 0, 1600, 1200, false}},
        {"integer 1920x1080", 1920, 1080, INTEGER, {4, 5, 320, 40, 1280, 1000, false}},
        {"integer square 1920x1080", 1920, 1080, SQUARE_INTEGER, {5, 5, 160, 40, 1600, 1000, false}},
        {"integer below one block: cut evenly", 300, 150, INTEGER, {1, 1, -10, -25, 320, 200, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(plan_scale(c.out_w, c.out_h, c.options), c.want) << c.what;
}

TEST(WindowScale, DefaultSizeIsTheLargestWholeMultipleOnMostOfTheDesktop) {
    struct Case {
        int desk_w, desk_h;
        ScaleOptions options;
        int w, h;
    };
    // Sizes are multiples of 320x240, or of 320x200 with square pixels, and leave some desktop
    // free: 2560x1600 takes six times (1440 of 1600 rows), while 3840x2160 stops at eight because
    // nine would fill all 2160 rows. One multiple is the floor, even on a 200x100 desktop.
    const Case cases[] = {
        {1280, 1024, FOUR_THREE, 960, 720},   {1920, 1080, FOUR_THREE, 1280, 960}, {3840, 2160, FOUR_THREE, 2560, 1920},
        {2560, 1600, FOUR_THREE, 1920, 1440}, {1920, 1080, SQUARE, 1280, 800},     {640, 480, FOUR_THREE, 320, 240},
        {200, 100, FOUR_THREE, 320, 240},
    };
    for (const auto& c : cases) {
        // Starting from zero makes an output that was never written fail, since no row expects
        // zero.
        int w = 0, h = 0;
        default_window_size(c.desk_w, c.desk_h, c.options, w, h);
        EXPECT_EQ(w, c.w) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(h, c.h) << c.desk_w << "x" << c.desk_h;
    }
}

// The frame never drops below one window pixel per frame pixel for the
// panel's sake: a small window shows the frame alone until F2 asks for the
// panel, which then gets only what the frame at 1:1 leaves.
TEST(WindowLayout, TheFrameKeepsOneToOneBeforeThePanelGetsRoom) {
    struct Case {
        const char* what;
        int out_w, out_h;
        ScaleOptions options;
        PanelWish wish;
        // Empty braces mean no panel: all zeros.
        PanelBox panel;
        int picture_w, picture_h;
    };
    // At 960x720 the panel's 336 columns leave 624 for the picture, hence 468 rows at 4:3. At
    // 400x300 a frame 320 wide leaves only 80 columns, so the automatic panel goes, but F2 accepts
    // those 80. One to one means 320x240 at 4:3, and 320x200 with square pixels.
    const Case cases[] = {
        {"1920x1080: the strip beside the picture",
         1920,
         1080,
         FOUR_THREE,
         PanelWish::automatic,
         {1440, 0, 480, 1080},
         1440,
         1080},
        {"960x720: the picture gives way to the panel's least width",
         960,
         720,
         FOUR_THREE,
         PanelWish::automatic,
         {624, 0, 336, 720},
         624,
         468},
        {"700x1000: under the picture", 700, 1000, FOUR_THREE, PanelWish::automatic, {0, 525, 700, 475}, 700, 525},
        {"400x300: the panel gives way", 400, 300, FOUR_THREE, PanelWish::automatic, {}, 400, 300},
        {"400x300, F2: beside the frame at 1:1", 400, 300, FOUR_THREE, PanelWish::shown, {320, 0, 80, 300}, 320, 240},
        {"340x400: the panel gives way", 340, 400, FOUR_THREE, PanelWish::automatic, {}, 340, 255},
        {"340x400, F2: under the frame at 1:1", 340, 400, FOUR_THREE, PanelWish::shown, {0, 240, 340, 160}, 320, 240},
        {"smallest window, F2: no room, nothing over the frame", 320, 240, FOUR_THREE, PanelWish::shown, {}, 320, 240},
        {"square 500x300: gives way", 500, 300, SQUARE, PanelWish::automatic, {}, 480, 300},
        {"square 500x300, F2: 1:1 is 320x200", 500, 300, SQUARE, PanelWish::shown, {320, 0, 180, 300}, 320, 200},
        {"hidden", 1920, 1080, FOUR_THREE, PanelWish::hidden, {}, 1440, 1080},
    };
    for (const auto& c : cases) {
        const WindowLayout l = layout_window(c.out_w, c.out_h, c.options, c.wish);
        EXPECT_EQ(l.panel, c.panel) << c.what << ": panel " << l.panel.x << "," << l.panel.y << " " << l.panel.w << "x"
                                    << l.panel.h;
        EXPECT_EQ(l.frame.w, c.picture_w) << c.what;
        EXPECT_EQ(l.frame.h, c.picture_h) << c.what;
        // Never over the picture.
        if (l.panel.w > 0) {
            // Clearing either the right or the bottom edge is enough, as the panel goes beside or
            // under the picture. A hidden panel is skipped because its zero box at the origin
            // would fail both comparisons.
            EXPECT_TRUE(l.panel.x >= l.frame.x + l.frame.w || l.panel.y >= l.frame.y + l.frame.h) << c.what;
        }
    }
}

TEST(WindowPlace, RoundTripAndRefusals) {
    // The negative x checks that the sign survives the text form.
    WindowPlace p{true, -40, 25, 1280, 960, true};
    WindowPlace back = parse_window_place(format_window_place(p));
    EXPECT_TRUE(back.known);
    EXPECT_EQ(back.x, -40);
    EXPECT_EQ(back.y, 25);
    EXPECT_EQ(back.w, 1280);
    EXPECT_EQ(back.h, 960);
    EXPECT_TRUE(back.fullscreen);
    // A note line and an unknown key do not spoil an otherwise complete place.
    EXPECT_TRUE(parse_window_place("# note\nx 1\ny 2\nwidth 320\nheight 240\nfullscreen 0\ncolour red\n").known);
    // Refusal is all or nothing: a missing key, a size out of range, a fullscreen value other than
    // 0 or 1, or a word for a number each leaves known false.
    for (const char* text :
         {"", "x 1\ny 2\nwidth 320\nheight 240\n", "x 1\ny 2\nwidth 100\nheight 240\nfullscreen 0\n",
          "x 1\ny 2\nwidth 320\nheight 99999999\nfullscreen 0\n", "x 1\ny 2\nwidth 320\nheight 240\nfullscreen 2\n",
          "x one\ny 2\nwidth 320\nheight 240\nfullscreen 0\n"})
        EXPECT_FALSE(parse_window_place(text).known) << text;
}

}  // namespace
