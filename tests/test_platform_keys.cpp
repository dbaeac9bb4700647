// The headless back end: key script tokens and their codes, the queue that
// bioskey and kbhit share with shots and waits, and the PNG files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/frame_size.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

// Turns a script of plain keys into its BIOS codes. The checks in here are EXPECTs, so after a
// fault the codes gathered so far still come back and the caller's comparison fails too, each
// message naming the script. A shot, wait or gesture in the script fails the kind check.
std::vector<int> codes_of(const std::string& script) {
    std::deque<ScriptToken> tokens;
    std::string error;
    EXPECT_TRUE(parse_key_script(script, tokens, error)) << script << ": " << error;
    std::vector<int> codes;
    for (const auto& t : tokens) {
        EXPECT_EQ(t.kind, ScriptToken::KEY) << script;
        codes.push_back(t.code);
    }
    return codes;
}

TEST(KeyScript, Codes) {
    struct Case {
        const char* script;
        std::vector<int> codes;
    };
    // The high byte of a code is the key, the low byte the character it types: a and A share 0x1E
    // and differ in 0x61 and 0x41, while keys that type nothing, such as Up, end in 00. With Ctrl
    // the low byte is the letter's place in the alphabet, so Ctrl+Z ends in 0x1A, which is 26, and
    // the case of the letter in the script makes no difference.
    const Case cases[] = {
        {"Enter Esc Backspace Tab Space", {0x1C0D, 0x011B, 0x0E08, 0x0F09, 0x3920}},
        {"Up Down Left Right", {0x4800, 0x5000, 0x4B00, 0x4D00}},
        {"Home End PgUp PgDn", {0x4700, 0x4F00, 0x4900, 0x5100}},
        {"F1 F10 F11 F12", {0x3B00, 0x4400, 0x8500, 0x8600}},
        {"Ctrl+Z Ctrl+y Ctrl+A Ctrl+H", {0x2C1A, 0x1519, 0x1E01, 0x2308}},
        {"\"1aA-~\"", {0x0231, 0x1E61, 0x1E41, 0x0C2D, 0x297E}},
        {"\"a b\"", {0x1E61, 0x3920, 0x3062}},  // a quoted space is a key, not a separator
        {"\"\\\"\\\\\"", {0x2822, 0x2B5C}},
        {"\"#\" # the rest is a comment \"x\"", {0x0423}},
        {"0x1C0D 0x0 0xffff", {0x1C0D, 0x0000, 0xFFFF}},
        {"Enter\n  # comment line\n\tEnter\r\n", {0x1C0D, 0x1C0D}},
        {"\xEF\xBB\xBF"
         "Enter",
         {0x1C0D}},  // after a byte order mark
        {"\"\"", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes_of(c.script), c.codes) << c.script;
}

TEST(KeyScript, ShotsAndWaits) {
    std::deque<ScriptToken> tokens;
    std::string error;
    // The parser keeps wait:0 as a token of its own; dropping it is left to the queue that plays
    // the script.
    ASSERT_TRUE(parse_key_script("shot:out/a.png wait:0 Enter wait:12", tokens, error)) << error;
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].kind, ScriptToken::SHOT);
    EXPECT_EQ(tokens[0].path, "out/a.png");
    EXPECT_EQ(tokens[1].kind, ScriptToken::WAIT);
    EXPECT_EQ(tokens[1].count, 0);
    EXPECT_EQ(tokens[2].code, KEY_ENTER);
    EXPECT_EQ(tokens[3].count, 12);
}

TEST(KeyScript, FaultsSayWhere) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"Enter\nentr", "line 2: unknown token 'entr'"},
        {"\"abc", "line 1: \"text\" without its closing quote"},
        {"\"a\\n\"", "line 1: only"},
        {"\"\xc3\xa9\"", "line 1: \"text\" holds only printable ASCII"},
        {"\"a\"b", "white space must follow"},
        {"0x12345", "at most four hex digits"},
        {"0xZZ", "not a hex code"},
        {"wait:", "wait:N needs a count"},
        {"wait:-1", "whole number"},
        {"wait:99999999999", "wait:N needs a count"},
        {"shot:", "shot: needs a file name"},
        {"Ctrl+1", "unknown token 'Ctrl+1'"},
        {"Ctrl+Shift+Z", "unknown token"},
        {"click:5", "click:X,Y needs two whole numbers"},
        {"click:5,", "click:X,Y"},
        {"click:5,6,7", "click:X,Y"},
        {"click:a,6", "click:X,Y"},
        {"click:100001,0", "click:X,Y"},
        {"drag:1,2", "drag:X1,Y1:X2,Y2[:STEPS]"},
        {"drag:1,2:3,4:0", "drag:X1,Y1:X2,Y2[:STEPS]"},
        {"rdrag:1,2:3,4:10001", "rdrag:X1,Y1:X2,Y2[:STEPS]"},
        {"mdrag:1,2:3,4:", "mdrag:"},
        {"wheel:1", "wheel:N@X,Y"},
        {"wheel:1@2", "wheel:N@X,Y"},
        {"wheel:1001@2,3", "wheel:N@X,Y"},
    };
    for (const auto& c : cases) {
        std::deque<ScriptToken> tokens;
        std::string error;
        EXPECT_FALSE(parse_key_script(c.script, tokens, error)) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave: " << error;
    }
}

// Gestures are the events a window reports for them: the pointer comes to the
// place, then the button goes down, moves in equal steps and comes up.
TEST(KeyScript, GesturesAreThePointerEventsOfAWindow) {
    using K = PointerEvent::Kind;
    // Here button is the one that changed and buttons the set held once the event is over, so a
    // left press reads 1, 1 and its release 1, 0.
    struct Seen {
        K kind;
        int x, y;
        unsigned button, buttons;
        int wheel;
    };
    struct Case {
        const char* token;
        std::vector<Seen> events;
    };
    // In the first drag two steps cover -40 across and 40 down, so each adds -20 and 20: from
    // 10,20 to -10,40 and then -30,60, where the button comes up. Without a step count a single
    // move goes straight to the end. The button values are 1 for left, 2 for middle and 4 for
    // right.
    const Case cases[] = {
        {"click:200,92", {{K::MOVE, 200, 92, 0, 0, 0}, {K::DOWN, 200, 92, 1, 1, 0}, {K::UP, 200, 92, 1, 0, 0}}},
        {"drag:10,20:-30,60:2",
         {{K::MOVE, 10, 20, 0, 0, 0},
          {K::DOWN, 10, 20, 1, 1, 0},
          {K::MOVE, -10, 40, 0, 1, 0},
          {K::MOVE, -30, 60, 0, 1, 0},
          {K::UP, -30, 60, 1, 0, 0}}},
        {"rdrag:0,0:7,0",
         {{K::MOVE, 0, 0, 0, 0, 0}, {K::DOWN, 0, 0, 4, 4, 0}, {K::MOVE, 7, 0, 0, 4, 0}, {K::UP, 7, 0, 4, 0, 0}}},
        {"mdrag:+1,2:3,4",
         {{K::MOVE, 1, 2, 0, 0, 0}, {K::DOWN, 1, 2, 2, 2, 0}, {K::MOVE, 3, 4, 0, 2, 0}, {K::UP, 3, 4, 2, 0, 0}}},
        // Positive notches come towards the user: the event's wheel counts the other way.
        {"wheel:3@50,60", {{K::MOVE, 50, 60, 0, 0, 0}, {K::WHEEL, 50, 60, 0, 0, -3}}},
        {"wheel:-1@50,60", {{K::MOVE, 50, 60, 0, 0, 0}, {K::WHEEL, 50, 60, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        std::deque<ScriptToken> tokens;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.token, tokens, error)) << c.token << ": " << error;
        // A whole gesture is one token that carries its events in order.
        ASSERT_EQ(tokens.size(), 1u) << c.token;
        ASSERT_EQ(tokens[0].kind, ScriptToken::POINTER) << c.token;
        std::vector<Seen> seen;
        for (const PointerEvent& e : tokens[0].pointer)
            seen.push_back({e.kind, e.x, e.y, e.button, e.buttons, static_cast<int>(e.wheel_y)});
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(seen.size(), c.events.size()) << c.token;
        for (size_t i = 0; i < seen.size(); ++i) {
            const Seen &a = seen[i], &b = c.events[i];
            EXPECT_TRUE(a.kind == b.kind && a.x == b.x && a.y == b.y && a.button == b.button &&
                        a.buttons == b.buttons && a.wheel == b.wheel)
                << c.token << " event " << i;
        }
    }
    std::deque<ScriptToken> tokens;
    std::string error;
    ASSERT_TRUE(parse_key_script("close", tokens, error));
    EXPECT_EQ(tokens.at(0).kind, ScriptToken::CLOSE);
}

// The queue as bioskey and kbhit see it. Running dry ends the process with
// status 0, which the last step checks in a child.
TEST(HeadlessQueue, BioskeyAndKbhitShareOneQueue) {
    const test_support::ScratchFolder dir("headless-queue");
    std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
    // The paths go into the script as they are, and white space separates tokens, so the scratch
    // folder's path must hold none.
    platform_init_headless_script("wait:2 Up shot:" + a + " Down wait:1 shot:" + b + " wait:0 Enter");
    EXPECT_EQ(kbhit(), 0);  // wait:2 counts down
    EXPECT_EQ(kbhit(), 0);  // ... and is dropped at 0
    EXPECT_NE(kbhit(), 0);  // Up waits and stays
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(bioskey(0), KEY_UP);
    // Taking Up does not run on to the shot behind it; that waits for the next call that looks for
    // a key.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_NE(kbhit(), 0);  // carries out the shot, then sees Down
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(bioskey(0), KEY_DOWN);
    EXPECT_EQ(bioskey(0), KEY_ENTER);  // skips the wait, takes the shot, drops wait:0
    EXPECT_TRUE(fs::exists(b));
    // The exit happens in the child, so this process goes on and the second check starts from the
    // same empty queue.
    EXPECT_EXIT(kbhit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(bioskey(0), ::testing::ExitedWithCode(0), "");
}

TEST(HeadlessFrames, EveryFlipIsSavedInOrder) {
    const test_support::ScratchFolder dir("headless-frames");
    // The script can be empty because nothing below asks for a key, which would end the process.
    // The test never makes the sub folder itself.
    platform_init_headless_script("", (dir / "sub").string());
    for (uint8_t v : {3, 4, 5}) {
        std::fill(platform_frame(), platform_frame() + FRAME_BYTES, v);
        platform_frame_shown();
    }
    // The files are read back only after the last flip, so a frame that overwrote an earlier one,
    // or was saved late from the reused buffer, would show. Numbering starts at 1: value 3 belongs
    // in 000001.png.
    for (uint8_t v : {3, 4, 5}) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", v - 2);
        IndexedImage image;
        ASSERT_TRUE(read_png_indexed((dir / "sub" / name).string(), image)) << name;
        EXPECT_EQ(image.pixels, std::vector<uint8_t>(FRAME_BYTES, v));
    }
    EXPECT_FALSE(fs::exists(dir / "sub" / "000004.png"));
}

TEST(Png, RoundTripWithExpandedPalette) {
    uint8_t six[768];
    // Multiplying by 7 spreads the entries over the whole 6-bit range, 0 to 63.
    for (int i = 0; i < 768; ++i) six[i] = uint8_t((i * 7) % 64);
    uint8_t eight[768];
    expand_palette(six, eight);
    EXPECT_EQ(eight[0], 0);
    EXPECT_EQ(eight[9], 255);  // six[9] is 63
    EXPECT_EQ(eight[1], 28);   // 7 -> 28
    // The top two bits are repeated at the bottom so that full brightness stays full: 63 gives 252
    // + 3 = 255, where the shift alone would stop at 252.
    for (int i = 0; i < 768; ++i) EXPECT_EQ(eight[i], (six[i] << 2) | (six[i] >> 4));

    std::vector<uint8_t> pixels(FRAME_BYTES);
    // The row number keeps rows apart: 320 * 31 is 192 modulo 256, so without it every fourth row
    // would be the same and a picture shifted by four rows could pass.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 31 + i / FRAME_WIDTH);
    // The process id keeps test runs going on at the same time off each other's file.
    fs::path path = fs::temp_directory_path() / ("png-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(write_png_indexed(path.string(), FRAME_WIDTH, FRAME_HEIGHT, pixels.data(), eight));
    IndexedImage image;
    ASSERT_TRUE(read_png_indexed(path.string(), image));
    EXPECT_EQ(image.width, FRAME_WIDTH);
    EXPECT_EQ(image.height, FRAME_HEIGHT);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.palette, std::vector<uint8_t>(eight, eight + 768));

    // A damaged file is refused, not half read.
    {
        // Opened for update, so one byte is overwritten in place and the file keeps its length:
        // the reader has to notice changed content, not a short file.
        std::FILE* f = std::fopen(path.string().c_str(), "r+b");
        std::fseek(f, 60, SEEK_SET);
        std::fputc(0x55, f);
        std::fclose(f);
    }
    EXPECT_FALSE(read_png_indexed(path.string(), image));
    EXPECT_FALSE(read_png_indexed((path.string() + ".missing"), image));
    fs::remove(path);
}

}  // namespace
