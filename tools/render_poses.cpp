// render-poses DIR OUTDIR [AZIMUTH POLAR [ZOOM TX TY]]
// Draws every record of DIR/POSE_NEW.DAT, coloured by DIR/PALETTE.DAT, with the
// editor's own projection and filler to OUTDIR/NNN.png: at the start view, or
// with the eye at the given view angles in degrees (the editor's start view is
// azimuth 0, polar 90; azimuth -90 looks at the fighter's right side, polar 10
// from nearly above), and optionally another zoom and screen origin for a
// closer look. Records are loaded as the editor loads them.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "body/mesh.h"
#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/png.h"
#include "poses/pose_file.h"

namespace {

constexpr int PAGE = 320 * 200;

long record_count() {
    std::error_code ec;
    const auto size = std::filesystem::file_size("POSE_NEW.DAT", ec);
    return ec ? 0 : static_cast<long>(size / POSE_RECORD_SIZE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5 && argc != 8) {
        std::fprintf(stderr, "usage: render-poses DIR OUTDIR [AZIMUTH POLAR [ZOOM TX TY]]\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "render-poses: cannot enter %s\n", argv[1]);
        return 1;
    }

    uint8_t raw[768], palette[768];
    std::FILE* pf = std::fopen("PALETTE.DAT", "rb");
    const bool have_palette = pf && std::fread(raw, 1, sizeof raw, pf) == sizeof raw;
    if (pf) std::fclose(pf);
    if (!have_palette) {
        std::fprintf(stderr, "render-poses: cannot read 768 bytes of PALETTE.DAT\n");
        return 1;
    }
    expand_palette(raw, palette);

    const long records = record_count();
    if (records < 1) {
        std::fprintf(stderr, "render-poses: POSE_NEW.DAT holds no whole record\n");
        return 1;
    }

    // The editor's start-up: body from record 0, camera at its start values.
    load_start_body();

    set_start_camera();
    const float azimuth = argc >= 5 ? std::strtof(argv[3], nullptr) : 0.0f;
    const float polar = argc >= 5 ? std::strtof(argv[4], nullptr) : 90.0f;
    if (argc == 8) {
        zoom = std::strtof(argv[5], nullptr);
        tx = std::atoi(argv[6]);
        ty = std::atoi(argv[7]);
    }
    view_angle_values(azimuth, st, ct);
    view_angle_values(polar, sp, cp);

    static uint8_t page[PAGE], visible[PAGE];
    scrn1 = page;
    screen = visible;
    for (long n = 0; n < records; ++n) {
        read_pose_data(0, static_cast<int>(n), 0, 0, 0);
        std::memset(page, 8, PAGE);
        set_zoom();
        draw_face();
        char name[32];
        std::snprintf(name, sizeof name, "%03ld.png", n);
        if (!write_png_indexed((out / name).string(), 320, 200, page, palette)) {
            std::fprintf(stderr, "render-poses: cannot write %s\n", (out / name).c_str());
            return 1;
        }
    }
    return 0;
}
