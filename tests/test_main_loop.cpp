// The main loop as a user sees it: the menu cursor and the scrolling of the
// panel, the view-angle and centre-move modes, and the camera values they set.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/projection.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/hangul.h"

using namespace test_support;

namespace {

// Row of the panel the cursor box is on, read off the left edge of the box in
// colour 4; -1 when there is none.
int cursor_row(const IndexedImage& frame) {
    for (int y = 0; y < PAGE_HEIGHT; ++y)
        if (at(frame, 178, y) == 4) {
            int k = (y - 4) / 16;
            bool box = (y - 4) % 16 == 0 && at(frame, 317, 20 + 16 * k) == 4 && at(frame, 250, 4 + 16 * k) == 4;
            return box ? k : -1;
        }
    return -1;
}

struct CursorCase {
    std::string keys;
    int top, cursor;
};

// Each case starts from the top of the menu; its frame must show the cursor on
// row cursor - top and the same panel as a frame that reached (top, cursor)
// with plain Down and Up presses.
TEST(MainLoop, MenuCursorArithmetic) {
    const CursorCase cases[] = {
        {"", 0, 0},
        {"Up", 0, 0},
        {"Down Left Right", 0, 1},
        {"Down Down Up", 0, 1},
        {repeat("Down", 11), 0, 11},
        {repeat("Down", 12), 1, 12},
        {"PgDn", 12, 12},
        {"PgDn PgDn", 24, 24},
        {"PgDn PgDn PgDn", 36, 36},
        {"PgDn PgDn PgDn PgDn", 39, 48},
        {"PgDn PgDn PgDn PgDn PgDn", 39, 50},
        {"PgDn PgDn PgDn PgDn PgDn PgDn", 39, 50},
        {repeat("Down", 16) + "PgUp", 0, 4},
        {repeat("Down", 16) + "PgDn", 17, 28},
        {"PgDn PgUp", 0, 0},
        {"End", 39, 50},
        {"End Down", 39, 50},
        {"End Home", 0, 0},
        {"End " + repeat("Up", 12), 38, 38},
        {"End PgUp", 27, 38},
    };
    const auto& table = cases;

    ScratchFolder dir("main-loop-cursor", ScratchFolder::sample_data);
    std::ostringstream script;
    for (size_t i = 0; i < std::size(table); ++i) {
        const auto& c = table[i];
        // The first case is the fresh start; the others begin with Home.
        script << (i ? "Home " : "") << c.keys << " shot:got" << i << ".png\n";
        script << "Home " << repeat("Down", c.top + 11) << repeat("Up", c.top + 11 - c.cursor) << " shot:ref" << i
               << ".png\n";
    }
    script << "End Enter\n";
    run_keys(dir, script.str());
    for (size_t i = 0; i < std::size(table); ++i) {
        const auto& c = table[i];
        IndexedImage got = shot(dir / ("got" + std::to_string(i) + ".png"));
        IndexedImage ref = shot(dir / ("ref" + std::to_string(i) + ".png"));
        EXPECT_EQ(cursor_row(got), c.cursor - c.top) << "keys: " << c.keys;
        EXPECT_EQ(differences(got, ref, 176, 0, 319, 199), 0) << "keys: " << c.keys;
    }
}

// Frame comparisons of the two view modes. They hold whatever the body looks
// like; with a body on screen the shifted and turned frames also differ from
// the start, which the last checks assert only when the start shows one.
TEST(MainLoop, ViewAndCentreModes) {
    ScratchFolder dir("main-loop-views", ScratchFolder::sample_data);
    run_keys(dir,
             "shot:start.png\n"
             "Enter shot:view.png Right Left shot:view_back.png\n"
             "PgDn End Home PgUp shot:view_ignored.png\n" +
                 repeat("Right", 36) + " shot:view_360.png " + repeat("Left", 36) +
                 "Up shot:view_up.png Down\n"
                 "Enter Down shot:menu_again.png\n"
                 "Down Down Enter shot:centre.png\n"
                 "Right Right Left Left Up Down shot:centre_back.png\n"
                 "PgDn Home shot:centre_ignored.png\n"
                 "Right shot:centre_right.png Left Down shot:centre_down.png Up\n"
                 "Enter Up shot:menu_two.png\n"
                 "End Enter\n");
    IndexedImage start = shot(dir / "start.png");
    auto same = [&](const char* name) { return differences(start, shot(dir / name), 0, 0, 319, 199); };
    EXPECT_EQ(same("view.png"), 0) << "entering a mode draws no indicator";
    EXPECT_EQ(same("view_back.png"), 0);
    EXPECT_EQ(same("view_ignored.png"), 0) << "menu keys do nothing in view-angle mode";
    // Up to the precision of pi a full turn is the starting view.
    EXPECT_LT(same("view_360.png"), 40);

    IndexedImage menu_again = shot(dir / "menu_again.png");
    EXPECT_EQ(cursor_row(menu_again), 1) << "Enter left view-angle mode";

    IndexedImage centre = shot(dir / "centre.png");
    EXPECT_EQ(cursor_row(centre), 3);
    EXPECT_EQ(differences(centre, shot(dir / "centre_back.png"), 0, 0, 319, 199), 0);
    EXPECT_EQ(differences(centre, shot(dir / "centre_ignored.png"), 0, 0, 319, 199), 0);
    EXPECT_EQ(cursor_row(shot(dir / "menu_two.png")), 2) << "Enter left centre-move mode";

    // The body moves 5 pixels per key: the picture left of the panel and
    // below the title, shifted, matches nearly pixel for pixel.
    IndexedImage right = shot(dir / "centre_right.png"), down = shot(dir / "centre_down.png");
    int body = 0, moved_right = 0, moved_down = 0;
    for (int y = 24; y < 190; ++y)
        for (int x = 5; x < 165; ++x) {
            body += at(centre, x, y) != 8;
            moved_right += at(centre, x, y) != at(right, x + 5, y);
            moved_down += at(centre, x, y) != at(down, x, y + 5);
        }
    EXPECT_LE(moved_right, body / 50 + 2);
    EXPECT_LE(moved_down, body / 50 + 2);
    if (body > 0) {
        EXPECT_GT(same("view_up.png"), 0) << "Up lifts the eye";
        EXPECT_GT(same("centre_right.png"), 0);
    }
}

// One page flip per pass: the start frame and one after each key, but none
// after the key that ends the loop; what a shot sees is the last flip.
TEST(MainLoop, EveryPassFlipsOnePage) {
    ScratchFolder dir("main-loop-frames", ScratchFolder::sample_data);
    write_text(dir / "keys.txt", "Down PgDn Right End shot:last.png Enter\n");
    Outcome r = run_editor(dir, "--headless --keys keys.txt --frames frames");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "frames")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"000001.png", "000002.png", "000003.png", "000004.png", "000005.png"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(cursor_row(shot(dir / "frames" / "000001.png")), 0);
    EXPECT_EQ(cursor_row(shot(dir / "frames" / "000002.png")), 1);
    EXPECT_EQ(cursor_row(shot(dir / "frames" / "000003.png")), 1);  // PgDn moves top and cursor alike
    EXPECT_EQ(differences(shot(dir / "frames" / "000003.png"), shot(dir / "frames" / "000004.png"), 0, 0, 319, 199), 0)
        << "Right does nothing in menu mode";
    EXPECT_EQ(differences(shot(dir / "frames" / "000005.png"), shot(dir / "last.png"), 0, 0, 319, 199), 0);
}

// The camera values the view keys leave behind, with the loop run in this process.
TEST(MainLoop, ViewKeysSetTheCameraAndCentre) {
    ScratchFolder dir("main-loop-state", ScratchFolder::sample_data);
    dir.enter();
    platform_init_headless_script("Enter " + repeat("Right", 37) + repeat("Up", 10) +
                                  "Enter Home Down Down Down Enter Right Right Right Up Enter End Enter");
    Init_screen();
    read_font();
    set_init();
    make_pose();
    auto sine = [](float degrees) { return static_cast<float>(std::sin(static_cast<double>(deg_to_rad(degrees)))); };
    auto cosine = [](float degrees) { return static_cast<float>(std::cos(static_cast<double>(deg_to_rad(degrees)))); };
    EXPECT_EQ(st, sine(370));  // the azimuth is not wrapped
    EXPECT_EQ(ct, cosine(370));
    EXPECT_EQ(sp, sine(-10));  // nine Ups reach 0, the tenth goes on below it
    EXPECT_EQ(cp, cosine(-10));
    EXPECT_EQ(tx, 105);
    EXPECT_EQ(ty, 145);
    EXPECT_EQ(editor_running, 0);
    EXPECT_EQ(view_angle, 0);
    Close_screen();
}

}  // namespace
