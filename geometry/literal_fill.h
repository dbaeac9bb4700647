// The face filler written the plain way: every face tested on every row, the
// crossings taken edge by edge, one division per pixel, nothing kept between
// rows or frames. It is the picture the fast filler must match to the pixel and
// the yardstick its speed is measured against; the editor never calls it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/store.h"

inline void literal_draw_face(uint8_t* page) {
    float zb[PAGE_WIDTH];
    for (int r = 0; r < PAGE_HEIGHT; ++r) {
        std::fill(zb, zb + PAGE_WIDTH, 1.0e30f);
        const double yc = r + 0.5;
        for (const Face* f = FirstFc; f; f = f->next) {
            if (f->y_max < r || f->y_min > r) continue;
            struct X {
                int16_t c;
                float d, l;
            };
            X xs[64];
            int n = 0;
            const FaceCorner* k = f->corners;
            do {
                const Vertex& p = *k->vertex;
                const Vertex& v = *k->next->vertex;
                if ((yc - v.screen_y) * (yc - p.screen_y) < 0) {
                    double t = (yc - p.screen_y) / (static_cast<double>(v.screen_y) - p.screen_y);
                    if (n < 64)
                        xs[n++] = {trunc_i16(p.screen_x + t * (static_cast<double>(v.screen_x) - p.screen_x) + 0.5),
                                   static_cast<float>(p.depth + t * (static_cast<double>(v.depth) - p.depth)),
                                   static_cast<float>(p.shade + t * (static_cast<double>(v.shade) - p.shade))};
                }
                k = k->next;
            } while (k != f->corners);
            std::stable_sort(xs, xs + n, [](const X& a, const X& b) { return a.c < b.c; });
            for (int i = 0; i + 1 < n; i += 2) {
                int c1 = std::max<int>(xs[i].c, 0), c2 = std::min<int>(xs[i + 1].c, PAGE_WIDTH - 1);
                if (c1 >= c2) continue;
                for (int x = c1; x <= c2; ++x) {
                    double fr = static_cast<double>(x - c1) / (c2 - c1);
                    double z = xs[i].d + fr * (static_cast<double>(xs[i + 1].d) - xs[i].d);
                    if (z < zb[x]) {
                        zb[x] = static_cast<float>(z);
                        double l = xs[i].l + fr * (static_cast<double>(xs[i + 1].l) - xs[i].l);
                        page[r * PAGE_WIDTH + x] = static_cast<uint8_t>(trunc_i16(l * 15 + f->color));
                    }
                }
            }
        }
    }
}
