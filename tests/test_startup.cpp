// Start-up and shutdown of the real program: the failure exits, which file is
// opened when, the start state, the command line.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/projection.h"
#include "platform/platform.h"
#include "poses/pose_file.h"
#include "test_support.h"

using namespace test_support;

namespace {

struct FailureCase {
    const char* name;
    std::vector<const char*> removed;
    const char* message;
    bool folders = false;  // each removed file is then a folder of that name
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, PrintsTheMessageInTextModeAndExits255) {
    const FailureCase& c = GetParam();
    ScratchFolder dir(std::string("startup-") + c.name, ScratchFolder::sample_data);
    for (const char* file : c.removed) {
        fs::remove(dir / file);
        if (c.folders) fs::create_directory(dir / file);
    }
    Outcome r = run_editor(dir, "--headless --keys - ");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.message);  // exactly, with no line end
    // The folder it looked in, on standard error only.
    EXPECT_NE(r.err.find("looked for POSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT and ENGLISH.FNT in " + dir.path().string()),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupFailure,
    ::testing::Values(FailureCase{"no_pose_library", {"POSE_NEW.DAT"}, "File open error"},
                      FailureCase{"no_palette", {"PALETTE.DAT"}, "File open error"},
                      FailureCase{
                          "nothing_at_all", {"POSE_NEW.DAT", "PALETTE.DAT", "HANGUL.FNT"}, "font loading error!"},
                      FailureCase{"no_english_font", {"ENGLISH.FNT"}, "font loading error!"},
                      // A folder opens like a file and reads as empty; it fails as a missing file does.
                      FailureCase{"pose_library_folder", {"POSE_NEW.DAT"}, "File open error", true},
                      FailureCase{"palette_folder", {"PALETTE.DAT"}, "File open error", true},
                      FailureCase{"hangul_font_folder", {"HANGUL.FNT"}, "font loading error!", true},
                      FailureCase{"english_font_folder", {"ENGLISH.FNT"}, "font loading error!", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the file watched by `watch` has been opened since.
bool opened(int watch) {
    alignas(inotify_event) char events[4096];
    bool seen = false;
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            seen = seen || (e->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    return seen;
}

int watch_opens(const fs::path& file) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, file.c_str(), IN_OPEN) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}

// Without the library the editor ends with the pose message before it
// looks at the palette at all.
TEST(Startup, WithoutThePoseLibraryThePaletteIsNeverOpened) {
    ScratchFolder dir("startup-palette-untouched", ScratchFolder::sample_data);
    fs::remove(dir / "POSE_NEW.DAT");
    const int watch = watch_opens(dir / "PALETTE.DAT");
    ASSERT_GE(watch, 0);
    Outcome r = run_editor(dir, "--headless", 20);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "File open error");
    EXPECT_FALSE(opened(watch));
    close(watch);
}

// The converse, so that the test above proves something: with the pose
// library present the palette is opened, and what it holds is the palette.
TEST(Startup, ThePaletteIsReadAfterThePoseLibraryOpens) {
    ScratchFolder dir("startup-palette-read", ScratchFolder::sample_data);
    std::vector<char> palette(768);
    {
        std::ifstream in(dir / "PALETTE.DAT", std::ios::binary);
        in.read(palette.data(), 768);
    }
    // More than 768 bytes: whatever follows the palette is never looked at.
    std::vector<char> longer = palette;
    longer.resize(1000, 0x3F);
    write_bytes(dir / "PALETTE.DAT", std::vector<uint8_t>(longer.begin(), longer.end()));
    write_text(dir / "keys.txt", "shot:start.png End Enter\n");
    const int watch = watch_opens(dir / "PALETTE.DAT");
    ASSERT_GE(watch, 0);
    Outcome r = run_editor(dir, "--headless --keys keys.txt", 30);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(opened(watch));
    close(watch);
    IndexedImage start = shot(dir / "start.png");
    std::vector<uint8_t> expanded(768);
    expand_palette(reinterpret_cast<const uint8_t*>(palette.data()), expanded.data());
    EXPECT_EQ(start.palette, expanded);
}

TEST(Startup, ExitEntryEndsWithStatusZeroAndSavesNothing) {
    ScratchFolder dir("startup-exit", ScratchFolder::sample_data);
    auto before = fs::file_size(dir / "POSE_NEW.DAT");
    run_keys(dir, "End Enter");
    EXPECT_EQ(fs::file_size(dir / "POSE_NEW.DAT"), before);
    EXPECT_FALSE(fs::exists(dir / "MOTION.DAT"));
}

TEST(Startup, KeysAfterTheExitEntryAreNeverRead) {
    ScratchFolder dir("startup-exit-early", ScratchFolder::sample_data);
    run_keys(dir, "End Enter shot:after.png");
    EXPECT_FALSE(fs::exists(dir / "after.png"));
}

struct CommandLineCase {
    const char* args;
    int status;
    const char* stderr_holds;
};

TEST(Startup, CommandLine) {
    ScratchFolder dir("startup-args", ScratchFolder::sample_data);
    write_text(dir / "bad.txt", "Enter Entr\n");
    fs::create_directory(dir / "scripts");
    const CommandLineCase cases[] = {
        {"extra", 2, "unknown argument 'extra'"},
        {"--keys keys.txt", 2, "--headless"},
        {"--headless --keys", 2, "needs a value"},
        {"--headless --keys missing.txt", 2, "cannot open missing.txt"},
        {"--headless --keys bad.txt", 2, "line 1: unknown token 'Entr'"},
        {"--headless --keys scripts", 2, "scripts is a folder"},
        {"--aspect wide", 2, "--aspect is 4:3 or square, not 'wide'"},
        {"--playback-fps 0", 2, "--playback-fps needs a whole number 1..1000, not '0'"},
        {"--playback-fps=12x", 2, "not '12x'"},
        {"--playback-fps 1001", 2, "not '1001'"},
        {"--headless --integer", 2, "are for the window, not --headless"},
    };
    for (const auto& c : cases) {
        Outcome r = run_editor(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.stderr_holds), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        // One line saying what is wrong and one pointing at the help, not the whole help.
        if (c.status == 2 && r.err.find("key script") == std::string::npos) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.args << ": " << r.err;
            EXPECT_NE(r.err.find("Try 'pose-editor --help'"), std::string::npos) << c.args;
        }
    }
    for (const char* flag : {"--help", "-h"}) {
        Outcome help = run_editor(dir, flag);
        EXPECT_EQ(help.status, 0) << flag;
        EXPECT_EQ(help.err, "") << flag;
        for (const char* word : {"--headless", "--keys", "--frames", "shot:PATH", "wait:N", "0xHHHH", "F12", "F11",
                                 "--aspect", "--integer", "--playback-fps", "Ctrl+Z"})
            EXPECT_NE(help.out.find(word), std::string::npos) << flag << ": " << word;
    }
}

// A picture the script asked for that cannot be written: the keys still all
// run, and the status says the output is missing.
TEST(Startup, UnwritablePicturesEndWithStatusOneAfterTheKeys) {
    ScratchFolder dir("startup-unwritable-shot", ScratchFolder::sample_data);
    write_text(dir / "keys.txt", "shot:no-such-folder/first.png Down shot:second.png End Enter\n");
    Outcome r = run_editor(dir, "--headless --keys keys.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write shot no-such-folder/first.png"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "second.png"));
    // The same when the script simply runs out instead of choosing the exit entry.
    write_text(dir / "keys.txt", "shot:no-such-folder/first.png Down\n");
    EXPECT_EQ(run_editor(dir, "--headless --keys keys.txt").status, 1);
    write_text(dir / "frames", "a file, not a folder");
    EXPECT_EQ(run_editor(dir, "--headless --keys keys.txt --frames frames/sub").status, 1);
}

// A save, an export or a sequence save that does not land says so on standard
// error, naming the file and why, and the run ends with status 1 after all
// its keys, so a script sees that its file is missing.
TEST(Startup, FailedSavesSayWhyAndEndWithStatusOneAfterTheKeys) {
    ScratchFolder dir("startup-failed-saves", ScratchFolder::sample_data);
    const std::string down = [] {
        std::string d;
        for (int i = 0; i < 10; ++i) d += " Down";
        return d;
    }();
    // Entries 5 (save a pose), 6 (export), 10 (save the sequence), from the top.
    const auto entry = [&](int n) { return "Home" + down.substr(0, size_t(5 * n)) + " Enter "; };
    const struct {
        const char* what;
        std::string keys;
        const char* args;
        const char* line;
    } cases[] = {
        {"export", entry(6) + "\"\" Enter", "", "MOTION.DAT not saved: the function name \"\" is no C identifier"},
        {"sequence", entry(10) + "\"motion.dat\" Enter", "",
         "motion.dat not saved: it is one of the editor's data files"},
        {"pose", entry(5) + "\"held\" Enter", "--lock-wait 0.2",
         "POSE_NEW.DAT not saved: another program is writing it (flock, process "},
    };
    const std::vector<uint8_t> library = read_bytes(dir / "POSE_NEW.DAT");
    const std::string hold = "cd '" + dir.path().string() + "' && exec flock POSE_NEW.DAT.lock sleep 1.5 & sleep 0.3";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "pose") {
            ASSERT_EQ(std::system(hold.c_str()), 0);
        }
        write_text(dir / "keys.txt", c.keys + " shot:after.png\n");
        Outcome r = run_editor(dir, std::string("--headless --keys keys.txt ") + c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.rfind(std::string("pose-editor: ") + c.line, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(fs::exists(dir / "after.png")) << "the keys after it still ran";
        fs::remove(dir / "after.png");
    }
    EXPECT_FALSE(fs::exists(dir / "MOTION.DAT"));
    EXPECT_EQ(read_bytes(dir / "POSE_NEW.DAT"), library);
    // The same saves landing end as ever.
    write_text(dir / "keys.txt", entry(6) + "\"jab\" Enter " + entry(5) + "\"kept\" Enter\n");
    Outcome r = run_editor(dir, "--headless --keys keys.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir / "MOTION.DAT"));
}

// Without any display the window cannot open: the failure exit says why and
// points at the headless mode, within seconds. With no driver named, SDL's
// invisible fallback drivers are refused (they would wait for keys forever).
TEST(Startup, NoDisplayEndsThroughTheFailureExit) {
    ScratchFolder dir("startup-no-display", ScratchFolder::sample_data);
    // Nor does a Wayland library's complaint about XDG_RUNTIME_DIR come first.
    for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR",
                            "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}) {
        Outcome r = run_editor(dir, "", 5, env);
        EXPECT_EQ(r.status, 255) << env;
        EXPECT_NE(r.out.find("Cannot open the 320 x 200 window"), std::string::npos) << env << ": " << r.out;
        EXPECT_NE(r.out.find("--headless"), std::string::npos) << env << ": " << r.out;
        EXPECT_EQ(r.err, "") << env;
    }
}

// Where standard output and standard error are one file, the failure message
// (which has no line end of its own) is ended on standard error, before the note.
TEST(Startup, AFailureLoggedWithItsNoteEndsItsLine) {
    ScratchFolder dir("startup-one-log", ScratchFolder::sample_data);
    fs::remove(dir / "ENGLISH.FNT");
    const std::string cmd =
        "cd '" + dir.path().string() + "' && '" POSE_EDITOR "' --headless --keys - >log.txt 2>&1 </dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 255);
    EXPECT_EQ(read_text(dir / "log.txt").rfind("font loading error!\npose-editor: looked for ", 0), 0u)
        << read_text(dir / "log.txt");
}

// The start state, with set_init run in this process.
TEST(Startup, StartStateAndCamera) {
    ScratchFolder dir("startup-state", ScratchFolder::sample_data);
    dir.enter();
    platform_init_headless_script("");
    Init_screen();
    set_init();
    EXPECT_EQ(editor_running, 1);
    EXPECT_EQ(view_angle, 0);
    EXPECT_EQ(t_menu, 0);
    EXPECT_EQ(c_menu, 0);
    EXPECT_EQ(tx, 90);
    EXPECT_EQ(ty, 150);
    EXPECT_STREQ(title, "000 : default");
    EXPECT_EQ(std::memcmp(pose_name, "default\0\0\0", 11), 0);
    EXPECT_NE(blue, nullptr);
    EXPECT_EQ(rho, 2000.0f);
    EXPECT_EQ(zoom, 30.0f);
    EXPECT_EQ(st, 0.0f);
    EXPECT_EQ(ct, 1.0f);
    EXPECT_EQ(sp, 1.0f);
    EXPECT_EQ(cp, -4.371139e-08f);  // the float pi does not give exactly 0
    EXPECT_EQ(lx, 0.70710677f);
    EXPECT_EQ(ly, 0.0f);
    EXPECT_EQ(lz, 0.70710677f);
    EXPECT_EQ(fp_pose, nullptr);
}

}  // namespace
