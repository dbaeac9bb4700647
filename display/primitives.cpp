// Lines and rectangles in the drawing page. Every primitive clips at the page
// edges: inside the page it sets exactly the pixels of the unclipped shape,
// outside nothing is written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/320x200.h"

namespace {

inline void plot(int x, int y, uint8_t c) {
    if (x >= 0 && x < PAGE_WIDTH && y >= 0 && y < PAGE_HEIGHT) scrn1[y * PAGE_WIDTH + x] = c;
}

// The span from a to b in either order; the order of the writes is not
// visible, only which pixels end up set.
inline void hspan(int a, int b, int y, uint8_t c) {
    if (y < 0 || y >= PAGE_HEIGHT) return;
    if (a > b) std::swap(a, b);
    if (a < 0) a = 0;
    if (b >= PAGE_WIDTH) b = PAGE_WIDTH - 1;
    if (a > b) return;
    std::memset(scrn1 + y * PAGE_WIDTH + a, c, size_t(b - a + 1));
}

inline void vspan(int x, int a, int b, uint8_t c) {
    if (x < 0 || x >= PAGE_WIDTH) return;
    if (a > b) std::swap(a, b);
    if (a < 0) a = 0;
    if (b >= PAGE_HEIGHT) b = PAGE_HEIGHT - 1;
    for (int y = a; y <= b; ++y) scrn1[y * PAGE_WIDTH + x] = c;
}

inline int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void Line(int x1, int y1, int x2, int y2, int colour) {
    // 16-bit coordinates, as the callers pass them; the differences then fit an int easily.
    int x = int16_t(x1), y = int16_t(y1);
    int dx = int16_t(x2) - x, dy = int16_t(y2) - y;
    int step_x = sign(dx), step_y = sign(dy);
    int ax = std::abs(dx), ay = std::abs(dy);
    uint8_t c = uint8_t(colour);
    if (ax <= ay) {
        int error = 2 * ax - ay;
        for (int i = 0; i <= ay; ++i) {
            plot(x, y, c);
            if (error > 0) {
                error += 2 * (ax - ay);
                x += step_x;
            } else {
                error += 2 * ax;
            }
            y += step_y;
        }
    } else {
        int error = 2 * ay - ax;
        for (int i = 0; i <= ax; ++i) {
            plot(x, y, c);
            if (error > 0) {
                error += 2 * (ay - ax);
                y += step_y;
            } else {
                error += 2 * ay;
            }
            x += step_x;
        }
    }
}

void Hline(int x1, int x2, int y, int colour) { hspan(int16_t(x1), int16_t(x2), int16_t(y), uint8_t(colour)); }

void Vline(int x, int y1, int y2, int colour) { vspan(int16_t(x), int16_t(y1), int16_t(y2), uint8_t(colour)); }

void Box(int x1, int y1, int x2, int y2, int colour) {
    int a = int16_t(x1), b = int16_t(y1), p = int16_t(x2), q = int16_t(y2);
    uint8_t c = uint8_t(colour);
    hspan(a, p, b, c);
    hspan(a, p, q, c);
    vspan(a, b, q, c);
    vspan(p, b, q, c);
}

void Fill_box(int x1, int y1, int x2, int y2, int colour) {
    // No reordering: x2 < x1 or y2 < y1 leaves the page as it is.
    int a = int16_t(x1), b = int16_t(y1), p = int16_t(x2), q = int16_t(y2);
    if (p < a || q < b) return;
    for (int y = b; y <= q; ++y) hspan(a, p, y, uint8_t(colour));
}
