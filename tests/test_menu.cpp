// The command menu run in-process: the panel, and every entry's prompts,
// echo, messages, state changes and file output, checked right after the
// command returns (before a next frame would cover the command line).
#include <cfloat>
#include <cmath>

#include "body/joints.h"
#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/projection.h"
#include "poses/pose_file.h"
#include "test_menu_support.h"
#include "text/johab.h"
#include "text/text_words.h"

using namespace menu_test;

namespace {

// The initialiser is what matters here: it registers the environment before the tests run, so the
// editor is brought up once and every test below shares its globals. GoogleTest owns the object
// from then on and deletes it, so nothing here may.
const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("menu"));

// A snapshot in joint_list order, so the counter of menu entry e is at index e - 11.
std::vector<int16_t> counters() {
    std::vector<int16_t> out;
    for (const JointEntry& j : joint_list) out.push_back(*j.counter);
    return out;
}
void set_all_counters(int16_t v) {
    for (const JointEntry& j : joint_list) *j.counter = v;
}
// Reads the size on each call, so the result follows a save that appends a record. Poses are
// numbered from 0, which makes this count the first number beyond the library.
long pose_records() { return static_cast<long>(fs::file_size("POSE_NEW.DAT")) / POSE_RECORD_SIZE; }

// The menu's texts by entry number as the design writes them; a joint's is its
// name, which is also its counter's and its exported call's.
TEST(Menu, TextsAreTheEntriesAndJointNames) {
    const std::pair<int, const char*> fixed[] = {{0, "보는 각도 조정"}, {1, "확대하기"},       {2, "축소하기"},
                                                 {3, "중심점 이동"},    {4, "동작 읽기"},      {5, "동작 쓰기"},
                                                 {6, "동작 맹글기"},    {7, "연속동작"},       {8, "연속동작 지정"},
                                                 {9, "연속동작 읽기"},  {10, "연속동작 쓰기"}, {50, "나가기"}};
    for (auto [e, text] : fixed) {
        EXPECT_EQ(utf8_of_johab(moving[e]), text) << e;
        EXPECT_EQ(joint_of_entry(e), -1) << e;
    }
    for (int k = 0; k < JOINT_COUNT; ++k) {
        EXPECT_STREQ(moving[11 + k], joint_list[k].name) << 11 + k;
        EXPECT_EQ(joint_of_entry(11 + k), k);
        EXPECT_EQ(entry_of_joint(k), 11 + k);
        EXPECT_EQ(menu_entries[11 + k].hint[0], '+') << "every joint says which way + turns it";
    }
    for (int outside : {-1, 51}) {
        EXPECT_EQ(menu_entry(outside), nullptr);
        EXPECT_EQ(joint_of_entry(outside), -1);
    }
}

TEST(Menu, PanelShowsTwelveRowsFrameAndCursor) {
    struct Case {
        int top, cursor;
    };
    // The top, the middle and the last possible scroll position: with top 39 the twelfth row is
    // entry 39 + 11 = 50, the exit. The last two cases put the cursor on the bottom visible row,
    // 16 - 5 = 11 and 50 - 39 = 11.
    for (Case c : {Case{0, 0}, Case{5, 16}, Case{39, 50}}) {
        t_menu = c.top;
        c_menu = c.cursor;
        fill(scrn1, 99);
        draw_menu();
        // A copy is needed because scrn1 is reused further down to draw the reference text of each
        // row.
        std::vector<uint8_t> page(scrn1, scrn1 + PAGE_BYTES);
        auto at = [&](int x, int y) { return page[y * PAGE_WIDTH + x]; };
        // The outline is placed by visible row, not by entry: row 11 has its top line at 4 + 16 *
        // 11 = 180 and its bottom line at 196.
        int k = c.cursor - c.top;
        // Frame and cursor outlines, at their corners and along their sides.
        for (int x : {176, 250, 319}) {
            EXPECT_EQ(at(x, 1), 2);
            EXPECT_EQ(at(x, 198), 2);
        }
        for (int y : {1, 100, 198}) {
            EXPECT_EQ(at(176, y), 2);
            EXPECT_EQ(at(319, y), 2);
        }
        for (int x : {178, 240, 317}) {
            EXPECT_EQ(at(x, 4 + 16 * k), 4);
            EXPECT_EQ(at(x, 20 + 16 * k), 4);
        }
        for (int y = 4 + 16 * k; y <= 20 + 16 * k; ++y) {
            EXPECT_EQ(at(178, y), 4);
            EXPECT_EQ(at(317, y), 4);
        }
        // Each row's text where the rows lie; the cursor outline may cross the
        // rows it touches, so those lines are left out of the comparison.
        for (int r = 0; r < 12; ++r) {
            for (int x = 178; x <= 317; ++x)
                page[(4 + 16 * k) * PAGE_WIDTH + x] = page[(20 + 16 * k) * PAGE_WIDTH + x] = 0;
            std::vector<uint8_t> masked = page;
            // 99 marks pixels the text routine leaves alone, so only the pixels that make up the
            // glyphs are compared and the background is free to be anything.
            fill(scrn1, 99);
            houttextxy(181, static_cast<int16_t>(4 + 16 * r), moving[c.top + r], 32);
            int wrong = 0, drawn = 0;
            for (int i = 0; i < PAGE_BYTES; ++i) {
                int y = i / PAGE_WIDTH;
                // The cursor's top line is the first text line of row k, and its bottom line is
                // the first text line of row k + 1, so both rows would otherwise show false
                // differences.
                if (scrn1[i] == 99 || y == 4 + 16 * k || y == 20 + 16 * k) continue;
                ++drawn;
                wrong += masked[i] != scrn1[i];
            }
            // Without this, a text that drew nothing would pass the comparison with no pixel
            // checked.
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(wrong, 0) << "row " << r << " of top " << c.top;
        }
    }
    t_menu = c_menu = 0;
}

// The row a pointer finds is the row whose highlight it is in (the band from
// the highlight's top down to the next row's), and nothing off the highlight's columns.
TEST(Menu, ThePointersRowIsTheHighlightedRowUnderIt) {
    struct Case {
        int x, y, row;
    };
    const Case cases[] = {
        {178, 4, 0},  {317, 19, 0},  {250, 20, 1},  {250, 195, 11}, {250, 196, -1},
        {250, 3, -1}, {177, 10, -1}, {318, 10, -1}, {-5, 10, -1},   {250, 250, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_row_at(c.x, c.y), c.row) << c.x << "," << c.y;
    t_menu = 7;
    // With the menu scrolled to 7, row k shows entry 7 + k, yet the expected result is k:
    // menu_row_at answers with the visible row. The loop stops before b.y2 because that line
    // already counts as the next row.
    for (int k = 0; k < MENU_ROWS; ++k) {
        c_menu = t_menu + k;
        fill(scrn1, 99);
        draw_menu();
        const MenuBox b = menu_cursor_box(k);
        EXPECT_EQ(scrn1[b.y1 * PAGE_WIDTH + b.x1], MENU_CURSOR_COLOUR);
        EXPECT_EQ(scrn1[b.y2 * PAGE_WIDTH + b.x2], MENU_CURSOR_COLOUR);
        for (int y = b.y1; y < b.y2; ++y) EXPECT_EQ(menu_row_at(b.x1, y), k) << y;
    }
    t_menu = c_menu = 0;
}

TEST(Menu, ZoomInAndOutInExtendedPrecision) {
    float keep = zoom;
    zoom = 30;
    // The empty script also checks that zooming asks for nothing: reading a key would run the
    // queue dry and end the program with a failure.
    run_entry(1, "");
    EXPECT_EQ(zoom, 33.0f);
    run_entry(2, "");
    EXPECT_EQ(zoom, 29.7f);  // the float nearest 29.7, not back to 30
    zoom = 30;
    for (int i = 0; i < 10; ++i) run_entry(1, "");
    for (int i = 0; i < 10; ++i) run_entry(2, "");
    // One step in and one out multiply by 1.1 * 0.9 = 0.99, so ten of each give 30 * 0.99^10,
    // about 27.13. The tolerance leaves room for the rounding to float at every step.
    EXPECT_NEAR(zoom, 27.13, 0.005);
    zoom = keep;
}

// A step whose product would not be a positive normal float is not taken; the
// last step that still gives one is.
TEST(Menu, ZoomStaysAPositiveNormalFloat) {
    float keep = zoom;
    struct Case {
        float from;
        int entry;
        float expected;
    };
    const float big = FLT_MAX / 2, small = FLT_MIN * 2;
    // Half of FLT_MAX times 1.1 still fits, while FLT_MAX / 1.05 times 1.1 is about 1.048 *
    // FLT_MAX and must leave zoom as it was. Likewise 2 * FLT_MIN times 0.9 stays normal, but 1.05
    // * 0.9 = 0.945 of FLT_MIN would be subnormal.
    const Case cases[] = {
        {big, 1, static_cast<float>(static_cast<long double>(big) * 1.1L)},
        {FLT_MAX / 1.05f, 1, FLT_MAX / 1.05f},
        {FLT_MAX, 1, FLT_MAX},
        {small, 2, static_cast<float>(static_cast<long double>(small) * 0.9L)},
        {FLT_MIN * 1.05f, 2, FLT_MIN * 1.05f},
        {FLT_MIN, 2, FLT_MIN},
    };
    for (const Case& c : cases) {
        zoom = c.from;
        run_entry(c.entry, "");
        EXPECT_EQ(zoom, c.expected) << c.from << " entry " << c.entry;
        EXPECT_TRUE(std::isnormal(zoom) && zoom > 0);
    }
    zoom = keep;
}

// The entries only set a flag and return. The flags are globals, so they are put back to 0 and 1
// here, both for the checks that follow and for later tests.
TEST(Menu, ModeAndExitEntriesSetTheirFlags) {
    run_entry(0, "");
    EXPECT_EQ(view_angle, 1);
    run_entry(3, "");
    EXPECT_EQ(view_angle, 2);
    view_angle = 0;
    run_entry(50, "");
    EXPECT_EQ(editor_running, 0);
    editor_running = 1;
    // Outside the menu nothing happens.
    auto before = body_positions();
    // -1 and 51 lie just outside the valid entries 0 to 50.
    for (int e : {-1, 51, 1000}) {
        run_entry(e, "");
        EXPECT_EQ(view_angle, 0);
        EXPECT_EQ(editor_running, 1);
    }
    EXPECT_EQ(body_positions(), before);
}

TEST(Menu, LoadPoseByNumber) {
    ASSERT_GT(pose_records(), 7);
    auto library = read_bytes("POSE_NEW.DAT");
    // Any non-zero value will do: it makes the reset to 0 after loading visible.
    set_all_counters(12);
    run_entry(4, quoted("7") + "Enter");
    EXPECT_TRUE(on_screen(30, 180, TXT_ASK_POSE_NUMBER.c_str(), 32));
    EXPECT_TRUE(on_screen(134, 180, "7", 48));
    EXPECT_EQ(pose_num, 7);
    // Record 7 starts at byte 7 * 3970 = 27790 with a ten-byte name field. strnlen stops at 10
    // because a name that fills the field has no terminator.
    EXPECT_EQ(std::string(pose_name), std::string(reinterpret_cast<const char*>(&library[7 * 3970]),
                                                  strnlen(reinterpret_cast<const char*>(&library[7 * 3970]), 10)));
    EXPECT_EQ(counters(), std::vector<int16_t>(JOINT_COUNT, 0));

    // Beyond the library: the message, the body kept, the counters still reset.
    auto body = body_positions();
    set_all_counters(-3);
    run_entry(4, quoted(std::to_string(pose_records())) + "Enter");
    EXPECT_TRUE(on_screen(30, 164, TXT_NO_SUCH_POSE.c_str(), 32));
    EXPECT_EQ(pose_num, 7);
    EXPECT_EQ(body_positions(), body);
    EXPECT_EQ(counters(), std::vector<int16_t>(JOINT_COUNT, 0));
}

TEST(Menu, SavePoseAppendsANamedRelativeRecord) {
    auto before = read_bytes("POSE_NEW.DAT");
    set_all_counters(0);
    v_r_elbow = 20;
    int keep_num = pose_num;
    std::string keep_name = pose_name;
    run_entry(5, quoted("run1") + "Enter");
    EXPECT_TRUE(on_screen(30, 180, TXT_ASK_POSE_NAME.c_str(), 32));
    EXPECT_TRUE(on_screen(134, 180, "run1", 48));
    EXPECT_TRUE(on_screen(30, 164, TXT_ADDING_TO_POSE_FILE.c_str(), 32));

    auto after = read_bytes("POSE_NEW.DAT");
    // One record is the 10-byte name plus 330 vertices of three 4-byte floats: 10 + 330 * 12 =
    // 3970.
    ASSERT_EQ(after.size(), before.size() + 3970);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "earlier records untouched";
    const uint8_t* record = &after[before.size()];
    EXPECT_EQ(std::memcmp(record, "run1\0", 5), 0);
    // Vertex 37, axis 1 is at 10 + 444 + 4 = 458. The floats follow a 10-byte name and so need not
    // be aligned, hence memcpy instead of a pointer cast.
    auto stored = [&](int vertex, int axis) {
        float f;
        std::memcpy(&f, record + 10 + 12 * vertex + 4 * axis, 4);
        return f;
    };
    // Stored positions are relative: x and y are measured from vertex 37 and z from vertex 329, so
    // these three come out as exactly zero.
    EXPECT_EQ(stored(37, 0), 0.0f);
    EXPECT_EQ(stored(37, 1), 0.0f);
    EXPECT_EQ(stored(329, 2), 0.0f);
    auto body = body_positions();
    EXPECT_FLOAT_EQ(stored(0, 2), body[0].z - body[329].z);
    EXPECT_FLOAT_EQ(stored(100, 0), body[100].x - body[37].x);
    // Saving changes no counter and not the title's pose.
    EXPECT_EQ(v_r_elbow, 20);
    EXPECT_EQ(pose_num, keep_num);
    EXPECT_EQ(std::string(pose_name), keep_name);
}

TEST(Menu, ExportAppendsTheMotionBlock) {
    std::error_code ec;
    // The command appends, so an older file would put other text before the expected block. The
    // error_code overload keeps a missing file from throwing.
    fs::remove("MOTION.DAT", ec);
    set_all_counters(0);
    v_r_elbow = -45;
    run_entry(6, quoted("punch") + "Enter");
    EXPECT_TRUE(on_screen(30, 180, TXT_ASK_FUNCTION_NAME.c_str(), 32));
    EXPECT_TRUE(on_screen(150, 180, "punch", 48));
    EXPECT_TRUE(on_screen(30, 164, TXT_ADDING_TO_MOTION_FILE.c_str(), 32));
    // Only the joint with a non-zero counter gets a call in the block; the others, all 0, leave no
    // line. The counter's value is written as the number of degrees.
    std::string expected = "\r\n//pose number = " + std::to_string(pose_num) +
                           "\r\nvoid punch( PLAYER *pp )\r\n{\r\n     r_elbow( -45*pi/180 );\r\n}\r\n";
    EXPECT_EQ(read_text("MOTION.DAT"), expected);
    EXPECT_EQ(v_r_elbow, -45);
}

// Joint items: the typed number forms the angle once, the joint gets it, and
// the counter takes the number as typed.
TEST(Menu, JointItemsTurnByTheTypedDegreesAndCount) {
    struct Case {
        int entry;
        const char* typed;
        int16_t start, counter_after;
        int degrees;
    };
    const Case cases[] = {
        {11, "30", 0, 30, 30}, {15, "3-0", 5, -25, -30},  // minus anywhere
        {22, "30", 0, 30, 30},                            // turns the other way, counts as typed
        {38, "20", 0, 20, 20}, {46, "-15", 15, 0, -15},  {49, "1", 32766, 32767, 1},  // the counter's end
        {34, "10", 0, 10, 10}, {37, "7", 0, 7, 7},       {13, "abc", 4, 4, 0},        // no digits: angle 0
    };
    for (const Case& c : cases) {
        const JointEntry& joint = joint_list[c.entry - 11];
        set_all_counters(0);
        *joint.counter = c.start;
        auto start = body_positions();
        run_entry(c.entry, quoted(c.typed) + "Enter");
        EXPECT_TRUE(on_screen(30, 180, TXT_ASK_ANGLE.c_str(), 32)) << c.entry;
        EXPECT_TRUE(on_screen(150, 180, c.typed, 48)) << c.entry;
        EXPECT_EQ(*joint.counter, c.counter_after) << joint.name;
        auto others = counters();
        others[c.entry - 11] = 0;
        EXPECT_EQ(others, std::vector<int16_t>(JOINT_COUNT, 0)) << "only " << joint.name << " counts";
        auto by_menu = body_positions();
        set_body_positions(start);
        joint.perform(deg_to_rad(c.degrees));
        EXPECT_EQ(by_menu, body_positions()) << joint.name << " with " << c.typed;
        if (c.degrees == 0) {
            for (int i = 0; i < 330; ++i) {
                EXPECT_NEAR(by_menu[i].x, start[i].x, 1e-3f);
                EXPECT_NEAR(by_menu[i].z, start[i].z, 1e-3f);
            }
        }
    }
}

// A turn its 16-bit counter cannot hold is not made (a wrapped counter would
// be 16 degrees from the body's turn): the body and every counter stay.
TEST(Menu, ATurnBeyondTheCountersRangeIsNotMade) {
    const struct {
        int entry;
        const char* typed;
        int16_t start;
    } cases[] = {{49, "1", 32767}, {11, "-2", -32767}, {20, "30000", 2768}};
    for (const auto& c : cases) {
        const JointEntry& joint = joint_list[c.entry - 11];
        set_all_counters(0);
        *joint.counter = c.start;
        const auto before = body_positions();
        run_entry(c.entry, quoted(c.typed) + "Enter");
        EXPECT_EQ(*joint.counter, c.start) << joint.name;
        EXPECT_EQ(body_positions(), before) << joint.name;
    }
}

TEST(Menu, JointItemThereAndBackLeavesTheCounter) {
    set_all_counters(0);
    run_entry(21, quoted("15") + "Enter");
    run_entry(21, quoted("-15") + "Esc");  // Esc ends the line like Enter
    EXPECT_EQ(v_pitch_r_leg, 0);
}

}  // namespace
