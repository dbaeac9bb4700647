// The editor built for the browser, run by node on the real files: a long
// restless session must show the native editor's frames and leave its files,
// byte for byte. This is the page's editor less the page (same sources, same
// 32-bit wasm code generation), so it also checks the 32-bit build.
#include <cstdlib>
#include <set>

#include "restless_user.h"
#include "test_support.h"

using namespace test_support;

namespace {

const fs::path NODE_EDITOR = fs::path(POSE_SOURCE_DIR) / "build" / "web" / "pose-editor.js";

// The run's picture and data files, by name (what the runs themselves were given is left out).
std::set<std::string> written_files(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "keys.txt" && e.path().filename() != "stdout.txt" &&
            e.path().filename() != "stderr.txt")
            names.insert(e.path().filename().string());
    return names;
}

Outcome run_node(const fs::path& dir, const std::string& args, int seconds) {
    std::string cmd = "cd '" + dir.string() + "' && timeout -s KILL " + std::to_string(seconds) +
                      " node --no-experimental-fetch '" + NODE_EDITOR.string() + "' " + args +
                      " >stdout.txt 2>stderr.txt </dev/null";
    int raw = std::system(cmd.c_str());
    Outcome r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = read_text(dir / "stdout.txt");
    r.err = read_text(dir / "stderr.txt");
    return r;
}

// Same pixels and palette: the node build stores its pictures without compression.
void expect_same_pictures(const fs::path& native, const fs::path& node) {
    auto names = written_files(native);
    ASSERT_EQ(names, written_files(node)) << native << " and " << node;
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        IndexedImage a, b;
        ASSERT_TRUE(read_png_indexed((native / name).string(), a)) << name;
        ASSERT_TRUE(read_png_indexed((node / name).string(), b)) << name;
        ASSERT_TRUE(a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.palette == b.palette)
            << name << " differs";
    }
}

void expect_same_files(const fs::path& native, const fs::path& node) {
    auto names = written_files(native);
    ASSERT_EQ(names, written_files(node));
    for (const std::string& name : names) EXPECT_EQ(read_bytes(native / name), read_bytes(node / name)) << name;
}

class WebReplay : public ::testing::Test {
protected:
    void SetUp() override {
        bool ready = fs::exists(NODE_EDITOR) && std::system("node --version >/dev/null 2>&1") == 0;
        if (ready) return;
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true")
            FAIL() << NODE_EDITOR << " or node is missing (the web_build test makes it)";
        GTEST_SKIP() << "no web build (./web.sh --build, or the web_build test with emscripten installed)";
    }

    // Runs the same script natively and in node in two fresh folders with the sample data.
    void replay(const std::string& name, const std::string& script, const std::string& extra) {
        ScratchFolder native(name + "-native", ScratchFolder::sample_data);
        ScratchFolder node(name + "-node", ScratchFolder::sample_data);
        for (const fs::path& dir : {native.path(), node.path()}) {
            fs::create_directories(dir / "shots");
            write_text(dir / "keys.txt", script);
        }
        Outcome a = run_editor(native, "--headless --keys keys.txt " + extra, 600);
        Outcome b = run_node(node, "--headless --keys keys.txt " + extra, 600);
        // 1 when a save did not land (a random name refused as a function's).
        ASSERT_TRUE(a.status == 0 || a.status == 1) << a.status << a.err;
        EXPECT_EQ(b.status, a.status) << b.err;
        EXPECT_EQ(b.out, a.out);
        expect_same_files(native, node);
        expect_same_pictures(native / "shots", node / "shots");
        if (fs::exists(native / "frames")) expect_same_pictures(native / "frames", node / "frames");
        auto count = [](const fs::path& d) { return fs::exists(d) ? std::distance(fs::directory_iterator(d), {}) : 0; };
        std::printf("%s: %ld shots, %ld frames, %zu-byte library, files: ", name.c_str(), long(count(native / "shots")),
                    long(count(native / "frames")), size_t(fs::file_size(native / "POSE_NEW.DAT")));
        for (const std::string& f : written_files(native)) std::printf("%s ", f.c_str());
        std::printf("\n");
    }
};

TEST_F(WebReplay, ALongSessionShowsTheSameFramesAndWritesTheSameFiles) {
    menu_test::RestlessUser user;
    user.shot_every = 25;
    replay("web-long", user.session(15000), "");
}

TEST_F(WebReplay, EveryPageFlipOfAShorterSessionIsTheSame) {
    menu_test::RestlessUser user;
    user.rng.seed(26u);
    user.shot_every = 100;
    replay("web-frames", user.session(1500), "--frames frames");
}

// A start-up failure ends the same way: message, status, nothing written.
TEST_F(WebReplay, AStartUpFailureEndsAlike) {
    ScratchFolder native("web-fail-native", ScratchFolder::sample_data);
    ScratchFolder node("web-fail-node", ScratchFolder::sample_data);
    fs::remove(native / "HANGUL.FNT");
    fs::remove(node / "HANGUL.FNT");
    Outcome a = run_editor(native, "--headless", 60);
    Outcome b = run_node(node, "--headless", 60);
    EXPECT_EQ(a.status, 255);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.out, a.out);
}

}  // namespace
