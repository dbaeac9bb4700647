/*
 * Walks the face list once for a single pixel, cutting each face's edges at the row's centre and
 * pairing the sorted crossings into spans. The face with the smallest interpolated depth at x
 * wins. Positions and depths are those stored by the last projection.
 */
#include "geometry/pick.h"

#include <algorithm>
#include <cstdint>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/store.h"

const Face* face_at(int x, int y) {
    if (x < 0 || x >= PAGE_WIDTH || y < 0 || y >= PAGE_HEIGHT) return nullptr;
    const double yc = y + 0.5;
    const Face* best = nullptr;
    float nearest = 1.0e30f;
    for (const Face* f = FirstFc; f; f = f->next) {
        if (f->y_max < y || f->y_min > y || f->corners == nullptr) continue;
        struct Crossing {
            int16_t c;
            float d;
        };
        Crossing xs[64];
        int n = 0;
        const FaceCorner* k = f->corners;
        do {
            const Vertex& p = *k->vertex;
            const Vertex& v = *k->next->vertex;
            // Projected screen_y values are whole, so yc, ending in .5, never hits a corner; a
            // horizontal edge gives a positive product and never reaches the division.
            if ((yc - v.screen_y) * (yc - p.screen_y) < 0 && n < 64) {
                const double t = (yc - p.screen_y) / (static_cast<double>(v.screen_y) - p.screen_y);
                xs[n++] = {trunc_i16(p.screen_x + t * (static_cast<double>(v.screen_x) - p.screen_x) + 0.5),
                           static_cast<float>(p.depth + t * (static_cast<double>(v.depth) - p.depth))};
            }
            k = k->next;
        } while (k != f->corners);
        std::stable_sort(xs, xs + n, [](const Crossing& a, const Crossing& b) { return a.c < b.c; });
        for (int i = 0; i + 1 < n; i += 2) {
            const int c1 = std::max<int>(xs[i].c, 0), c2 = std::min<int>(xs[i + 1].c, 319);
            if (c1 >= c2 || x < c1 || x > c2) continue;
            // Counted from the clipped column, as the filler does: a span from -10 to 10 gives
            // column 0 the depth found at -10.
            const double fr = static_cast<double>(x - c1) / (c2 - c1);
            const double z = xs[i].d + fr * (static_cast<double>(xs[i + 1].d) - xs[i].d);
            if (z < nearest) {
                nearest = static_cast<float>(z);
                best = f;
            }
        }
    }
    return best;
}
