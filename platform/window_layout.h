// How the window is shared between the frame and the information panel: the
// panel beside the picture on windows wider than the picture's shape, under
// it on taller ones, never over it; the frame keeps the scaler's rules in
// what is left, and never less than one window pixel per frame pixel while
// the window has that room: a small window gives the panel only what the
// frame at that size leaves.
#pragma once
#include "platform/window_scale.h"

struct PanelBox {
    int x = 0, y = 0, w = 0, h = 0;  // empty (w or h 0) when the panel is hidden
    bool operator==(const PanelBox&) const = default;
};

struct WindowLayout {
    ScalePlan frame;  // in the window's drawable pixels
    PanelBox panel;
    int text_scale = 1;  // the panel's font as a whole multiple of its 16-pixel rows
    bool operator==(const WindowLayout&) const = default;
};

// The panel's smallest size at text scale 1: 42 half-width columns beside
// the frame, 12 rows under it.
constexpr int PANEL_MIN_W = 42 * 8, PANEL_MIN_H = 12 * 16;

enum class PanelWish {
    automatic,  // shown where it has its smallest size beside the frame kept at 1:1, else it gives way
    shown,      // asked for (F2): in whatever the frame at 1:1 leaves, however narrow
    hidden,
};

WindowLayout layout_window(int out_w, int out_h, const ScaleOptions& options, PanelWish wish);
