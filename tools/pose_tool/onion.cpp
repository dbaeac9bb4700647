// pose-tool onion --sequence FILE.SEQ -o FILE.png: the poses of a sequence
// drawn over each other, the newest on top and the older ones fainter.
#include <cstdio>
#include <string>

#include "platform/png.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/opening.h"
#include "tools/pose_tool/picture.h"

namespace {

// Counted in page pixels and added before enlarging, so at scale 2 the border is 8 pixels wide.
constexpr int MARGIN = 4;
constexpr double FAINTEST = 0.25;  // share of its own colour the oldest pose keeps

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool onion --sequence FILE.SEQ [--lib LIB] [--view AZ,POLAR] [--zoom Z]\n"
                 "                       [--scale K] -o FILE.png\n\n"
                 "Draws the poses of a sequence file (its entries up to the first negative\n"
                 "one) over each other, in order: each later pose on top, each earlier one\n"
                 "fainter, the first at a quarter of its colour over the background. Writes\n"
                 "an RGB PNG cropped to the bodies. The other options are render's\n"
                 "(pose-tool render --help).\n");
}

}  // namespace

// Draws each pose on a page of its own, blends the pages in sequence order into one buffer of
// doubles, then crops, enlarges and encodes the result. The blend stays in floating point until
// the end so that rounding does not pile up from pose to pose.
int cmd_onion(int argc, char** argv) {
    const char* sub = "onion";
    const Opening o = open_subcommand(
        argc, argv,
        {.subcommand = sub, .usage = usage, .wants = "wants --sequence FILE.SEQ and -o FILE.png", .sequence = true},
        {"--sequence", "--lib", "--view", "--zoom", "--scale", "-o"});
    if (o.over()) return o.status;
    // These names are references into o, so o has to outlive them.
    const auto& [args, view, lib, palette] = o.common();
    const PoseLibrary& library = o.library;
    const std::vector<int>& numbers = o.sequence;

    std::vector<BodyPositions> poses;
    for (const int n : numbers) poses.push_back(record_positions(library.records[n]));
    int origin_x, origin_y;
    // One origin serves all the poses, so they keep their places relative to each other. A set
    // that does not fit is reported with status 0 and still drawn.
    if (!frame_poses(poses, view, origin_x, origin_y))
        report(0, sub, "the poses are larger than the 320 x 200 page at zoom %g; they are cut", view.zoom);

    // Each pose over what is there: colour = under + share * (own - under),
    // the share rising evenly from FAINTEST for the first to 1 for the last.
    std::vector<double> rgb(size_t(PAGE_WIDTH) * PAGE_HEIGHT * 3);
    // The buffer starts as background colour, so even the first pose has something to be blended
    // with.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = palette[3 * BACKGROUND + i % 3];
    Area all;
    const size_t count = poses.size();
    for (size_t k = 0; k < count; ++k) {
        const Image page = draw_pose(poses[k], view, origin_x, origin_y);
        all.add(covered(page));
        // Four poses get shares of 0.25, 0.5, 0.75 and 1. A single pose is taken apart because the
        // formula would divide 0 by 0.
        const double share = count == 1 ? 1.0 : FAINTEST + (1.0 - FAINTEST) * double(k) / double(count - 1);
        for (size_t p = 0; p < page.pixels.size(); ++p) {
            // Background pixels are left out, or each later page would fade the poses under it
            // where it shows no body.
            if (page.pixels[p] == BACKGROUND) continue;
            for (int c = 0; c < 3; ++c) {
                double& under = rgb[3 * p + c];
                // Changes the buffer in place, so the order of the poses matters. With a share of
                // 0.25, an own value of 200 over 0 gives 50; a later 100 at share 1 replaces it
                // entirely.
                under += share * (palette[3 * page.pixels[p] + c] - under);
            }
        }
    }
    if (all.empty()) return report(EXIT_PROBLEM, sub, "no pose of the sequence draws anything from this view");
    // The corners are inclusive, hence the + 1 in the sizes below. The margin can push the box
    // past the page edge.
    const Area box{all.x0 - MARGIN, all.y0 - MARGIN, all.x1 + MARGIN, all.y1 + MARGIN};
    const int width = (box.x1 - box.x0 + 1) * view.scale, height = (box.y1 - box.y0 + 1) * view.scale;
    std::vector<uint8_t> out(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division repeats each page pixel scale times in both directions.
            const int sx = box.x0 + x / view.scale, sy = box.y0 + y / view.scale;
            const bool inside = sx >= 0 && sx < PAGE_WIDTH && sy >= 0 && sy < PAGE_HEIGHT;
            for (int c = 0; c < 3; ++c) {
                const double v = inside ? rgb[3 * (size_t(sy) * PAGE_WIDTH + sx) + c] : palette[3 * BACKGROUND + c];
                // Adding 0.5 makes the cast round to nearest. Blending stays between two palette
                // bytes, so the sum is below 256.
                out[3 * (size_t(y) * width + x) + c] = static_cast<uint8_t>(v + 0.5);
            }
        }
    std::vector<uint8_t> png;
    if (!encode_png_rgb(width, height, out.data(), png))
        return report(EXIT_PROBLEM, sub, "a picture of %d x %d is too large for the PNG writer", width, height);
    return write_whole(sub, args.get("-o"), png) ? 0 : EXIT_PROBLEM;
}
