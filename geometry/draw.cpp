// Faces are filled row by row against a depth buffer one row long. To keep the
// cost per row down, each frame first copies every face's corners into a flat
// table and sorts the faces by their first row, so a row only visits the faces
// whose extent covers it, still in face-list order (which decides ties). The
// arithmetic per crossing and per pixel is the same as a plain walk of the
// lists, so the picture is identical to the pixel.
#include "geometry/draw.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"

float zbuff[320];
float distance = 120.0f;

namespace {

constexpr int ROWS = 200;
constexpr int COLUMNS = 320;
constexpr float FAR_DEPTH = 1.0e30f;

struct Corner { float sx, sy, depth, shade; };

struct FrameFace {
    int first_corner;  // into corners
    int corner_count;
    int first_row, last_row;  // extent, cut to the page
    uint8_t color;
};

struct Crossing {
    int16_t column;
    float depth, light;
};

// Kept between frames so that drawing allocates only on the first frame.
std::vector<Corner> corners;
std::vector<FrameFace> faces;
std::vector<int> by_first_row;  // face numbers, ordered by first row, stable
std::vector<int> active;        // face numbers covering the current row, ascending
std::vector<int> merged;
std::vector<Crossing> crossings;
// Columns of zbuff written in the current row; only those need clearing for the next.
int dirty_first = 0, dirty_last = COLUMNS - 1;

// Copies the faces that reach the page; a face with a corner that names no
// vertex cannot be drawn and is left out.
void gather_faces() {
    corners.clear();
    faces.clear();
    size_t widest = 2;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        FrameFace ff{static_cast<int>(corners.size()), 0, std::max<int>(f->y_min, 0),
                     std::min<int>(f->y_max, ROWS - 1), f->color};
        bool whole = f->corners != nullptr;
        const FaceCorner* c = f->corners;
        if (whole) do {
            if (c->vertex == nullptr) { whole = false; break; }
            const Vertex& v = *c->vertex;
            corners.push_back({v.screen_x, v.screen_y, v.depth, v.shade});
            ++ff.corner_count;
            c = c->next;
        } while (c != nullptr && c != f->corners);
        if (!whole || ff.first_row > ff.last_row) {
            corners.resize(ff.first_corner);
            continue;
        }
        widest = std::max(widest, static_cast<size_t>(ff.corner_count));
        faces.push_back(ff);
    }
    if (crossings.size() < widest) crossings.resize(widest);

    // Counting sort by first row keeps list order among faces starting on the same row.
    int start_count[ROWS + 1] = {};
    for (const FrameFace& ff : faces) ++start_count[ff.first_row + 1];
    for (int r = 0; r < ROWS; ++r) start_count[r + 1] += start_count[r];
    by_first_row.resize(faces.size());
    for (int i = 0; i < static_cast<int>(faces.size()); ++i) by_first_row[start_count[faces[i].first_row]++] = i;
}

// trunc_i16 with a short way for every value inside the 32-bit range, where
// the plain conversion is defined and truncates the same way.
int16_t column_of(double v) {
    if (v > -2147483648.0 && v < 2147483648.0) return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(v)));
    return trunc_i16(v);
}

// k / width for every span width 1..319 and k = 0..width, made once with the
// very divisions the span loop would do, so looking them up changes no bit.
const double* span_fractions(int width) {
    static const std::vector<double> table = [] {
        std::vector<double> t;
        t.reserve(COLUMNS * (COLUMNS + 1) / 2);
        for (int w = 1; w < COLUMNS; ++w)
            for (int k = 0; k <= w; ++k) t.push_back(k / static_cast<double>(w));
        return t;
    }();
    // Widths 1 .. w-1 take 2 + 3 + ... + w entries before width w.
    return table.data() + (static_cast<size_t>(width) * (width + 1) / 2 - 1);
}

// Light values of a sane size give pixel values whose plain conversion is
// defined and equal to trunc_i16's; anything else takes the careful path.
bool plain_light(double l) { return l > -1.0e6 && l < 1.0e6; }

// Pixels 0..n of a span, two at a time and without branches on the depth
// test. Every lane does exactly the scalar operations (the same quotient,
// multiply, add, round to float, truncate), so the result is the same to the bit.
void fill_plain(float* zb, uint8_t* px, int n, double d1, double dd, double l1, double dl,
                double base) {
    const __m128d vd1 = _mm_set1_pd(d1), vdd = _mm_set1_pd(dd);
    const __m128d vl1 = _mm_set1_pd(l1), vdl = _mm_set1_pd(dl), v15 = _mm_set1_pd(15), vbase = _mm_set1_pd(base);
    const double* fraction = span_fractions(n);
    int k = 0;
    for (; k + 1 <= n; k += 2) {
        const __m128d f = _mm_loadu_pd(fraction + k);
        const __m128d z = _mm_add_pd(vd1, _mm_mul_pd(f, vdd));
        int64_t pair;
        std::memcpy(&pair, zb + k, sizeof pair);
        const __m128 old = _mm_castsi128_ps(_mm_cvtsi64_si128(pair));
        const __m128d nearer = _mm_cmplt_pd(z, _mm_cvtps_pd(old));
        const __m128 mask = _mm_shuffle_ps(_mm_castpd_ps(nearer), _mm_castpd_ps(nearer), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 depth = _mm_or_ps(_mm_and_ps(mask, _mm_cvtpd_ps(z)), _mm_andnot_ps(mask, old));
        pair = _mm_cvtsi128_si64(_mm_castps_si128(depth));
        std::memcpy(zb + k, &pair, sizeof pair);

        const __m128d light = _mm_add_pd(vl1, _mm_mul_pd(f, vdl));
        const __m128i value = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(light, v15), vbase));
        const int hit = _mm_movemask_pd(nearer);
        const auto p0 = static_cast<uint8_t>(_mm_cvtsi128_si32(value));
        const auto p1 = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(value, 1)));
        const auto m0 = static_cast<uint8_t>(-(hit & 1)), m1 = static_cast<uint8_t>(-((hit >> 1) & 1));
        px[k] = static_cast<uint8_t>((p0 & m0) | (px[k] & ~m0));
        px[k + 1] = static_cast<uint8_t>((p1 & m1) | (px[k + 1] & ~m1));
    }
    if (k == n) {
        const double f = fraction[k];
        const double z = d1 + f * dd;
        if (z < zb[k]) {
            zb[k] = static_cast<float>(z);
            px[k] = static_cast<uint8_t>(static_cast<int>((l1 + f * dl) * 15 + base));
        }
    }
}

void fill_span(uint8_t* row, const Crossing& a, const Crossing& b, uint8_t color) {
    int c1 = a.column, c2 = b.column;
    if (c1 < 0) c1 = 0;
    if (c2 > COLUMNS - 1) c2 = COLUMNS - 1;
    if (c1 >= c2) return;
    const double d1 = a.depth, dd = static_cast<double>(b.depth) - d1;
    const double l1 = a.light, dl = static_cast<double>(b.light) - l1;
    const double width = c2 - c1;
    const double base = color;
    dirty_first = std::min(dirty_first, c1);
    dirty_last = std::max(dirty_last, c2);
    if (plain_light(a.light) && plain_light(b.light)) {
        fill_plain(zbuff + c1, row + c1, c2 - c1, d1, dd, l1, dl, base);
        return;
    }
    for (int x = c1; x <= c2; ++x) {
        const double f = (x - c1) / width;
        const double z = d1 + f * dd;
        if (z < zbuff[x]) {
            zbuff[x] = static_cast<float>(z);
            const double light = l1 + f * dl;
            row[x] = static_cast<uint8_t>(trunc_i16(light * 15 + base));
        }
    }
}

void fill_face_row(uint8_t* row, double yc, const FrameFace& ff) {
    const Corner* c = &corners[ff.first_corner];
    int found = 0;
    for (int k = 0; k < ff.corner_count; ++k) {
        const Corner& p = c[k];
        const Corner& v = c[k + 1 == ff.corner_count ? 0 : k + 1];
        const double py = p.sy, vy = v.sy;
        if ((yc - vy) * (yc - py) < 0) {
            const double t = (yc - py) / (vy - py);
            Crossing& x = crossings[found++];
            x.column = column_of(p.sx + t * (static_cast<double>(v.sx) - p.sx) + 0.5);
            x.depth = static_cast<float>(p.depth + t * (static_cast<double>(v.depth) - p.depth));
            x.light = static_cast<float>(p.shade + t * (static_cast<double>(v.shade) - p.shade));
        }
    }
    if (found < 2) return;
    // A face twisted out of its plane can meet a row more than twice: order
    // the crossings by column and fill them pairwise.
    for (int i = 1; i < found; ++i) {
        Crossing key = crossings[i];
        int j = i;
        for (; j > 0 && crossings[j - 1].column > key.column; --j) crossings[j] = crossings[j - 1];
        crossings[j] = key;
    }
    for (int i = 0; i + 1 < found; i += 2) fill_span(row, crossings[i], crossings[i + 1], ff.color);
}

}  // namespace

void set_face_max_value() {
    for (Face* f = FirstFc; f != nullptr; f = f->next) {
        float lo = 0, hi = 0;
        bool any = false;
        const FaceCorner* c = f->corners;
        if (c != nullptr) do {
            if (c->vertex != nullptr) {
                const float y = c->vertex->screen_y;
                if (!any) lo = hi = y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
                any = true;
            }
            c = c->next;
        } while (c != nullptr && c != f->corners);
        f->y_min = trunc_i16(lo);
        f->y_max = trunc_i16(hi);
    }
}

void draw_face() {
    if (scrn1 == nullptr) return;
    gather_faces();
    active.clear();
    size_t next_start = 0;
    dirty_first = 0;
    dirty_last = COLUMNS - 1;
    for (int r = 0; r < ROWS; ++r) {
        // Every entry is 1.0e30 again at the start of each row.
        if (dirty_first <= dirty_last) std::fill(zbuff + dirty_first, zbuff + dirty_last + 1, FAR_DEPTH);
        dirty_first = COLUMNS;
        dirty_last = -1;

        std::erase_if(active, [r](int i) { return faces[i].last_row < r; });
        size_t begin = next_start;
        while (next_start < by_first_row.size() && faces[by_first_row[next_start]].first_row == r) ++next_start;
        if (next_start != begin) {
            merged.clear();
            std::merge(active.begin(), active.end(), by_first_row.begin() + begin, by_first_row.begin() + next_start,
                       std::back_inserter(merged));
            active.swap(merged);
        }

        uint8_t* row = scrn1 + r * COLUMNS;
        const double yc = r + 0.5;
        for (int i : active) fill_face_row(row, yc, faces[i]);
    }
}

// Collision test of the motion library.

void get_max_value(short first, short last, float* box) {
    const Vertex* v = vertex_slot(first);
    if (v == nullptr) {
        // No vertex: an empty box, which overlaps nothing.
        std::fill(box, box + 6, 0.0f);
        return;
    }
    box[0] = box[1] = v->x;
    box[2] = box[3] = v->y;
    box[4] = box[5] = v->z;
    const Vertex* stop = vertex_slot(last + 1);
    for (v = v->next; v != nullptr && v != stop; v = v->next) {
        const float p[3] = {v->x, v->y, v->z};
        for (int a = 0; a < 3; ++a) {
            if (p[a] > box[2 * a]) box[2 * a] = p[a];
            else if (p[a] < box[2 * a + 1]) box[2 * a + 1] = p[a];
        }
    }
}

int get_crush_check(const float* a, const float* b) {
    for (int axis = 0; axis < 3; ++axis) {
        const float high = std::min(a[2 * axis], b[2 * axis]);
        const float low = std::max(a[2 * axis + 1], b[2 * axis + 1]);
        if (!(low < high)) return 0;
    }
    return 1;
}

// The editor builds only one body; with the other one missing there is
// nothing to hit, and its vertices are not read.
int hit_check(short first, short last) {
    if (distance > 80) return 0;
    if (!other_body_present()) return 0;
    const int base = other_body_base();
    float limb[6];
    get_max_value(first, last, limb);
    struct Part { int first, last, code; };
    constexpr Part parts[] = {{0, 19, 1}, {20, 37, 2}, {38, 141, 4}, {142, 245, 8}, {246, 287, 16}, {288, 329, 32}};
    for (const Part& p : parts) {
        float box[6];
        get_max_value(static_cast<short>(base + p.first), static_cast<short>(base + p.last), box);
        if (get_crush_check(limb, box)) return p.code;
    }
    return 0;
}
