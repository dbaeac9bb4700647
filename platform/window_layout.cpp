#include "platform/window_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/frame_size.h"

namespace {

// Rows of the panel font on a drawable area of this height: bigger type on
// the high-density screens where 16 pixels are too small to read.
int text_scale_for(int out_w, int out_h) { return std::min(out_w, out_h) >= 2000 ? 2 : 1; }

ScalePlan plan_in(int x, int y, int w, int h, const ScaleOptions& options) {
    ScalePlan plan = plan_scale(std::max(w, 1), std::max(h, 1), options);
    plan.x += x;
    plan.y += y;
    return plan;
}

}  // namespace

WindowLayout layout_window(int out_w, int out_h, const ScaleOptions& options, PanelWish wish) {
    WindowLayout layout;
    layout.text_scale = text_scale_for(out_w, out_h);
    layout.frame = plan_in(0, 0, out_w, out_h, options);
    if (wish == PanelWish::hidden) return layout;
    const int num = options.aspect == PixelAspect::SQUARE ? 8 : 4;
    const int den = options.aspect == PixelAspect::SQUARE ? 5 : 3;
    const int s = layout.text_scale;
    // Wider than the picture: the strip the picture leaves at full height
    // goes to the panel, and the picture gives way where that is too narrow,
    // never below 1:1 nor to less than half the window.
    if (int64_t{out_w} * den >= int64_t{out_h} * num) {
        const int full = static_cast<int>(int64_t{out_h} * num / den);
        const int keep = std::min({FRAME_WIDTH, full, out_w});
        const int w = std::min({std::max(out_w - full, PANEL_MIN_W * s), out_w / 2, out_w - keep});
        if (w <= 0 || (w < PANEL_MIN_W * s && wish == PanelWish::automatic)) return layout;
        layout.panel = {out_w - w, 0, w, out_h};
        layout.frame = plan_in(0, 0, out_w - w, out_h, options);
    } else {
        const int full = static_cast<int>(int64_t{out_w} * den / num);
        const int keep = std::min({static_cast<int>(int64_t{FRAME_WIDTH} * den / num), full, out_h});
        const int h = std::min({std::max(out_h - full, PANEL_MIN_H * s), out_h / 2, out_h - keep});
        if (h <= 0 || (h < PANEL_MIN_H * s && wish == PanelWish::automatic)) return layout;
        layout.panel = {0, out_h - h, out_w, h};
        layout.frame = plan_in(0, 0, out_w, out_h - h, options);
    }
    return layout;
}
