// Pointer gestures and the window's behaviour in headless key scripts: a
// gesture token acts as the mouse does in the window, only where the editor's
// mode lets a gesture act, and --interactive makes a headless run behave as
// the window does. Each run is compared whole (every frame, every file,
// standard output and error, the status) with the run it must equal.
#include <filesystem>
#include <map>

#include "poses/file_format.h"
#include "test_support.h"

using namespace test_support;
namespace fs = std::filesystem;

namespace {

struct Result {
    Outcome outcome;
    std::map<std::string, std::vector<uint8_t>> files;  // every file the run left, frames too
};

Result run(const std::string& name, const std::string& script, const std::string& extra = "") {
    ScratchFolder dir("gestures-" + name, ScratchFolder::sample_data);
    Result r;
    r.outcome = run_script(dir, script, "--frames frames " + extra);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().filename() != "keys.txt")
            r.files[fs::relative(entry.path(), dir.path()).string()] = read_bytes(entry.path());
    return r;
}

::testing::AssertionResult same(const Result& a, const Result& b) {
    if (a.outcome.status != b.outcome.status || a.outcome.out != b.outcome.out || a.outcome.err != b.outcome.err)
        return ::testing::AssertionFailure() << "status " << a.outcome.status << " / " << b.outcome.status
                                             << ", stderr: " << a.outcome.err << " / " << b.outcome.err;
    for (const auto& [path, bytes] : a.files) {
        auto it = b.files.find(path);
        if (it == b.files.end()) return ::testing::AssertionFailure() << path << " only in the first run";
        if (it->second != bytes) return ::testing::AssertionFailure() << path << " differs";
    }
    if (a.files.size() != b.files.size()) return ::testing::AssertionFailure() << "files only in the second run";
    return ::testing::AssertionSuccess();
}

// Frame pixels of the menu's rows (from the top row 0) and of the body.
std::string row(int r) { return "200," + std::to_string(12 + 16 * r); }
constexpr const char* BODY = "80,100";
constexpr const char* EXIT = " End Enter";

size_t records(const Result& r) { return r.files.at("POSE_NEW.DAT").size() / POSE_RECORD_SIZE; }

TEST(GestureScripts, AGestureActsOnlyWhereTheModeLetsIt) {
    struct Case {
        const char* what;
        std::string with_gesture, as_keys;
    };
    const Case cases[] = {
        {"in the menu a click moves the cursor and a click on the highlighted row runs it",
         "click:" + row(1) + " click:" + row(1) + quoted("x") + "Enter", downs(1) + " Enter" + quoted("x") + "Enter"},
        {"in the menu the wheel over the panel moves the cursor", "wheel:3@" + row(2), downs(3)},
        {"a click on the highlighted row during the pose-name prompt",
         downs(5) + " Enter" + quoted("ab") + "click:" + row(5) + quoted("c") + "Enter",
         downs(5) + " Enter" + quoted("abc") + "Enter"},
        {"a click on another row during the pose-number prompt",
         downs(4) + " Enter" + quoted("1") + "click:" + row(0) + " Enter", downs(4) + " Enter" + quoted("1") + "Enter"},
        {"the wheel over the menu and over the body during an angle prompt",
         downs(11) + " Enter" + quoted("3") + "wheel:2@" + row(3) + " wheel:-2@" + BODY + quoted("0") + "Enter",
         downs(11) + " Enter" + quoted("30") + "Enter"},
        {"a right and a middle drag during the function-name prompt",
         downs(6) + " Enter" + quoted("f") + "rdrag:" + BODY + ":140,160:6 mdrag:" + BODY + ":20,40:3 Enter",
         downs(6) + " Enter" + quoted("f") + "Enter"},
        {"a click and a drag during the sequence entry",
         downs(8) + " Enter" + quoted("3") + "Enter click:" + row(2) + quoted("5") + "Enter drag:" + BODY +
             ":120,100:4" + quoted("-1") + "Enter",
         downs(8) + " Enter" + quoted("3") + "Enter" + quoted("5") + "Enter" + quoted("-1") + "Enter"},
        {"a click on a row and the wheel during the playback",
         downs(7) + " Enter wait:3 click:" + row(1) + " wheel:1@" + row(1) + " wait:2 Esc",
         downs(7) + " Enter wait:3 wait:2 Esc"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::to_string(++n);
        const Result a = run(name + "a", c.with_gesture + EXIT), b = run(name + "b", c.as_keys + EXIT);
        ASSERT_EQ(a.outcome.status, 0) << a.outcome.err;
        EXPECT_TRUE(same(a, b));
    }
}

// The click while the pose name is typed once ended the line: "ab" was saved,
// the "c" went to the menu and the Enter asked for a second name.
TEST(GestureScripts, AClickDuringThePromptSavesOneRecordNamedAsTyped) {
    const Result before = run("unsaved", EXIT);
    const Result r =
        run("typed", downs(5) + " Enter" + quoted("ab") + "click:" + row(5) + quoted("c") + "Enter" + EXIT);
    ASSERT_EQ(records(r), records(before) + 1);
    const std::vector<uint8_t>& library = r.files.at("POSE_NEW.DAT");
    const std::string name(library.end() - POSE_RECORD_SIZE, library.end() - POSE_RECORD_SIZE + 4);
    EXPECT_EQ(name, std::string("abc\0", 4));
}

TEST(GestureScripts, InteractiveRunsBehaveAsTheWindow) {
    // Left and Right on a joint entry are its nudges; elsewhere the arrows.
    // With the turns not saved, the exit entry asks once there (its frame is
    // the one before; the plain run's ignored Left draws the same).
    EXPECT_TRUE(same(run("nudges", downs(11) + " Right Left Left Up Left End Enter Enter", "--interactive"),
                     run("typed-turns", downs(11) + " Enter" + quoted("5") + "Enter Enter" + quoted("-5") +
                                            "Enter Enter" + quoted("-5") + "Enter Up Left End Left Enter")));
    // Headless without it they stay the arrows, which the menu ignores (as it ignores Esc).
    EXPECT_TRUE(
        same(run("plain-arrows", downs(11) + " Right Left" + EXIT), run("no-arrows", downs(11) + " Esc Esc" + EXIT)));

    // A close with joint turns not saved asks once, and the next close quits;
    // without turns, or without --interactive, a close quits at once. A close
    // during a prompt or a playback ends it as Esc does, then asks.
    const std::string turned = downs(11) + " Right Home";
    struct Close {
        const char* what;
        std::string script, extra;
        bool asked;
    };
    const Close closes[] = {
        {"turns, interactive", downs(11) + " Right close shot:asked.png close shot:after.png", "--interactive", true},
        {"no turns, interactive", "close shot:asked.png", "--interactive", false},
        {"turns, plain", downs(11) + " Enter" + quoted("5") + "Enter close shot:asked.png", "", false},
        {"turns, in a prompt",
         turned + downs(5) + " Enter" + quoted("ab") + "close shot:asked.png close shot:after.png", "--interactive",
         true},
        {"no turns, in a prompt", downs(5) + " Enter" + quoted("ab") + "close shot:asked.png", "--interactive", false},
        // The poses played leave no turns: the close quits there and then.
        {"in a playback", downs(7) + " Enter wait:3 close wait:5 shot:asked.png", "--interactive", false},
        {"a motion changed, in the timeline's playback",
         "F6" + quoted("a") + "Space wait:3 close shot:asked.png close shot:after.png", "--interactive", true},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.what);
        const Result r = run("close", c.script, c.extra);
        EXPECT_EQ(r.outcome.status, 0);
        EXPECT_EQ(r.files.count("asked.png"), c.asked ? 1u : 0u);
        EXPECT_EQ(r.files.count("after.png"), 0u);
    }
    // The prompt's command is cancelled, nothing saved, and the run goes on
    // in the menu as after an Esc.
    EXPECT_TRUE(same(
        run("close-prompt", turned + downs(5) + " Enter" + quoted("ab") + "close Down shot:asked.png", "--interactive"),
        run("esc-prompt", turned + downs(5) + " Enter" + quoted("ab") + "Esc Down shot:asked.png", "--interactive")));

    // Ctrl+Z takes a save back; a plain run keeps every file as written.
    const std::string save = downs(5) + " Enter" + quoted("u") + "Enter Ctrl+Z" + EXIT;
    const Result untouched = run("nothing", EXIT);
    EXPECT_EQ(run("undone", save, "--interactive").files.at("POSE_NEW.DAT"), untouched.files.at("POSE_NEW.DAT"));
    EXPECT_EQ(records(run("kept", save)), records(untouched) + 1);
}

}  // namespace
