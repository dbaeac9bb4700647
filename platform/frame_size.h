// The size of the mode 13h frame, pixel (x, y) at y * FRAME_WIDTH + x. The
// platform shows it; display/ names it the page's size (PAGE_WIDTH, ...),
// which everything above the platform uses.
#pragma once

constexpr int FRAME_WIDTH = 320, FRAME_HEIGHT = 200, FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT;
