// The shipped program under conditions that end or starve a process: a
// file-size limit, zoom pushed to the ends of the float range. Every run is the
// real binary with the signal dispositions it would get from a shell; the
// test itself handles no signal.
#include <sys/stat.h>

#include <map>

#include "test_support.h"

using namespace test_support;

namespace {

std::string repeat(const std::string& token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token + " ";
    return s;
}

std::string entry(int n) { return "Home " + repeat("Down", n) + "Enter "; }

// Pixels of the body's side of the frame (left of the menu panel, below the
// title) that are not background.
int body_pixels(const IndexedImage& image) {
    int n = 0;
    for (int y = 20; y < 200; ++y)
        for (int x = 0; x < 176; ++x) n += at(image, x, y) != 8;
    return n;
}

// Every regular file of the folder with its bytes.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "keys.txt" || name == "stdout.txt" || name == "stderr.txt" || name.ends_with(".png")) continue;
        files[name] = e.is_regular_file() ? read_text(e.path()) : "(not a file)";
    }
    return files;
}

// The editor with files limited to `bytes` bytes, as `ulimit -f` would set it.
Outcome run_limited(const fs::path& dir, const std::string& script, long bytes) {
    write_text(dir / "keys.txt", script);
    return run_editor(dir, "--headless --keys keys.txt", 60,
                      "prlimit --fsize=" + std::to_string(bytes) + ":" + std::to_string(bytes));
}

// About 880 steps either way take a float zoom out of range; the step that
// would is not taken, so stepping back the other way brings the body back.
TEST(SaveSafety, ZoomPushedToTheEndsOfTheFloatsComesBack) {
    struct Case { const char* name; int first_entry, first_steps, back_entry, back_from, back_to; };
    const Case cases[] = {
        {"in", 1, 1000, 2, 770, 850},
        {"out", 2, 10000, 1, 910, 990},
    };
    ScratchFolder dir("zoom-ends", ScratchFolder::sample_data);
    run_keys(dir, "shot:start.png End Enter");
    const int start = body_pixels(shot(dir / "start.png"));
    ASSERT_GT(start, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = entry(c.first_entry) + repeat("Enter", c.first_steps - 1) + "shot:far.png ";
        script += entry(c.back_entry) + repeat("Enter", c.back_from - 1);
        for (int k = c.back_from; k <= c.back_to; ++k) script += "shot:back" + std::to_string(k) + ".png Enter ";
        run_keys(dir, script + "End Enter");
        // The body is somewhere on the way back at about its start size.
        int best = 0;
        int best_k = 0;
        for (int k = c.back_from; k <= c.back_to; ++k) {
            int n = body_pixels(shot(dir / ("back" + std::to_string(k) + ".png")));
            if (std::abs(n - start) < std::abs(best - start)) best = n, best_k = k;
        }
        EXPECT_NEAR(best, start, start / 10) << "closest after " << best_k << " steps back";
    }
}

// Under a file-size limit just below the end of the next record, block or
// sequence file the save fails, the files stay exactly as they were, and the
// editor goes on to the end of its keys. Where the limit leaves room for a
// screenshot, a pose loaded and bent after the failed save looks as it does
// in a run without it (a 40-byte sequence file leaves no room for one).
TEST(SaveSafety, SavesUnderAFileSizeLimitLeaveEveryFileAsItWas) {
    struct Case { const char* name; std::string save; bool room_for_shot; };
    const Case cases[] = {
        {"pose", entry(5) + "\"limited\" Enter ", true},
        {"export", entry(6) + "\"punch\" Enter ", true},
        {"sequence", entry(10) + "\"WALK.SEQ\" Enter ", false},
    };
    const std::string setup = entry(8) + "\"3\" Enter \"1\" Enter \"-1\" Enter ";  // a sequence unlike WALK.SEQ's
    const std::string after = entry(4) + "\"6\" Enter PgDn Down Down Down Enter \"40\" Enter shot:after.png ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir(std::string("limit-") + c.name, ScratchFolder::sample_data);
        std::string motions;
        while (motions.size() < 30000) motions += "\r\n//pose number = 0\r\nvoid stand( PLAYER *pp )\r\n{\r\n}\r\n";
        write_text(dir / "MOTION.DAT", motions);
        ScratchFolder free_dir(std::string("limit-free-") + c.name, ScratchFolder::sample_data);
        fs::copy_file(dir / "MOTION.DAT", free_dir / "MOTION.DAT");

        // Without a limit the save changes the files; that tells how far they grow.
        run_keys(free_dir, setup + c.save + "End Enter");
        long grown = 0;
        const auto before = files_of(dir), saved = files_of(free_dir);
        ASSERT_NE(before, saved);
        for (const auto& [name, bytes] : saved) {
            auto old = before.find(name);
            if (old == before.end() || old->second != bytes) grown = std::max(grown, long(bytes.size()));
        }

        Outcome r = run_limited(dir, setup + c.save + c.save + after + "End Enter", grown - 1);
        // A shot the limit leaves no room for is output missing: status 1 after the keys.
        EXPECT_EQ(r.status, c.room_for_shot ? 0 : 1) << r.out << r.err;
        EXPECT_EQ(files_of(dir), before);

        if (c.room_for_shot) {
            run_keys(free_dir, setup + after + "End Enter");
            EXPECT_EQ(differences(shot(dir / "after.png"), shot(free_dir / "after.png"), 0, 0, 319, 199), 0);
        }
    }
}

}  // namespace
