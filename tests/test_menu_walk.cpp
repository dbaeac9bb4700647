// The real editor driven by key scripts as a user would drive it: every kind
// of entry in one session, what the prompts show, and what lands in the files.
#include <algorithm>

#include "display/320x200.h"
#include "test_menu_support.h"
#include "text/johab.h"

using namespace menu_test;

namespace {

class MenuWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform_init_headless_script("");
        Init_screen();
        fs::path here = fs::current_path();
        ASSERT_EQ(chdir(POSE_DATA_DIR), 0);
        read_font();
        fs::current_path(here);
    }
};

// Moves the cursor from entry `from` to entry `to` with Up or Down.
struct Cursor {
    int at = 0;
    std::string to(int entry) {
        std::string s;
        for (; at < entry; ++at) s += " Down";
        for (; at > entry; --at) s += " Up";
        return s + " ";
    }
};

std::string block(const std::string& name, int pose, int r_elbow) {
    std::string b = "\r\n//pose number = " + std::to_string(pose) + "\r\nvoid " + name + "( PLAYER *pp )\r\n{\r\n";
    if (r_elbow != 0) b += "     r_elbow( " + std::to_string(r_elbow) + "*pi/180 );\r\n";
    return b + "}\r\n";
}

std::vector<int32_t> sequence_file(const fs::path& path) {
    auto bytes = read_bytes(path);
    std::vector<int32_t> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], &bytes[4 * i], 4);
    return out;
}

TEST_F(MenuWalk, EveryKindOfEntryInOneSession) {
    ScratchFolder dir("walk", ScratchFolder::sample_data);
    auto library = read_bytes(dir / "POSE_NEW.DAT");
    ASSERT_GE(library.size() / 3970, 5u);
    auto walk = sequence_file(dir / "WALK.SEQ");
    ASSERT_EQ(walk.size(), 10u);
    ASSERT_GE(walk[0], 0);
    // The pose the walk shows after four frames of playback.
    int shown = 0;
    for (int frame = 0, i = 0; frame < 4; ++frame, i = (i + 1) % 20) {
        if (i != 0 && (i >= 10 || walk[i] < 0)) i = 0;
        shown = walk[i];
    }

    // One statement per step: the cursor moves in the order the steps are written.
    Cursor c;
    std::string s = "shot:start.png";
    auto at = [&](int entry, const std::string& keys) { s += c.to(entry) + keys; };
    at(0, "Enter Right Enter");                      // view mode and back
    at(1, "Enter");                                  // zoom in
    at(2, "Enter");                                  // zoom out
    at(3, "Enter Down Down Enter shot:centre.png");  // centre mode: Down moves the body
    at(15, "Enter shot:angle.png \"25\" shot:angle_typed.png Enter");
    at(6, "Enter shot:function.png \"f_bent\" Enter");
    at(5, "Enter \"bent\" shot:name_typed.png Enter");
    at(6, "Enter \"f_saved\" Enter");  // saving keeps the counters
    at(10, "Enter shot:file.png \"MINE.SEQ\" shot:file_typed.png Enter");
    at(6, "Enter \"f_wrote_seq\" Enter");
    at(9, "Enter \"WALK.SEQ\" Enter");
    at(6, "Enter \"f_read_seq\" Enter");
    at(7, "Enter wait:3 Down");  // four frames; Down stops and moves on
    c.at = 8;
    at(6, "Enter \"f_played\" Enter");
    at(15, "Enter \"10\" Enter");
    at(8, "Enter shot:number.png \"4\" Enter \"-1\" Enter");
    at(6, "Enter \"f_entered\" Enter");
    at(15, "Enter \"10\" Enter");
    at(4, "Enter \"2\" shot:number_typed.png Enter");
    at(6, "Enter \"f_loaded\" Enter");
    at(15, "Enter \"-5\" Esc");
    at(6, "Enter \"f_last\" Esc");
    s += " End Enter";
    ASSERT_EQ(run_script(dir, s).status, 0) << read_text(dir / "stdout.txt") << read_text(dir / "stderr.txt");

    // What the user saw at the prompts.
    struct Seen {
        const char* shot;
        int16_t x, y;
        const char* text;
        int colour;
    };
    const Seen seen[] = {
        {"angle.png", 30, 180, TXT_ASK_ANGLE.c_str(), 32},
        {"angle_typed.png", 150, 180, "25", 48},
        {"function.png", 30, 180, TXT_ASK_FUNCTION_NAME.c_str(), 32},
        {"name_typed.png", 30, 180, TXT_ASK_POSE_NAME.c_str(), 32},
        {"name_typed.png", 134, 180, "bent", 48},
        {"file.png", 30, 180, TXT_ASK_FILE_NAME.c_str(), 32},
        {"file_typed.png", 110, 180, "MINE.SEQ", 48},
        {"number.png", 30, 180, TXT_ASK_POSE_NUMBER.c_str(), 32},
        {"number_typed.png", 134, 180, "2", 48},
    };
    for (const Seen& v : seen)
        EXPECT_TRUE(shows(shot(dir / v.shot).pixels.data(), v.x, v.y, v.text, v.colour)) << v.shot;
    // Back from centre-move mode the cursor is still on entry 3 (row 3).
    auto centre = shot(dir / "centre.png");
    for (int x : {178, 240, 317}) EXPECT_EQ(centre.pixels[(4 + 16 * 3) * PAGE_WIDTH + x], 4);
    // The centre move shifted the picture: it differs from the start frame.
    EXPECT_NE(centre.pixels, shot(dir / "start.png").pixels);

    // The files: one new pose record, the exports with their counters, the sequence.
    auto after = read_bytes(dir / "POSE_NEW.DAT");
    ASSERT_EQ(after.size(), library.size() + 3970);
    EXPECT_EQ(std::memcmp(&after[library.size()], "bent\0", 5), 0);
    std::string expected = block("f_bent", 0, 25) + block("f_saved", 0, 25) + block("f_wrote_seq", 0, 25) +
                           block("f_read_seq", 0, 25) + block("f_played", shown, 0) + block("f_entered", 4, 0) +
                           block("f_loaded", 2, 0) + block("f_last", 2, -5);
    EXPECT_EQ(read_text(dir / "MOTION.DAT"), expected);
    EXPECT_EQ(read_bytes(dir / "MINE.SEQ"), std::vector<uint8_t>(40, 0)) << "the start-up sequence, all zero";
}

TEST_F(MenuWalk, EnterThatStopsPlaybackStartsItAgain) {
    ScratchFolder dir("replay", ScratchFolder::sample_data);
    auto walk = sequence_file(dir / "WALK.SEQ");
    ASSERT_GE(walk[0], 0);
    ASSERT_GE(walk[1], 0);
    ASSERT_NE(walk[0], walk[1]);
    std::string s = downs(9) + "Enter \"WALK.SEQ\" Enter Up Up Enter wait:2 Enter wait:1 End Enter";
    ASSERT_EQ(run_script(dir, s, "--frames frames").status, 0) << read_text(dir / "stderr.txt");
    // Frames: 1 start, 9 for the Downs, 1 after loading, 2 for the Ups, then
    // playback (3 frames) and its main-loop frame, the same again after Enter
    // (2 frames and one), and one after End.
    std::vector<fs::path> frames;
    for (const auto& e : fs::directory_iterator(dir / "frames")) frames.push_back(e.path());
    std::sort(frames.begin(), frames.end());
    ASSERT_EQ(frames.size(), 21u);
    auto frame = [&](int n) { return shot(frames[n - 1]).pixels; };
    EXPECT_NE(frame(14), frame(15)) << "playback moves the body";
    EXPECT_EQ(frame(18), frame(14)) << "Enter starts the playback again from its first pose";
    EXPECT_EQ(frame(19), frame(15));
    EXPECT_EQ(frame(17), frame(16)) << "the main loop shows the pose the playback stopped on";
}

}  // namespace
