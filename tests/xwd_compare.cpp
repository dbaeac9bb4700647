// Compares a window grab (xwd, 24/32-bit TrueColor ZPixmap) with a 320 x 200
// indexed PNG of the same frame, as the window lays it out for the grab's
// size: each source pixel a whole-number block (nearest), then, unless that is
// already the picture's size, one bilinear fit at pixel centres, letterboxed
// in black. The expected picture is built here, independently of the window's
// renderer, and every pixel of the grab is checked against it.
//   xwd-compare WINDOW.xwd FRAME.png [--aspect square] [--integer] [--message] [--no-panel | --panel-asked]
//   -> status 0 when every pixel matches (exactly where nothing is smoothed,
//      within a small tolerance for the renderer's filter otherwise).
//   --message: the command line area (rows 164 on; long texts run over the
//      menu panel) is left out and must differ instead: the window still shows
//      a message, prompt or typed text there that the headless frame no longer has.
//   The information panel beside or under the frame is left out (its text is
//   the window's own); --no-panel: the panel is hidden, the frame has it all;
//   --panel-asked: F2 asked for it where it had given way to the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/frame_size.h"
#include "platform/png.h"
#include "platform/window_layout.h"
#include "platform/window_scale.h"

namespace {

// A GPU's or SDL's linear filter works in 8-bit fixed point; our reference in double.
constexpr int SMOOTH_TOLERANCE = 3;
constexpr int MESSAGE_ROW = 164;

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

struct Rgb {
    double c[3];
};

// One channel of the enlarged frame resampled at window pixel (wx, wy) of the picture.
struct Reference {
    const IndexedImage& frame;
    ScalePlan plan;

    Rgb block_pixel(int bx, int by) const {
        int sx = std::clamp(bx, 0, FRAME_WIDTH * plan.block_w - 1) / plan.block_w;
        int sy = std::clamp(by, 0, FRAME_HEIGHT * plan.block_h - 1) / plan.block_h;
        const uint8_t* p = &frame.palette[size_t(frame.pixels[size_t(sy) * FRAME_WIDTH + size_t(sx)]) * 3];
        return {{double(p[0]), double(p[1]), double(p[2])}};
    }

    Rgb at(int px, int py) const {
        if (!plan.smooth) return block_pixel(px, py);
        double u = (px + 0.5) * (double(FRAME_WIDTH) * plan.block_w) / plan.w - 0.5;
        double v = (py + 0.5) * (double(FRAME_HEIGHT) * plan.block_h) / plan.h - 0.5;
        int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        double fx = u - x0, fy = v - y0;
        Rgb a = block_pixel(x0, y0), b = block_pixel(x0 + 1, y0), c = block_pixel(x0, y0 + 1),
            d = block_pixel(x0 + 1, y0 + 1);
        Rgb out;
        for (int k = 0; k < 3; ++k)
            out.c[k] = (a.c[k] * (1 - fx) + b.c[k] * fx) * (1 - fy) + (c.c[k] * (1 - fx) + d.c[k] * fx) * fy;
        return out;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // xwd-compare --where WIDTH HEIGHT FRAME_X FRAME_Y [--no-panel]: the window
    // pixel that shows a frame pixel, for tests that point at it.
    if (argc >= 6 && std::strcmp(argv[1], "--where") == 0) {
        const PanelWish wish =
            argc > 6 && std::strcmp(argv[6], "--no-panel") == 0 ? PanelWish::hidden : PanelWish::automatic;
        const WindowLayout layout = layout_window(std::atoi(argv[2]), std::atoi(argv[3]), ScaleOptions{}, wish);
        const FramePoint first = frame_to_window(layout.frame, std::atoi(argv[4]), std::atoi(argv[5]));
        const FramePoint next = frame_to_window(layout.frame, std::atoi(argv[4]) + 1, std::atoi(argv[5]) + 1);
        std::printf("%d %d\n", (first.x + next.x) / 2, (first.y + next.y) / 2);
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: xwd-compare WINDOW.xwd FRAME.png [--aspect square] [--integer] [--message] [--no-panel | "
                     "--panel-asked]\n");
        return 2;
    }
    ScaleOptions options;
    bool message = false;
    PanelWish panel = PanelWish::automatic;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--integer") == 0)
            options.integer_only = true;
        else if (std::strcmp(argv[i], "--message") == 0)
            message = true;
        else if (std::strcmp(argv[i], "--no-panel") == 0)
            panel = PanelWish::hidden;
        else if (std::strcmp(argv[i], "--panel-asked") == 0)
            panel = PanelWish::shown;
        else if (std::strcmp(argv[i], "--aspect") == 0 && i + 1 < argc && std::strcmp(argv[++i], "square") == 0)
            options.aspect = PixelAspect::SQUARE;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (d.size() < 100) {
        std::fprintf(stderr, "%s: not an xwd file\n", argv[1]);
        return 2;
    }
    uint32_t header = be32(d, 0), format = be32(d, 8), width = be32(d, 16), height = be32(d, 20);
    uint32_t byte_order = be32(d, 28), bpp = be32(d, 44), stride = be32(d, 48);
    uint32_t masks[3] = {be32(d, 56), be32(d, 60), be32(d, 64)};
    uint32_t ncolors = be32(d, 76);
    size_t data = size_t(header) + size_t(ncolors) * 12;
    if (format != 2 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 10000 || height > 10000 ||
        data + size_t(stride) * height > d.size()) {
        std::fprintf(stderr, "%s: unsupported xwd (format %u, %u bpp, %ux%u)\n", argv[1], format, bpp, width, height);
        return 2;
    }
    IndexedImage frame;
    if (!read_png_indexed(argv[2], frame) || frame.width != FRAME_WIDTH || frame.height != FRAME_HEIGHT) {
        std::fprintf(stderr, "%s: not a 320 x 200 indexed PNG\n", argv[2]);
        return 2;
    }
    const WindowLayout layout = layout_window(int(width), int(height), options, panel);
    const PanelBox& box = layout.panel;
    Reference ref{frame, layout.frame};
    const ScalePlan& plan = ref.plan;
    int bytes = int(bpp / 8), tolerance = plan.smooth ? SMOOTH_TOLERANCE : 0;
    long mismatches = 0, in_command_line = 0, panel_ink = 0;
    uint64_t panel_hash = 1469598103934665603ull;  // FNV-1a over the panel's pixels
    int worst = 0;
    // The command line area in window pixels, with a row to spare for the
    // smooth fit's blend at its edge.
    int line_top = (MESSAGE_ROW - 1) * plan.h / FRAME_HEIGHT;
    for (uint32_t wy = 0; wy < height; ++wy)
        for (uint32_t wx = 0; wx < width; ++wx) {
            const uint8_t* p = &d[data + wy * stride + wx * size_t(bytes)];
            uint32_t v = 0;
            for (int b = 0; b < bytes; ++b) v |= uint32_t(p[b]) << (byte_order == 0 ? 8 * b : 8 * (bytes - 1 - b));
            if (int(wx) >= box.x && int(wx) < box.x + box.w && int(wy) >= box.y && int(wy) < box.y + box.h) {
                panel_hash = (panel_hash ^ (v & 0xFFFFFF)) * 1099511628211ull;
                // Text: anything brighter than the panel's dark ground.
                const uint32_t g = (v & masks[1]) >> shift_of(masks[1]);
                panel_ink += g > 60;
                continue;
            }
            int px = int(wx) - plan.x, py = int(wy) - plan.y;
            bool inside = px >= 0 && py >= 0 && px < plan.w && py < plan.h;
            Rgb want = inside ? ref.at(px, py) : Rgb{{0, 0, 0}};  // letterbox
            int off = 0;
            for (int c = 0; c < 3; ++c)
                off = std::max(off,
                               int(std::lround(std::fabs(double((v & masks[c]) >> shift_of(masks[c])) - want.c[c]))));
            if (message && inside && py >= line_top) {
                in_command_line += off > tolerance;
                continue;
            }
            worst = std::max(worst, off);
            if (off > tolerance && ++mismatches <= 5)
                std::fprintf(stderr, "window pixel (%u, %u): %06x, expected %02x%02x%02x\n", wx, wy, v & 0xFFFFFF,
                             int(want.c[0]), int(want.c[1]), int(want.c[2]));
        }
    std::printf(
        "%ux%u window: picture %dx%d at (%d, %d), %dx%d blocks per source pixel, %s; each source row %s %g window rows;"
        " largest difference %d, %ld pixels over %d\n",
        width, height, plan.w, plan.h, plan.x, plan.y, plan.block_w, plan.block_h,
        plan.smooth ? "then a smooth fit" : "nothing smoothed", plan.smooth ? "fitted to" : "exactly",
        double(plan.h) / FRAME_HEIGHT, worst, mismatches, tolerance);
    if (box.w > 0 && box.h > 0)
        std::printf("panel %dx%d at (%d, %d): %ld text pixels, hash %016llx\n", box.w, box.h, box.x, box.y, panel_ink,
                    static_cast<unsigned long long>(panel_hash));
    if (message) {
        std::printf("command line area: %ld pixels differ from the headless frame\n", in_command_line);
        if (in_command_line == 0) return 1;
    }
    return mismatches == 0 ? 0 : 1;
}
