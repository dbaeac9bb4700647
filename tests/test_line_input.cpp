// The typed line at a prompt: what the buffer holds afterwards, what the user
// sees on the visible screen, and the number a text reads as.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "platform/platform.h"
#include "text/hangul.h"
#include "text/line_input.h"

namespace {

class LineInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform_init_headless_script("");
        Init_screen();
        ASSERT_EQ(chdir(POSE_DATA_DIR), 0);
        read_font();
    }
    // Runs one line with the given keys; a trailing Enter keeps the queue from
    // running dry (which would end the process).
    std::string type(const std::string& keys, size_t capacity = 32, int16_t x = 150) {
        platform_init_headless_script(keys + " Enter Enter");
        std::vector<char> buffer(capacity, '#');
        get_char(x, 180, buffer.data(), capacity);
        EXPECT_EQ(buffer[capacity - 1], 0) << "the buffer must stay terminated";
        return std::string(buffer.data());
    }
    static void fill_screen(uint8_t c) { std::memset(screen, c, PAGE_BYTES); }
    static std::vector<uint8_t> region(int x1, int y1, int x2, int y2) {
        std::vector<uint8_t> out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.push_back(screen[y * PAGE_WIDTH + x]);
        return out;
    }
};

TEST(SToValue, ReadsDigitsSignAnywhereAndWraps) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"45", 45},
        {"-45", -45},
        {"4-5", -45},
        {"45-", -45},
        {"--45", -45},
        {"+45", 45},
        {"4a5", 45},
        {" 45 ", 45},
        {"1.5", 15},
        {"40000", -25536},
        {"-40000", 25536},
        {"65536", 0},
        {"abc", 0},
        {"", 0},
        {"32767", 32767},
        {"32768", -32768},
        {"-32768", -32768},
        {"3-0", -30},
        {"999999999999", 4095},
    };
    for (const Case& c : cases) EXPECT_EQ(s_to_value(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(LineInput, KeysBuildTheLine) {
    struct Case {
        const char* keys;
        const char* line;
    };
    const Case cases[] = {
        {"\"12\" Backspace \"5\" Enter", "15"},
        {"\"12\" Backspace Enter", "1"},
        {"\"30\" Esc", "30"},                                 // Esc ends the line like Enter
        {"Backspace Backspace \"4\" Enter", "4"},             // nothing to remove yet
        {"\"~\" Tab Left Up F1 PgDn Home \"7\" Enter", "7"},  // not characters of a line
        {"\"run 1\" Enter", "run 1"},
        {"\"ab\" 0x2308 Enter", "a"},        // Ctrl+H erases like Backspace
        {"\"9\" 0x320D \"1\" Enter", "9"},   // Ctrl+M ends like Enter
        {"\"9\" 0x1A1B", "9"},               // Ctrl+[ ends like Esc
        {"0x007F 0x00E9 \"x\" Enter", "x"},  // DEL and bytes above 127 are never stored
        {"Enter", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(type(c.keys), c.line) << c.keys;
}

TEST_F(LineInput, EveryLineStartsEmpty) {
    platform_init_headless_script("\"123\" Enter Enter Enter");
    char buffer[12];
    get_char(134, 180, buffer, sizeof buffer);
    get_char(134, 180, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(LineInput, FullBufferIgnoresFurtherCharacters) {
    const std::string forty = "\"" + std::string(40, 'k') + "\"";
    EXPECT_EQ(type(forty + " Enter", 32), std::string(31, 'k'));
    EXPECT_EQ(type(forty + " Enter", 12), std::string(11, 'k'));
    // Room again after Backspace, and only for one character.
    EXPECT_EQ(type(forty + " Backspace \"yz\" Enter", 12), std::string(10, 'k') + "y");
}

TEST_F(LineInput, EchoAndEraseOnTheVisibleScreen) {
    // What a user sees after "12", Backspace: the "1" as the text routine
    // draws it in the echo colour, and the second cell back in the background.
    fill_screen(99);
    houttextxy2(150, 180, "1", 48);
    std::vector<uint8_t> expected_one = region(150, 180, 157, 195);
    ASSERT_NE(expected_one, std::vector<uint8_t>(expected_one.size(), 99)) << "the font draws something";

    fill_screen(99);
    EXPECT_EQ(type("\"12\" Backspace Enter"), "1");
    EXPECT_EQ(region(150, 180, 157, 195), expected_one);
    EXPECT_EQ(region(158, 180, 165, 195), std::vector<uint8_t>(8 * 16, 8));
    // Nothing else on the screen was touched.
    EXPECT_EQ(region(0, 0, 319, 179), std::vector<uint8_t>(PAGE_WIDTH * 180, 99));
}

TEST_F(LineInput, IgnoredKeysLeaveTheScreenAlone) {
    fill_screen(99);
    EXPECT_EQ(type("\"~\" Tab Left F1 Backspace Enter"), "");
    EXPECT_EQ(region(0, 0, 319, 199), std::vector<uint8_t>(PAGE_BYTES, 99));
}

TEST_F(LineInput, LongLineAtTheRightEdgeIsClipped) {
    // From x 150 a full line of 31 characters runs past column 319: cell 21
    // starts at 318 and the later cells lie wholly outside the frame. Erasing
    // back to cell 21 must neither wrap into the rows below nor leave the frame.
    fill_screen(99);
    std::string keys = "\"" + std::string(31, 'W') + "\"";
    for (int i = 0; i < 10; ++i) keys += " Backspace";
    EXPECT_EQ(type(keys + " Enter", 32, 150), std::string(21, 'W'));
    EXPECT_EQ(region(318, 180, 319, 195), std::vector<uint8_t>(2 * 16, 8));
    EXPECT_EQ(region(0, 181, 149, 199), std::vector<uint8_t>(150 * 19, 99));
    EXPECT_EQ(region(0, 196, 319, 199), std::vector<uint8_t>(PAGE_WIDTH * 4, 99));
}

TEST_F(LineInput, FillBox2ClipsAtTheFrame) {
    struct Case {
        int16_t x1, y1, x2, y2;
        int inside_x1, inside_y1, inside_x2, inside_y2;
    };
    const Case cases[] = {
        {310, 190, 400, 250, 310, 190, 319, 199},
        {-20, -5, 3, 2, 0, 0, 3, 2},
        {318, 100, 329, 115, 318, 100, 319, 115},
        {-32768, -32768, 32767, 32767, 0, 0, 319, 199},
    };
    for (const Case& c : cases) {
        fill_screen(99);
        Fill_box2(c.x1, c.y1, c.x2, c.y2, 0x105);  // only the low byte counts
        for (int y = 0; y < PAGE_HEIGHT; ++y)
            for (int x = 0; x < PAGE_WIDTH; ++x) {
                bool in = x >= c.inside_x1 && x <= c.inside_x2 && y >= c.inside_y1 && y <= c.inside_y2;
                ASSERT_EQ(screen[y * PAGE_WIDTH + x], in ? 5 : 99)
                    << x << "," << y << " for box " << c.x1 << "," << c.y1;
            }
    }
    fill_screen(99);
    Fill_box2(400, 0, 500, 10, 5);  // wholly off the frame
    Fill_box2(0, 220, 10, 230, 5);
    EXPECT_EQ(region(0, 0, 319, 199), std::vector<uint8_t>(PAGE_BYTES, 99));
}

}  // namespace
