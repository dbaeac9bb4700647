// Where a person works (the window, the page, --interactive): Esc at any
// prompt cancels its command with nothing written or changed, a number
// prompt refuses what is no number and asks again, and the one unsaved
// signal says whether joint turns were made since the last save, export or
// load. Without --interactive every key does what it always did.
#include <filesystem>
#include <map>

#include "body/joints.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/undo.h"
#include "editor/undo_files.h"
#include "geometry/projection.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "test_menu_support.h"
#include "text/line_input.h"

using namespace menu_test;
namespace fs = std::filesystem;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("safe-input"));

// The main loop on these keys from the top of the menu, then the exit entry
// (asked twice where turns are not saved; a second Enter not needed stays unread).
void interactive(const std::string& script) {
    platform_init_headless_script("Home " + script + " End Enter Enter", "", true);
    make_pose();
    editor_running = 1;
}
void plain(const std::string& script) {
    platform_init_headless_script("Home " + script + " End Enter");
    make_pose();
    editor_running = 1;
}
void fresh() { plain(downs(4) + " Enter \"0\" Enter"); }

std::map<std::string, std::vector<uint8_t>> files() {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
        if (e.is_regular_file()) out[e.path().filename().string()] = read_bytes(e.path());
    return out;
}

struct Editing {
    std::vector<Position> body;
    std::vector<int> counters, sequence;
    int pose = 0;
    bool operator==(const Editing&) const = default;
};
Editing editing() {
    Editing e{body_positions(), {}, std::vector<int>(std::begin(follow), std::end(follow)), pose_num};
    for (const JointEntry& j : joint_list) e.counters.push_back(*j.counter);
    return e;
}

std::string last_english() {
    const auto& history = message_history();
    return history.empty() ? "" : history.back().english;
}

TEST(SafeInput, EscAtEveryPromptCancelsAndWritesNothing) {
    const std::string turned = downs(13) + " Enter \"20\" Enter Home";
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"pose number, past the question about the turn", downs(4) + " Enter Enter \"3\" Esc"},
        {"pose name", downs(5) + " Enter \"abc\" Esc"},
        {"function name", downs(6) + " Enter \"f\" Esc"},
        {"angle", downs(13) + " Enter \"30\" Esc"},
        {"sequence entry, after two poses", downs(8) + " Enter \"3\" Enter \"5\" Enter Esc"},
        {"sequence file to load", downs(9) + " Enter \"WALK.SEQ\" Esc"},
        {"sequence file to save", downs(10) + " Enter \"NEW.SEQ\" Esc"},
    };
    for (const Case& c : cases) {
        fresh();
        plain(turned);
        const auto files_before = files();
        const Editing before = editing();
        interactive(c.keys);
        EXPECT_TRUE(files() == files_before) << c.what;
        EXPECT_TRUE(editing() == before) << c.what;
        // The exit entry's question about the turn is the last line; the cancel is before it.
        const auto& history = message_history();
        ASSERT_GE(history.size(), 2u);
        EXPECT_EQ(history[history.size() - 2].english, "cancelled: nothing was written or changed") << c.what;
        EXPECT_EQ(history[history.size() - 2].tone, MessageTone::refused) << c.what;
        EXPECT_TRUE(unsaved_turns()) << c.what;
    }
    // Esc leaves the view modes, as Enter does; without --interactive it is ignored there.
    fresh();
    interactive("F5 Enter Esc Down Down Down Enter Esc Down");
    EXPECT_EQ(view_polar, 90.0f) << "Down after the first Esc moved the cursor, not the eye";
    EXPECT_EQ(ty, 150) << "Down after the second Esc moved the cursor, not the body";
    plain("F5 Enter Esc Down Enter");
    EXPECT_EQ(view_polar, 100.0f) << "headless without --interactive Esc means nothing in the view mode";
    plain("F5");
    // Without --interactive Esc ends the line as Enter does: the name is saved.
    fresh();
    const size_t size = files().at("POSE_NEW.DAT").size();
    plain(downs(5) + " Enter \"abc\" Esc");
    EXPECT_EQ(files().at("POSE_NEW.DAT").size(), size + POSE_RECORD_SIZE);
}

TEST(SafeInput, NumberPromptsRefuseWhatIsNoNumberAndAskAgain) {
    fresh();
    const auto files_before = files();
    interactive(downs(4) + " Enter \"abc\" Enter Enter \"3-0\" Enter \" 3 \" Enter");
    EXPECT_EQ(pose_num, 3);
    EXPECT_TRUE(files() == files_before);
    int refused = 0;
    for (const StatusMessage& m : message_history()) refused += m.english.rfind("not a number", 0) == 0;
    EXPECT_EQ(refused, 3);

    fresh();
    interactive(downs(13) + " Enter \"x\" Enter \"-15\" Enter");
    EXPECT_EQ(v_pitch_r_arm, -15);

    // An empty line in the sequence entry adds no pose 0.
    fresh();
    interactive(downs(8) + " Enter \"3\" Enter Enter \"-1\" Enter");
    EXPECT_EQ(follow[0], 3);
    EXPECT_EQ(follow[1], -1);

    // Without --interactive text is read as the design reads it: "abc" is pose 0.
    plain(downs(4) + " Enter \"2\" Enter");
    plain(downs(4) + " Enter \"abc\" Enter");
    EXPECT_EQ(pose_num, 0);

    for (const char* yes : {"0", "-12", "+7", " 45 ", "40000"}) EXPECT_TRUE(is_number_line(yes)) << yes;
    for (const char* no : {"", " ", "-", "3-0", "1.5", "4a5", "--4", "abc"}) EXPECT_FALSE(is_number_line(no)) << no;
}

// Records the signal on every frame a sequence command draws.
std::vector<bool> signal_while_playing;
void frame_and_signal() {
    draw_frame();
    signal_while_playing.push_back(status_record().unsaved_turns);
}

TEST(SafeInput, TheUnsavedSignalCountsTurnsSinceTheLastSaveExportOrLoad) {
    const std::string turn = downs(13) + " Enter \"30\" Enter";
    struct Step {
        const char* what;
        std::string keys;
        bool unsaved;
    };
    const Step steps[] = {
        {"a fresh load", downs(4) + " Enter \"0\" Enter", false},
        {"a turn", turn, true},
        {"the turn taken back", "Ctrl+Z", false},
        {"and made again", "Ctrl+Y", true},
        {"a pose save", downs(5) + " Enter \"s1\" Enter", false},
        {"a turn after it", turn, true},
        {"a motion export", downs(6) + " Enter \"f\" Enter", false},
        {"a turn, then a load asked once and chosen again", turn + " Home" + downs(4) + " Enter Enter \"2\" Enter",
         false},
        {"the load taken back: the turned body", "Ctrl+Z", true},
        {"a load of a pose that is not there keeps the turns", downs(4) + " Enter Enter \"9999\" Enter", true},
        {"a sequence entered", downs(8) + " Enter \"3\" Enter \"-1\" Enter", false},
        {"a turn, then the sequence played", turn + " Home" + downs(7) + " Enter wait:3 Left", false},
    };
    for (const Step& s : steps) {
        interactive(s.keys);
        EXPECT_EQ(unsaved_turns(), s.unsaved) << s.what;
        EXPECT_EQ(status_record().unsaved_turns, s.unsaved) << s.what;
    }
    EXPECT_EQ(pose_num, 3);

    // Poses loaded by the sequence are on the screen: no warning on any frame
    // it draws, from the first pose on, after turns.
    struct Command {
        const char* what;
        std::string keys;
        bool (*run)();
    };
    const Command commands[] = {
        {"entering", "\"3\" Enter \"-1\" Enter", [] { return follow_pose_set(frame_and_signal); }},
        {"playing", "wait:3 Left",
         [] {
             follow_pose_go(frame_and_signal);
             return true;
         }},
    };
    for (const Command& c : commands) {
        interactive(turn);
        ASSERT_TRUE(unsaved_turns());
        signal_while_playing.clear();
        platform_init_headless_script(c.keys, "", true);
        ASSERT_TRUE(c.run()) << c.what;
        EXPECT_GE(signal_while_playing.size(), 1u) << c.what;
        for (bool shown : signal_while_playing) EXPECT_FALSE(shown) << c.what;
        EXPECT_FALSE(unsaved_turns()) << c.what;
    }
}

// The exit entry asks once where turns would be lost; the load over them too.
TEST(SafeInput, TheExitAndALoadOverUnsavedTurnsAskOnce) {
    fresh();
    interactive(downs(13) + " Enter \"30\" Enter Home" + downs(4) + " Enter");
    EXPECT_EQ(pose_num, 0);
    EXPECT_EQ(v_pitch_r_arm, 30) << "the first choice of the load loads nothing";
    const auto& history = message_history();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2].english,
              "joint turns are not saved: choose the load again to load over them");
    EXPECT_EQ(history.back().english, "joint turns are not saved: choose exit again to quit");
    // Plain headless runs exit at once, as designed.
    platform_init_headless_script("Home" + downs(13) + " Enter \"30\" Enter End Enter");
    make_pose();
    editor_running = 1;
    EXPECT_NE(last_english(), "joint turns are not saved: choose exit again to quit");
}

// The history in the order things happened: a run of turns of one joint is
// one line with its counter, each step taken back where it was taken, the
// last save gone once it is, and each outcome in its own tone.
TEST(SafeInput, TheHistoryReadsInTimeOrder) {
    fresh();
    file_steps_enable(true);
    interactive(downs(13) + " Enter \"5\" Enter Enter \"5\" Enter Enter \"-2\" Enter Ctrl+Z");
    const auto& history = message_history();
    ASSERT_GE(history.size(), 3u);
    const StatusMessage* last = &history.back() - 2;
    EXPECT_EQ(last[0].english, "pitch_r_arm turned +8 in 3 turns, counter 8");
    EXPECT_EQ(last[0].tone, MessageTone::done);
    EXPECT_EQ(last[1].english, "took back the turn of pitch_r_arm");
    EXPECT_EQ(last[1].tone, MessageTone::done);
    for (const StatusMessage& m : history) EXPECT_EQ(m.english.find("angle to turn?"), std::string::npos);

    // A save, taken back: its "saved as record N" gives way to the save before it.
    fresh();
    const int earlier = status_record().saved_record;
    interactive(downs(5) + " Enter \"s\" Enter");
    const int saved = status_record().saved_record;
    EXPECT_GT(saved, earlier);
    interactive("Ctrl+Z");
    EXPECT_EQ(status_record().saved_record, earlier);
    interactive("Ctrl+Y");
    EXPECT_EQ(status_record().saved_record, saved);
    interactive("Ctrl+Z");
    file_steps_enable(false);

    // Nothing left: refused, in the refusal's tone.
    undo_forget();
    interactive("Ctrl+Z");
    EXPECT_EQ(last_english(), "nothing to take back");
    EXPECT_EQ(message_history().back().tone, MessageTone::refused);
}

}  // namespace
