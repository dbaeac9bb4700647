// pose-tool motion NAME [--out DIR] [--sheet FILE]: runs one built-in motion on
// two fighters built from ./POSE_NEW.DAT and draws every step with the
// editor's own projection and filler.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "platform/png.h"
#include "poses/motion_library.h"
#include "poses/two_body.h"
#include "tools/pose_tool/commands.h"

namespace {

constexpr int W = 320, H = 200, PAGE = W * H;
constexpr int MAX_STEPS = 16;  // every motion the tool offers ends well before this

constexpr const char* MOTIONS[] = {"walk_forward", "walk_back", "walk_left",
                                   "walk_right",   "left_zap",  "right_zap",
                                   "upper_kick",   "down_hited", "guard"};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool motion NAME [--out DIR] [--sheet FILE]\n\n"
                 "motion  runs a built-in motion on two fighters made from record 0 of\n"
                 "        ./POSE_NEW.DAT (which needs records 0 to 3), coloured by\n"
                 "        ./PALETTE.DAT, seen from the side. Writes DIR/NAME_00.png (the\n"
                 "        start) and one PNG per step, DIR/NAME_01.png and on (DIR\n"
                 "        defaults to the current folder); --sheet also writes all of\n"
                 "        them side by side on one PNG. The first fighter (left) acts.\n"
                 "        NAME is one of:");
    for (const char* m : MOTIONS) std::fprintf(to, " %s", m);
    std::fprintf(to, "\n");
}

bool read_palette(uint8_t (&rgb8)[768]) {
    uint8_t raw[768];
    std::FILE* f = std::fopen("PALETTE.DAT", "rb");
    if (f == nullptr) return false;
    const size_t got = std::fread(raw, 1, sizeof raw, f);
    std::fclose(f);
    if (got != sizeof raw) return false;
    expand_palette(raw, rgb8);
    return true;
}

// The eye on the fighters' -y side, a little above them, so that the line
// between them runs across the picture and both stay in view as they move.
void side_camera() {
    set_start_camera();
    view_angle_values(-90, st, ct);
    view_angle_values(65, sp, cp);
    zoom = 17;
    tx = 180;
}

std::vector<uint8_t> draw_scene(uint8_t* page) {
    std::memset(page, 8, PAGE);
    set_zoom();
    draw_face();
    return {page, page + PAGE};
}

int run(const std::string& name, const std::string& out_dir, const std::string& sheet) {
    motion_step first = nullptr;
    for (const char* m : MOTIONS)
        if (name == m) first = find_motion_step(m);
    if (first == nullptr) {
        std::fprintf(stderr, "pose-tool: no motion named \"%s\"\n", name.c_str());
        usage(stderr);
        return 2;
    }
    uint8_t palette[768];
    if (!read_palette(palette)) {
        std::fprintf(stderr, "pose-tool: cannot read 768 bytes of ./PALETTE.DAT\n");
        return 1;
    }
    if (!build_two_body_scene(4)) {
        std::fprintf(stderr, "pose-tool: ./POSE_NEW.DAT is missing or holds fewer than 4 poses\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);

    static uint8_t page[PAGE], visible[PAGE];
    scrn1 = page;
    screen = visible;  // where a pose load would show its message
    side_camera();

    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::string> labels;
    frames.push_back(draw_scene(page));
    labels.push_back("start");
    run_motion(0, first, MAX_STEPS, 2, [&](int, motion_step ran) {
        frames.push_back(draw_scene(page));
        labels.push_back(motion_step_name(ran));
    });

    for (size_t i = 0; i < frames.size(); ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "%s_%02zu.png", name.c_str(), i);
        const std::string path = (std::filesystem::path(out_dir) / file).string();
        if (!write_png_indexed(path, W, H, frames[i].data(), palette)) {
            std::fprintf(stderr, "pose-tool: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s %s\n", path.c_str(), labels[i].c_str());
    }
    if (!sheet.empty()) {
        const int n = static_cast<int>(frames.size());
        std::vector<uint8_t> wide(static_cast<size_t>(W) * n * H);
        for (int i = 0; i < n; ++i)
            for (int y = 0; y < H; ++y)
                std::memcpy(&wide[(static_cast<size_t>(y) * n + i) * W], &frames[i][y * W], W);
        if (!write_png_indexed(sheet, W * n, H, wide.data(), palette)) {
            std::fprintf(stderr, "pose-tool: cannot write %s\n", sheet.c_str());
            return 1;
        }
        std::printf("%s sheet of %d frames\n", sheet.c_str(), n);
    }
    return 0;
}

}  // namespace

int cmd_motion(int argc, char** argv) {
    if (argc >= 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 3) {
        usage(stderr);
        return 2;
    }
    std::string out_dir = ".", sheet;
    for (int i = 3; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && has_value) {
            out_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0 && has_value) {
            sheet = argv[++i];
        } else {
            std::fprintf(stderr, "pose-tool: unexpected argument \"%s\"\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    return run(argv[2], out_dir, sheet);
}
