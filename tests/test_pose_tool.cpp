// pose-tool motion: frames and sheet of every built-in motion on the sample data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/png.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string TOOL = POSE_BINARY_DIR "/pose-tool";

class PoseTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TOOL)) << "build the pose-tool target first";
        for (const char* f : {"POSE_NEW.DAT", "PALETTE.DAT"})
            fs::copy_file(fs::path(POSE_DATA_DIR) / f, dir_ / f);
    }

    // Exit status of the tool run in the scratch folder.
    int tool(const std::string& args) {
        const std::string cmd = "cd '" + dir_.path().string() + "' && '" + TOOL + "' " + args + " >out.txt 2>err.txt";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    test_support::ScratchFolder dir_{"pose-tool-" + test_support::current_test_name()};
};

int count_in(const IndexedImage& img, int x0, int lo, int hi) {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = x0; x < x0 + 320; ++x) {
            const int c = img.pixels[static_cast<size_t>(y) * img.width + x];
            n += c >= lo && c <= hi;
        }
    return n;
}

// One frame for the start and one per step; the sheet holds them side by
// side; both fighters are drawn (body 2's torso in the 32 ramp, body 1's in 48).
TEST_F(PoseTool, EveryMotionWritesItsFramesAndSheet) {
    const struct {
        const char* name;
        int frames;
    } motions[] = {{"walk_forward", 4}, {"walk_back", 4},  {"walk_left", 3},
                   {"walk_right", 3},   {"left_zap", 3},   {"right_zap", 3},
                   {"upper_kick", 6},   {"down_hited", 8}, {"guard", 5}};
    for (const auto& m : motions) {
        SCOPED_TRACE(m.name);
        const std::string sheet = std::string(m.name) + "_sheet.png";
        ASSERT_EQ(tool(std::string("motion ") + m.name + " --out frames --sheet " + sheet), 0);
        IndexedImage whole;
        ASSERT_TRUE(read_png_indexed((dir_ / sheet).string(), whole));
        EXPECT_EQ(whole.width, 320 * m.frames);
        EXPECT_EQ(whole.height, 200);
        for (int i = 0; i <= m.frames; ++i) {
            char file[64];
            std::snprintf(file, sizeof file, "%s_%02d.png", m.name, i);
            const fs::path path = dir_ / "frames" / file;
            if (i == m.frames) {
                EXPECT_FALSE(fs::exists(path)) << file;
                break;
            }
            IndexedImage frame;
            ASSERT_TRUE(read_png_indexed(path.string(), frame)) << file;
            ASSERT_EQ(frame.width, 320);
            ASSERT_EQ(frame.height, 200);
            for (int y = 0; y < 200; ++y)
                ASSERT_EQ(0, std::memcmp(&frame.pixels[y * 320],
                                         &whole.pixels[static_cast<size_t>(y) * whole.width + 320 * i], 320))
                    << file << " row " << y;
            EXPECT_GT(count_in(whole, 320 * i, 34, 47), 50) << file;
            EXPECT_GT(count_in(whole, 320 * i, 50, 63), 50) << file;
        }
        // The first step shows a change.
        IndexedImage f0, f1;
        ASSERT_TRUE(read_png_indexed((dir_ / "frames" / (std::string(m.name) + "_00.png")).string(), f0));
        ASSERT_TRUE(read_png_indexed((dir_ / "frames" / (std::string(m.name) + "_01.png")).string(), f1));
        EXPECT_NE(f0.pixels, f1.pixels);
    }
}

TEST_F(PoseTool, RefusesWhatItCannotRun) {
    EXPECT_EQ(tool("--help"), 0);
    EXPECT_NE(tool(""), 0);
    EXPECT_NE(tool("motion no_move"), 0);     // a step, not a motion
    EXPECT_NE(tool("motion walk_forward --sheet"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "walk_forward_00.png"));
    fs::resize_file(dir_ / "POSE_NEW.DAT", 3 * 3970);  // no record 3 for the hit reaction
    EXPECT_EQ(tool("motion walk_forward"), 1);
    fs::remove(dir_ / "POSE_NEW.DAT");
    EXPECT_EQ(tool("motion walk_forward"), 1);
    fs::copy_file(fs::path(POSE_DATA_DIR) / "POSE_NEW.DAT", dir_ / "POSE_NEW.DAT");
    fs::resize_file(dir_ / "PALETTE.DAT", 700);
    EXPECT_EQ(tool("motion walk_forward"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "walk_forward_00.png"));
}

}  // namespace
