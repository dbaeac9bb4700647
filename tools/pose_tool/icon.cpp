// pose-tool icon N --size S: the program's icon, record N drawn by the
// editor's projection and filler on a tile of the editor's background, its
// corners rounded off, as an RGBA PNG of S x S. The body is drawn at the zoom
// that fills the tile, never scaled afterwards except by whole numbers, so
// every size stays as crisp as the editor's frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/opening.h"
#include "tools/pose_tool/picture.h"

namespace {

constexpr long SMALLEST = 16, LARGEST = 1024;
// The page is 200 rows high: a body this tall or less is drawn whole, and a
// larger icon enlarges a smaller drawing.
constexpr int TALLEST_DRAWING = 180;

void icon_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool icon N --size S [--lib LIB] [--view AZ,POLAR] -o FILE.png\n\n"
                 "Draws record N as a square icon of S x S pixels (%ld to %ld): the body on a\n"
                 "tile of the editor's background with rounded corners, as an RGBA PNG. The zoom\n"
                 "is chosen to fill the tile (--zoom and --scale are not taken).\n\n"
                 "  --lib LIB          the pose library (default ./POSE_NEW.DAT); PALETTE.DAT is\n"
                 "                     read from the same folder\n"
                 "  --view AZ,POLAR    the eye's azimuth and polar angle in degrees (default 0,90)\n"
                 "  --size S           the icon's width and height in pixels (required)\n"
                 "  -o FILE.png        the picture to write (required)\n",
                 SMALLEST, LARGEST);
}

struct Drawing {
    Image page;
    Area body;
};

Drawing drawn_at(const BodyPositions& pose, View view, float zoom) {
    view.zoom = zoom;
    int tx, ty;
    frame_poses({pose}, view, tx, ty);
    Drawing d{draw_pose(pose, view, tx, ty), {}};
    d.body = covered(d.page);
    return d;
}

bool fits(const Drawing& d, int side) {
    return !d.body.empty() && d.body.x1 - d.body.x0 + 1 <= side && d.body.y1 - d.body.y0 + 1 <= side && d.body.x0 > 0 &&
           d.body.y0 > 0 && d.body.x1 < d.page.width - 1 && d.body.y1 < d.page.height - 1;
}

// Inside the tile of side s with corners of radius r (pixel centres).
bool on_tile(int x, int y, int s, int r) {
    const int cx = x < r ? r : x >= s - r ? s - r - 1 : x, cy = y < r ? r : y >= s - r ? s - r - 1 : y;
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= double(r) * r;
}

}  // namespace

int cmd_icon(int argc, char** argv) {
    const char* sub = "icon";
    const Opening o = open_subcommand(argc, argv,
                                      {.subcommand = sub,
                                       .usage = icon_usage,
                                       .wants = "wants one record number, --size S and -o FILE.png",
                                       .positional = 1,
                                       .named_records_only = true},
                                      {"--lib", "--view", "--size", "-o"});
    if (o.over()) return o.status;
    const auto& [args, view, lib, palette] = o.common();
    long size = 0;
    if (!parse_int(args.get("--size"), size) || size < SMALLEST || size > LARGEST) {
        report(EXIT_USAGE, sub, "--size wants a whole number of pixels, %ld to %ld, not \"%s\"", SMALLEST, LARGEST,
               args.get("--size").c_str());
        return EXIT_USAGE;
    }
    const int n = o.numbers[0];
    const BodyPositions pose = record_positions(o.records.at(n));

    // Drawn at 1/k of the size; the body fills the tile but for a margin.
    const int k = int((size + TALLEST_DRAWING - 1) / TALLEST_DRAWING), side = int(size + k - 1) / k;
    const int inner = side - 2 * std::max(1, side / 12);
    float lo = 1, hi = 1000;
    if (!fits(drawn_at(pose, view, lo), inner))
        return report(EXIT_PROBLEM, sub, "%s: record %d draws nothing this small from this view", lib.c_str(), n);
    for (int step = 0; step < 40; ++step) {
        const float mid = (lo + hi) / 2;
        (fits(drawn_at(pose, view, mid), inner) ? lo : hi) = mid;
    }
    const Drawing d = drawn_at(pose, view, lo);

    // The body centred on the tile, each drawing pixel k x k.
    const int left = d.body.x0 - (side - (d.body.x1 - d.body.x0 + 1)) / 2;
    const int top = d.body.y0 - (side - (d.body.y1 - d.body.y0 + 1)) / 2;
    const Image tile = crop(d.page, {left, top, left + side - 1, top + side - 1});
    const int s = int(size);
    std::vector<uint8_t> rgba(size_t(s) * s * 4);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const uint8_t c = tile.pixels[size_t(y / k) * side + x / k];
            uint8_t* p = &rgba[(size_t(y) * s + x) * 4];
            for (int ch = 0; ch < 3; ++ch) p[ch] = palette[3 * c + ch];
            p[3] = on_tile(x, y, s, s / 6) ? 255 : 0;
        }
    std::vector<uint8_t> png;
    if (!encode_png_rgba(s, s, rgba.data(), png)) return report(EXIT_PROBLEM, sub, "cannot encode the picture");
    return write_whole(sub, args.get("-o"), png) ? 0 : EXIT_PROBLEM;
}
