// Ctrl+Z and Ctrl+Y in the menu, through the main loop on key scripts: joint
// turns and pose loads taken back and done again to the exact bytes, commands
// that change none of it left out, files never touched, other modes unmoved.
#include <cstring>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "body/joints.h"
#include "body/skeleton.h"
#include "editor/status_record.h"
#include "editor/undo.h"
#include "editor/undo_files.h"
#include "platform/write_file.h"
#include "poses/pose_file.h"
#include "test_menu_support.h"

using namespace menu_test;

namespace {

// What the last Ctrl+Z or Ctrl+Y said: the history's last line.
std::string last_message() {
    const auto& history = message_history();
    return history.empty() ? std::string() : history.back().english;
}

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("undo"));

struct State {
    std::vector<Position> body;
    std::vector<int16_t> counters;
    int32_t number;
    std::string name, heading;
};

State now() {
    State s{body_positions(), {}, pose_num, std::string(pose_name, sizeof pose_name), std::string(title, sizeof title)};
    for (const JointEntry& j : joint_list) s.counters.push_back(*j.counter);
    return s;
}

// Byte for byte: positions compared as their bits, not as numbers.
::testing::AssertionResult identical(const State& a, const State& b) {
    if (std::memcmp(a.body.data(), b.body.data(), a.body.size() * sizeof(Position)) != 0)
        return ::testing::AssertionFailure() << "the body differs";
    if (a.counters != b.counters) return ::testing::AssertionFailure() << "the counters differ";
    if (a.number != b.number || a.name != b.name) return ::testing::AssertionFailure() << "the pose differs";
    if (a.heading != b.heading) return ::testing::AssertionFailure() << "the title differs";
    return ::testing::AssertionSuccess();
}

// The main loop on these keys from the top of the menu, ended by the exit entry.
void loop(const std::string& script) {
    keys("Home " + script + " End Enter");
    make_pose();
    editor_running = 1;
}

// Joint k's entry, from the top of the menu, turned by these degrees.
std::string turn(int k, int degrees) { return downs(11 + k) + "Enter" + quoted(std::to_string(degrees)) + "Enter"; }
std::string load(int pose) { return downs(4) + "Enter" + quoted(std::to_string(pose)) + "Enter"; }

class Undo : public ::testing::Test {
protected:
    void SetUp() override {
        loop(load(0));
        undo_forget();
    }
};

TEST_F(Undo, TwentyStepsBackAndForthToTheSameBytes) {
    std::vector<State> states{now()};
    for (int i = 0; i < 20; ++i) {
        // Turns of many joints, pose loads among them, and a zoom between steps that is no step.
        loop(i % 7 == 3 ? load(1 + i % 5) : turn((i * 11) % JOINT_COUNT, 7 + 5 * i));
        if (i % 4 == 1) loop(downs(1) + "Enter");
        states.push_back(now());
    }
    for (int i = 1; i <= 20; ++i)
        ASSERT_FALSE(identical(states[i], states[i - 1])) << "step " << i << " changed nothing";
    for (int i = 19; i >= 0; --i) {
        loop("Ctrl+Z");
        EXPECT_TRUE(identical(now(), states[i])) << "after undoing step " << i + 1;
    }
    loop("Ctrl+Z");  // nothing left to take back
    EXPECT_TRUE(identical(now(), states[0]));
    for (int i = 1; i <= 20; ++i) {
        loop("Ctrl+Y");
        EXPECT_TRUE(identical(now(), states[i])) << "after redoing step " << i;
    }
    loop("Ctrl+Y");
    EXPECT_TRUE(identical(now(), states[20]));
    // Back and forth in one script, as a user would.
    loop("Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Y");
    EXPECT_TRUE(identical(now(), states[18]));
}

// Ctrl+Z names a step by the menu entry that made it.
TEST_F(Undo, AStepIsNamedByItsEntry) {
    struct Case {
        const char* what;
        std::string script;
        const char* note;
    };
    const Case cases[] = {
        {"a turn", turn(J_r_lap, 20), "took back the turn of r_lap"},
        {"a pose load", load(2), "took back the load of a pose"},
        {"a sequence entry", downs(8) + "Enter" + quoted("3") + "Enter" + quoted("-1") + "Enter",
         "took back the poses the sequence loaded"},
    };
    for (const Case& c : cases) {
        loop(c.script);
        loop("Ctrl+Z");
        EXPECT_EQ(last_message(), c.note) << c.what;
    }
}

// A new change after undoing forgets what could have been redone.
TEST_F(Undo, ANewTurnEndsTheRedo) {
    State start = now();
    loop(turn(0, 30));
    loop("Ctrl+Z");
    loop(turn(1, 15));
    State after = now();
    loop("Ctrl+Y");
    EXPECT_TRUE(identical(now(), after));
    loop("Ctrl+Z");
    EXPECT_TRUE(identical(now(), start));
}

// Zoom, saves and exports change nothing that undo restores; undoing after
// them leaves the files as they were written.
TEST_F(Undo, SavesAreNoStepsAndFilesAreNeverTouched) {
    State start = now();
    loop(turn(2, 40));
    State turned = now();
    loop(downs(5) + "Enter" + quoted("kept") + "Enter" + downs(1) + "Enter" + quoted("kept_motion") + "Enter");
    auto library = read_bytes("POSE_NEW.DAT");
    auto motion = read_bytes("MOTION.DAT");
    loop("Ctrl+Z");
    EXPECT_TRUE(identical(now(), start));  // the turn, not the saves
    loop("Ctrl+Y");
    EXPECT_TRUE(identical(now(), turned));
    EXPECT_EQ(read_bytes("POSE_NEW.DAT"), library);
    EXPECT_EQ(read_bytes("MOTION.DAT"), motion);
}

// In the window saves are steps too: Ctrl+Z puts the file back to its bytes
// before the save (or removes the file the save made) and Ctrl+Y writes it
// again, each only while the file is exactly as the other side left it.
TEST_F(Undo, TheWindowTakesBackEachKindOfSave) {
    file_steps_enable(true);
    std::ofstream("OLD.SEQ", std::ios::binary) << "forty bytes of an older sequence, or so.";
    fs::remove("NEW.SEQ");
    struct Case {
        const char* what;
        const char* file;
        std::string keys;
        const char* note;
    };
    const Case cases[] = {
        {"a pose save", "POSE_NEW.DAT", downs(5) + "Enter" + quoted("kept") + "Enter", "took back the save of record"},
        {"a motion export", "MOTION.DAT", downs(6) + "Enter" + quoted("kept_motion") + "Enter",
         "took back the export to MOTION.DAT"},
        {"a sequence save over a file", "OLD.SEQ", downs(10) + "Enter" + quoted("OLD.SEQ") + "Enter",
         "took back the save of OLD.SEQ"},
        {"a sequence save that made its file", "NEW.SEQ", downs(10) + "Enter" + quoted("NEW.SEQ") + "Enter",
         "(the file is removed)"},
    };
    for (const Case& c : cases) {
        const bool existed = fs::exists(c.file);
        const auto before = existed ? read_bytes(c.file) : std::vector<uint8_t>{};
        loop(turn(2, 10) + " Home" + c.keys);
        const auto saved = read_bytes(c.file);
        ASSERT_NE(saved, before) << c.what;
        loop("Ctrl+Z");
        EXPECT_EQ(fs::exists(c.file), existed) << c.what;
        if (existed) {
            EXPECT_EQ(read_bytes(c.file), before) << c.what;
        }
        EXPECT_NE(last_message().find(c.note), std::string::npos) << c.what << ": " << last_message();
        loop("Ctrl+Y");
        EXPECT_EQ(read_bytes(c.file), saved) << c.what;
        EXPECT_EQ(last_message().rfind("made again: ", 0), 0u) << c.what;

        // Changed since by someone else: left alone, and said why.
        std::ofstream(c.file, std::ios::binary | std::ios::app) << "x";
        const auto changed = read_bytes(c.file);
        loop("Ctrl+Z");
        EXPECT_EQ(read_bytes(c.file), changed) << c.what;
        EXPECT_NE(last_message().find("has changed since"), std::string::npos) << c.what;
        // The refused step is gone: the next Ctrl+Z takes back the turn before it.
        const State turned = now();
        loop("Ctrl+Z");
        EXPECT_FALSE(identical(now(), turned)) << c.what;
        EXPECT_EQ(last_message(), "took back the turn of pitch_r_arm") << c.what;
    }
    file_steps_enable(false);
}

// Only menu mode knows the keys: in the view modes they are ignored like any
// key those modes do not list, and the raw code with the right character works
// whatever its scan code (other keyboard layouts).
TEST_F(Undo, OnlyTheMenuTakesTheKeys) {
    State start = now();
    loop(turn(3, 25));
    State turned = now();
    keys("Home Enter Ctrl+Z Enter" + downs(3) + "Enter Ctrl+Z Enter End Enter");
    make_pose();
    editor_running = 1;
    EXPECT_TRUE(identical(now(), turned));
    loop("0x151A");  // Ctrl+Z on a QWERTZ keyboard
    EXPECT_TRUE(identical(now(), start));
}

// The real program: a turn taken back shows exactly the frame before it.
// Another program that holds the library's lock, says so on `ready`, and
// appends a record of its own a moment later; the test waits for it to end.
pid_t append_while_holding_the_lock(int ready, const char* name) {
    const pid_t child = fork();
    if (child != 0) return child;
    {
        const WriteLock lock("POSE_NEW.DAT");
        (void)!write(ready, "x", 1);
        usleep(300 * 1000);
        PoseRecord record{};
        set_record_name(record, name);
        append_whole("POSE_NEW.DAT", record.data(), record.size(), POSE_RECORD_SIZE);
    }
    _exit(0);
}

void wait_for_the_lock(int ready) {
    char c;
    ASSERT_EQ(read(ready, &c, 1), 1);
}

std::string name_of_record(const std::vector<uint8_t>& library, size_t n) {
    return std::string(reinterpret_cast<const char*>(library.data()) + n * POSE_RECORD_SIZE, 5);
}

// The save says which record it wrote as it found the library under its
// lock; Ctrl+Z looks at the file and writes it under the lock, so a record
// another program appends meanwhile is never written over.
TEST_F(Undo, ARecordAnotherProgramAppendsIsNeverLost) {
    file_steps_enable(true);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);

    // Whole records, and a torn last one that a save fills up (an earlier test may leave one).
    const size_t records = (read_bytes("POSE_NEW.DAT").size() + POSE_RECORD_SIZE - 1) / POSE_RECORD_SIZE;
    pid_t other = append_while_holding_the_lock(pipe_ends[1], "other");
    wait_for_the_lock(pipe_ends[0]);
    loop(turn(3, 20) + " Home" + downs(5) + "Enter" + quoted("ours!") + "Enter");
    waitpid(other, nullptr, 0);
    std::vector<uint8_t> library = read_bytes("POSE_NEW.DAT");
    ASSERT_EQ(library.size() / POSE_RECORD_SIZE, records + 2);
    EXPECT_EQ(name_of_record(library, records), "other");
    EXPECT_EQ(status_record().saved_record, static_cast<int>(records + 1));
    EXPECT_EQ(name_of_record(library, records + 1), "ours!");

    other = append_while_holding_the_lock(pipe_ends[1], "later");
    wait_for_the_lock(pipe_ends[0]);
    loop("Ctrl+Z");
    waitpid(other, nullptr, 0);
    library = read_bytes("POSE_NEW.DAT");
    ASSERT_EQ(library.size() / POSE_RECORD_SIZE, records + 3);
    EXPECT_EQ(name_of_record(library, records + 2), "later");
    EXPECT_NE(last_message().find("has changed since"), std::string::npos) << last_message();
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    file_steps_enable(false);
}

TEST(UndoProgram, ATurnTakenBackShowsTheFrameBeforeIt) {
    ScratchFolder dir("undo-program", ScratchFolder::sample_data);
    ASSERT_EQ(run_script(dir,
                         "Home PgDn Up shot:start.png Enter \"30\" Enter shot:turned.png Ctrl+Z shot:undone.png "
                         "Ctrl+Y shot:redone.png End Enter")
                  .status,
              0);
    IndexedImage start = shot(dir / "start.png"), turned = shot(dir / "turned.png");
    EXPECT_NE(start.pixels, turned.pixels);
    EXPECT_EQ(shot(dir / "undone.png").pixels, start.pixels);
    EXPECT_EQ(shot(dir / "redone.png").pixels, turned.pixels);
}

}  // namespace

namespace {

// The README's example script, as shipped: the turn and its undo are two different pictures.
TEST(UndoProgram, TheShippedExampleRuns) {
    ScratchFolder dir("undo-example", ScratchFolder::sample_data);
    auto script = read_bytes(fs::path(POSE_SOURCE_DIR) / "examples" / "bend-head.keys");
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(run_script(dir, std::string(script.begin(), script.end())).status, 0);
    EXPECT_NE(shot(dir / "bent.png").pixels, shot(dir / "unbent.png").pixels);
}

}  // namespace
