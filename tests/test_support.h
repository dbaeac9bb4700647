// What many tests share: a scratch folder that cleans up after itself, whole-
// file reads and writes, and runs of the real pose-editor on key scripts with
// exit status, printed text and screenshots.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "platform/png.h"

namespace test_support {
namespace fs = std::filesystem;

// Whether the running test (or, outside a test, the whole program) has failed.
inline bool failed_so_far() {
    auto* unit = ::testing::UnitTest::GetInstance();
    return unit->current_test_info() != nullptr ? ::testing::Test::HasFailure() : unit->Failed();
}

// Whether this run must have every outside tool a test uses (under CI=true,
// as .ci/run sets it): there a missing tool fails the test instead of skipping it.
inline bool tools_required() {
    const char* value = std::getenv("CI");
    return value != nullptr && std::string(value) == "true";
}

// Skips the running test, saying why, when `missing` names something it needs
// that this machine lacks; fails it instead where every tool is required.
#define SKIP_IF_MISSING(missing)                                  \
    do {                                                          \
        if (const std::string why_ = (missing); !why_.empty()) {  \
            if (::test_support::tools_required()) FAIL() << why_; \
            GTEST_SKIP() << why_;                                 \
        }                                                         \
    } while (0)

// The running test's name, fit for a folder name ("" outside a test).
inline std::string current_test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "";
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// A death test's statement runs in a child that ends by exit, which skips the
// destructors of the child's own scratch folders; it removes them at exit.
inline void remove_at_exit_in_death_test_child(const fs::path& path) {
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    static std::vector<fs::path> paths;
    if (paths.empty())
        std::atexit([] {
            std::error_code ec;
            for (const fs::path& p : paths) fs::remove_all(p, ec);
        });
    paths.push_back(path);
}

// A fresh folder NAME-PID (under <build>/tests/scratch unless told), empty or
// holding copies of the sample data. With enter() it is the current folder
// until it goes. When it goes, the current folder is restored and the scratch
// folder removed, unless its test failed: then it stays to look at.
class ScratchFolder {
public:
    enum Fill { empty, sample_data };

    explicit ScratchFolder(const std::string& name, Fill fill = empty,
                           const fs::path& under = fs::path(POSE_BINARY_DIR) / "tests" / "scratch")
        : path_(under / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        if (fill == sample_data)
            for (const auto& entry : fs::directory_iterator(POSE_DATA_DIR))
                if (entry.is_regular_file()) fs::copy_file(entry.path(), path_ / entry.path().filename());
        remove_at_exit_in_death_test_child(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!previous_.empty()) fs::current_path(previous_, ec);
        if (!failed_so_far()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void enter() {
        if (previous_.empty()) previous_ = fs::current_path();
        fs::current_path(path_);
    }
    const fs::path& path() const { return path_; }
    operator const fs::path&() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_, previous_;
};

inline std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Key-script pieces: a token n times, "Down" n times (the cursor from entry 0
// to entry n), and typed text.
inline std::string repeat(const std::string& token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token + " ";
    return s;
}
inline std::string downs(int n) { return " " + repeat("Down", n); }
inline std::string quoted(const std::string& text) { return " \"" + text + "\" "; }

struct Outcome {
    int status = -1;  // exit status, or -1 when killed or timed out
    std::string out, err;
};

// The editor with these arguments in dir; a run that hangs is killed after
// `seconds` and reported with status -1.
// env: assignments put before the command ("DISPLAY= SDL_VIDEODRIVER=x11").
inline Outcome run_editor(const fs::path& dir, const std::string& args, int seconds = 60, const std::string& env = "",
                          const std::string& editor = POSE_EDITOR) {
    std::string cmd = "cd '" + dir.string() + "' && " + (env.empty() ? "" : "env " + env + " ") + "timeout -s KILL " +
                      std::to_string(seconds) + " '" + editor + "' " + args + " >stdout.txt 2>stderr.txt </dev/null";
    int raw = std::system(cmd.c_str());
    Outcome r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (r.status == 137) r.status = -1;  // killed by timeout
    r.out = read_text(dir / "stdout.txt");
    r.err = read_text(dir / "stderr.txt");
    return r;
}

// A headless run on this key script (written to dir/keys.txt; its shots name
// files relative to dir), with more options after it.
inline Outcome run_script(const fs::path& dir, const std::string& script, const std::string& extra = "",
                          int seconds = 60) {
    write_text(dir / "keys.txt", script);
    return run_editor(dir, "--headless --keys keys.txt " + extra, seconds);
}

// Runs a key script and expects a clean end.
inline void run_keys(const fs::path& dir, const std::string& script) {
    Outcome r = run_script(dir, script);
    ASSERT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;
}

inline IndexedImage shot(const fs::path& path) {
    IndexedImage image;
    EXPECT_TRUE(read_png_indexed(path.string(), image)) << path;
    EXPECT_EQ(image.width, PAGE_WIDTH);
    EXPECT_EQ(image.height, PAGE_HEIGHT);
    image.pixels.resize(PAGE_BYTES);
    return image;
}

inline uint8_t at(const IndexedImage& image, int x, int y) { return image.pixels[size_t(y) * PAGE_WIDTH + size_t(x)]; }

// Pixels that differ inside the rectangle x0..x1, y0..y1.
inline int differences(const IndexedImage& a, const IndexedImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += at(a, x, y) != at(b, x, y);
    return n;
}

}  // namespace test_support
