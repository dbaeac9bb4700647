#include "platform/window_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Shape of the whole picture as width : height.
void picture_shape(PixelAspect aspect, int& num, int& den) {
    if (aspect == PixelAspect::SQUARE) {
        num = 8, den = 5;
    } else {
        num = 4, den = 3;
    }
}

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// Whole-number blocks only: the tallest block that fits, and the width whose
// block shape comes nearest to the pixel aspect (ties to the wider block).
void integer_blocks(int out_w, int out_h, PixelAspect aspect, int& bw, int& bh) {
    int most_w = std::max(1, out_w / FRAME_WIDTH), most_h = std::max(1, out_h / FRAME_HEIGHT);
    if (aspect == PixelAspect::SQUARE) {
        bw = bh = std::min(most_w, most_h);
        return;
    }
    bh = most_h;
    // A block of w x h has aspect h / w; 1.2 is 6 / 5. Compare |6w - 5h| to avoid fractions.
    bw = 1;
    for (int w = 1; w <= most_w; ++w)
        if (std::abs(6 * w - 5 * bh) <= std::abs(6 * bw - 5 * bh)) bw = w;
}

}  // namespace

ScalePlan plan_scale(int out_w, int out_h, const ScaleOptions& options) {
    out_w = std::max(out_w, 1);
    out_h = std::max(out_h, 1);
    ScalePlan plan;
    if (options.integer_only) {
        integer_blocks(out_w, out_h, options.aspect, plan.block_w, plan.block_h);
        plan.w = FRAME_WIDTH * plan.block_w;
        plan.h = FRAME_HEIGHT * plan.block_h;
    } else {
        int num, den;
        picture_shape(options.aspect, num, den);
        // The largest rectangle of the picture's shape inside the window.
        if (int64_t(out_w) * den <= int64_t(out_h) * num) {
            plan.w = out_w;
            plan.h = std::max(1, int((int64_t(out_w) * den + num / 2) / num));
        } else {
            plan.h = out_h;
            plan.w = std::max(1, int((int64_t(out_h) * num + den / 2) / den));
        }
        // Enlarge to at least the picture's size, then come down smoothly: every
        // source row is then one equal block before the one resampling.
        plan.block_w = std::max(1, ceil_div(plan.w, FRAME_WIDTH));
        plan.block_h = std::max(1, ceil_div(plan.h, FRAME_HEIGHT));
        plan.smooth = plan.block_w * FRAME_WIDTH != plan.w || plan.block_h * FRAME_HEIGHT != plan.h;
    }
    // Centred; a picture larger than the window (a window below 320 x 200) is cut evenly.
    plan.x = (out_w - plan.w) / 2;
    plan.y = (out_h - plan.h) / 2;
    return plan;
}

void default_window_size(int desktop_w, int desktop_h, const ScaleOptions& options, int& w, int& h) {
    int unit_w = FRAME_WIDTH, unit_h = options.aspect == PixelAspect::SQUARE ? FRAME_HEIGHT : 240;
    int room_w = desktop_w * 9 / 10, room_h = desktop_h * 9 / 10;
    int k = std::max(1, std::min(room_w / unit_w, room_h / unit_h));
    w = std::max(unit_w * k, MIN_WINDOW_W);
    h = std::max(unit_h * k, MIN_WINDOW_H);
}

namespace {

// One axis: the picture starts at `at` and is `size` window pixels long for
// `source` frame pixels. Window pixel p shows frame pixel floor((p - at) *
// source / size); frame pixel f first shows at at + ceil(f * size / source),
// the smallest p that maps to f. Both round towards minus infinity alike, so
// each is the other's exact inverse on the first pixel of a block.
int floor_div(int64_t a, int64_t b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); }

int to_frame(int p, int at, int size, int source) { return floor_div(int64_t(p - at) * source, size); }
int to_window(int f, int at, int size, int source) { return at - floor_div(-int64_t(f) * size, source); }

}  // namespace

FramePoint window_to_frame(const ScalePlan& plan, int window_x, int window_y) {
    return {to_frame(window_x, plan.x, plan.w, FRAME_WIDTH), to_frame(window_y, plan.y, plan.h, FRAME_HEIGHT)};
}

FramePoint frame_to_window(const ScalePlan& plan, int frame_x, int frame_y) {
    return {to_window(frame_x, plan.x, plan.w, FRAME_WIDTH), to_window(frame_y, plan.y, plan.h, FRAME_HEIGHT)};
}
