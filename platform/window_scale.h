// Where the 320 x 200 frame goes in a window of any size: first a whole-number
// enlargement with nearest filtering, so every source pixel becomes the same
// block of pixels, then (unless that already fills the picture exactly) one
// smooth fit to the picture's shape, letterboxed in the window.
#pragma once

#include "platform/frame_size.h"

enum class PixelAspect {
    FOUR_THREE,  // the 4:3 monitor of mode 13h: pixels 1.2 times taller than wide
    SQUARE,      // 320 x 200 square pixels, 16:10
};

struct ScaleOptions {
    PixelAspect aspect = PixelAspect::FOUR_THREE;
    bool integer_only = false;  // no smooth fit: whole-number blocks only
};

struct ScalePlan {
    int block_w = 1, block_h = 1;                         // the whole-number enlargement of one source pixel
    int x = 0, y = 0, w = FRAME_WIDTH, h = FRAME_HEIGHT;  // the picture in the window's pixels
    // The enlarged frame is resampled smoothly to w x h; false when it is
    // already exactly that size and is shown as it is.
    bool smooth = false;

    bool operator==(const ScalePlan&) const = default;
};

// The plan for a drawable area of out_w x out_h pixels (at least 1 x 1).
ScalePlan plan_scale(int out_w, int out_h, const ScaleOptions& options);

// The window's starting size: the largest whole-number multiple of the
// picture (320 x 240, or 320 x 200 for square pixels) within 90 % of the usable
// desktop, never below the smallest window.
void default_window_size(int desktop_w, int desktop_h, const ScaleOptions& options, int& w, int& h);

constexpr int MIN_WINDOW_W = FRAME_WIDTH, MIN_WINDOW_H = 240;

// Between the window's pixels and the frame's, for the picture laid out by
// `plan`: the frame pixel a window pixel shows (beyond 0..319, 0..199 on the
// border; never clamped), and the first window pixel that shows a frame
// pixel. Each frame pixel shows on the window pixels from its own first one
// up to the next one's.
struct FramePoint {
    int x = 0, y = 0;
    bool operator==(const FramePoint&) const = default;
};
FramePoint window_to_frame(const ScalePlan& plan, int window_x, int window_y);
FramePoint frame_to_window(const ScalePlan& plan, int frame_x, int frame_y);
