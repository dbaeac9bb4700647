// pose-tool motion: the step lines, frames, sheet and GIF of every built-in
// motion on the sample data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "platform/png.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string TOOL = POSE_BINARY_DIR "/pose-tool";

class PoseTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TOOL)) << "build the pose-tool target first";
        for (const char* f : {"POSE_NEW.DAT", "PALETTE.DAT", "ENGLISH.FNT"})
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

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels of colours lo..hi in the rectangle.
int count_in(const IndexedImage& img, int x0, int y0, int w, int h, int lo, int hi) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const int c = img.pixels[static_cast<size_t>(y) * img.width + x];
            n += c >= lo && c <= hi;
        }
    return n;
}

// Width, height and number of pictures of a GIF, walking its blocks; zeros
// when it is not a whole GIF89a.
struct GifShape {
    int width = 0, height = 0, frames = 0;
};
GifShape gif_shape(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto u8 = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0; };
    if (b.compare(0, 6, "GIF89a") != 0) return {};
    GifShape g{u8(6) | u8(7) << 8, u8(8) | u8(9) << 8, 0};
    size_t i = 13 + ((u8(10) & 0x80) ? 3u << ((u8(10) & 7) + 1) : 0);
    auto skip_blocks = [&] {
        while (i < b.size() && u8(i) != 0) i += 1 + u8(i);
        ++i;
    };
    while (i < b.size()) {
        if (u8(i) == 0x3B) return g;
        if (u8(i) == 0x21) {
            i += 2;
            skip_blocks();
        } else if (u8(i) == 0x2C) {
            i += 10 + ((u8(i + 9) & 0x80) ? 3u << ((u8(i + 9) & 7) + 1) : 0) + 1;
            skip_blocks();
            ++g.frames;
        } else {
            break;
        }
    }
    return {};
}

// One labelled picture for the start and one per step, all of one size; the
// sheet holds them four to a row; the GIF holds them in order. Each picture
// shows both fighters (body 2's torso in the 32 ramp, body 1's in 48) above a
// label strip in white, with the hit result in yellow only where a step hit.
TEST_F(PoseTool, EveryMotionWritesItsFramesSheetAndGif) {
    const struct {
        const char* name;
        int frames;
        unsigned hits;  // the frames whose step hit at distance 70, one bit each
    } motions[] = {{"walk_forward", 4, 0}, {"walk_back", 4, 0},  {"walk_left", 3, 0},
                   {"walk_right", 3, 0},   {"left_zap", 3, 2},   {"right_zap", 3, 2},
                   {"upper_kick", 6, 12},  {"down_hited", 8, 0}, {"guard", 5, 0}};
    for (const auto& m : motions) {
        SCOPED_TRACE(m.name);
        const std::string sheet = std::string(m.name) + "_sheet.png", gif = std::string(m.name) + ".gif";
        ASSERT_EQ(
            tool(std::string("motion ") + m.name + " --distance 70 --out frames --sheet " + sheet + " --gif " + gif),
            0);
        std::vector<IndexedImage> frames(m.frames);
        for (int i = 0; i <= m.frames; ++i) {
            char file[64];
            std::snprintf(file, sizeof file, "%s_%02d.png", m.name, i);
            const fs::path path = dir_ / "frames" / file;
            if (i == m.frames) {
                EXPECT_FALSE(fs::exists(path)) << file;
                break;
            }
            ASSERT_TRUE(read_png_indexed(path.string(), frames[i])) << file;
        }
        const int w = frames[0].width, h = frames[0].height, label = 2 * 16 + 4;
        ASSERT_GT(h, label + 50);
        EXPECT_LE(w, 2 * PAGE_WIDTH);  // cropped to the fighters, at scale 2
        const int picture = h - label;
        IndexedImage whole;
        ASSERT_TRUE(read_png_indexed((dir_ / sheet).string(), whole));
        const int columns = std::min(m.frames, 4), rows = (m.frames + 3) / 4;
        ASSERT_EQ(whole.width, columns * (w + 1) + 1);
        ASSERT_EQ(whole.height, rows * (h + 1) + 1);
        for (int i = 0; i < m.frames; ++i) {
            SCOPED_TRACE(i);
            const IndexedImage& f = frames[i];
            ASSERT_EQ(f.width, w);
            ASSERT_EQ(f.height, h);
            const int x0 = 1 + (i % 4) * (w + 1), y0 = 1 + (i / 4) * (h + 1);
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(0, std::memcmp(&f.pixels[static_cast<size_t>(y) * w],
                                         &whole.pixels[static_cast<size_t>(y0 + y) * whole.width + x0], w))
                    << "row " << y;
            EXPECT_GT(count_in(f, 0, 0, w, picture, 34, 47), 100);
            EXPECT_GT(count_in(f, 0, 0, w, picture, 50, 63), 100);
            EXPECT_GT(count_in(f, 0, picture, w, 20, 15, 15), 20);
            EXPECT_EQ(count_in(f, 0, picture + 18, w, 18, 14, 14) > 20, ((m.hits >> i) & 1) != 0);
        }
        EXPECT_NE(frames[0].pixels, frames[1].pixels);
        EXPECT_EQ(fs::status(dir_ / gif).permissions(), fs::status(dir_ / sheet).permissions());
        const GifShape g = gif_shape(dir_ / gif);
        EXPECT_EQ(g.width, w);
        EXPECT_EQ(g.height, h);
        EXPECT_EQ(g.frames, m.frames);
    }
}

// One line per step; a strike says what it did to the opponent.
TEST_F(PoseTool, PrintsEveryStepWithItsHitOrPush) {
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"motion left_zap --distance 70", "01 left_zap hit_kind=1\n02 default_pose\n"},
        {"motion right_zap --distance 70", "01 right_zap hit_kind=2\n02 default_pose\n"},
        {"motion upper_kick --distance 70",
         "01 upper_kick\n02 upper_kick_2 hit_kind=4\n03 upper_kick_3 hit_kind=4\n04 delay_pose\n05 default_pose\n"},
        {"motion upper_kick --distance 70 --guarding",
         "01 upper_kick\n02 upper_kick_2 push=10\n03 upper_kick_3 push=15\n04 delay_pose\n05 default_pose\n"},
        {"motion upper_kick", "01 upper_kick\n02 upper_kick_2\n03 upper_kick_3\n04 delay_pose\n05 default_pose\n"},
        {"motion left_zap --distance 81", "01 left_zap\n02 default_pose\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(tool(c.args), 0) << c.args;
        EXPECT_EQ(text_of(dir_ / "out.txt"), c.out) << c.args;
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "err.txt") || text_of(dir_ / "err.txt").empty());
}

// The picture part grows with the scale; the label strip stays readable.
TEST_F(PoseTool, ScaleEnlargesTheCroppedPicture) {
    IndexedImage one, three;
    ASSERT_EQ(tool("motion guard --scale 1 --out one"), 0);
    ASSERT_EQ(tool("motion guard --scale 3 --out three"), 0);
    ASSERT_TRUE(read_png_indexed((dir_ / "one" / "guard_00.png").string(), one));
    ASSERT_TRUE(read_png_indexed((dir_ / "three" / "guard_00.png").string(), three));
    EXPECT_EQ(three.width, 3 * one.width);
    EXPECT_LT(one.width, PAGE_WIDTH);
    EXPECT_EQ(three.height - (2 * 32 + 4), 3 * (one.height - (2 * 16 + 4)));
}

TEST_F(PoseTool, RefusesWhatItCannotRun) {
    EXPECT_EQ(tool("--help"), 0);
    EXPECT_NE(tool(""), 0);
    EXPECT_NE(tool("motion no_move"), 0);  // a step, not a motion
    EXPECT_NE(tool("motion walk_forward --sheet"), 0);
    for (const char* bad : {"--distance 0", "--distance x", "--distance 70x", "--scale 0", "--scale 2.5", "--pace 5",
                            "--gif", "--frames"})
        EXPECT_EQ(tool(std::string("motion walk_forward --out f ") + bad), 2) << bad;
    EXPECT_FALSE(fs::exists(dir_ / "f"));
    fs::resize_file(dir_ / "POSE_NEW.DAT", 3 * 3970);  // no record 3 for the hit reaction
    EXPECT_EQ(tool("motion walk_forward"), 1);
    fs::remove(dir_ / "POSE_NEW.DAT");
    EXPECT_EQ(tool("motion walk_forward"), 1);
    fs::copy_file(fs::path(POSE_DATA_DIR) / "POSE_NEW.DAT", dir_ / "POSE_NEW.DAT");
    fs::resize_file(dir_ / "PALETTE.DAT", 700);
    EXPECT_EQ(tool("motion walk_forward --out f"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "f"));
}

}  // namespace
