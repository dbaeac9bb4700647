// Runs of the real pose-editor in a scratch folder holding copies of the
// sample data: key scripts in, exit status, printed text and screenshots out.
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

#include "platform/png.h"

namespace editor_process {
namespace fs = std::filesystem;

inline fs::path scratch(const std::string& name, bool with_data = true) {
    fs::path dir = fs::path(POSE_BINARY_DIR) / "tests" / "scratch" / (name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (with_data)
        for (const auto& entry : fs::directory_iterator(POSE_DATA_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    return dir;
}

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Outcome {
    int status = -1;      // exit status, or -1 when killed or timed out
    std::string out, err;
};

// The editor with these arguments in dir; a run that hangs is killed after
// `seconds` and reported with status -1.
// env: assignments put before the command ("DISPLAY= SDL_VIDEODRIVER=x11").
inline Outcome run_editor(const fs::path& dir, const std::string& args, int seconds = 60, const std::string& env = "") {
    std::string cmd = "cd '" + dir.string() + "' && " + (env.empty() ? "" : "env " + env + " ") + "timeout -s KILL " + std::to_string(seconds) + " '" +
                      POSE_EDITOR + "' " + args + " >stdout.txt 2>stderr.txt </dev/null";
    int raw = std::system(cmd.c_str());
    Outcome r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (r.status == 137) r.status = -1;  // killed by timeout
    r.out = read_text(dir / "stdout.txt");
    r.err = read_text(dir / "stderr.txt");
    return r;
}

// Runs a key script (its shots name files relative to dir) and expects a clean end.
inline void run_keys(const fs::path& dir, const std::string& script) {
    write_text(dir / "keys.txt", script);
    Outcome r = run_editor(dir, "--headless --keys keys.txt");
    ASSERT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;
}

inline IndexedImage shot(const fs::path& path) {
    IndexedImage image;
    EXPECT_TRUE(read_png_indexed(path.string(), image)) << path;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    image.pixels.resize(64000);
    return image;
}

inline uint8_t at(const IndexedImage& image, int x, int y) { return image.pixels[size_t(y) * 320 + size_t(x)]; }

// Pixels that differ inside the rectangle x0..x1, y0..y1.
inline int differences(const IndexedImage& a, const IndexedImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += at(a, x, y) != at(b, x, y);
    return n;
}

}  // namespace editor_process
