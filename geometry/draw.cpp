// Faces are filled as if row by row against a depth buffer one row long, in
// face-list order within each row (which decides ties). Each frame first
// copies every face's corners into a flat table; then the faces are filled one
// by one, in list order, against a depth buffer of the page's size: each edge
// gives its crossings with exactly the rows it meets, each row of the face
// sorts and pairs its crossings, and each span is filled at once. A pixel so
// meets the faces covering it in the same order as in a row-by-row fill, and
// the arithmetic per crossing and per pixel is that of a plain walk of the
// lists, so the picture is identical to the pixel.
//
// A frame whose faces are exactly the last fill's is filled once more, keeping
// which pixels it wrote and their values; the frames repeating it after that
// are not filled, their pixels are written again. Whether a frame repeats the
// last fill is found by walking the lists once; after that a byte compare of
// the store's records tells it, so those frames walk no list.
#include "geometry/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/320x200.h"
#include "display/masked.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/fill_lanes.h"
#include "geometry/store.h"

float zbuff[320];
float distance = 120.0f;
bool reuse_unchanged_faces = true;

namespace {

constexpr int ROWS = FILL_ROWS;
constexpr int COLUMNS = FILL_COLUMNS;
constexpr float FAR_DEPTH = 1.0e30f;
// Depths below this size can never round to FAR_DEPTH, so a written depth
// entry always differs from it: what tells the kept layer which pixels were drawn.
constexpr float KEEPABLE_DEPTH = 1.0e29f;

// The tables keep their room from frame to frame; the counts say how much of
// it this frame uses.
struct Frame {
    std::vector<FillCorner> corners;
    std::vector<FillFace> faces;
    size_t corner_count = 0, face_count = 0;
};

// The pixels the last fill wrote: per row the columns first..last it touched,
// which of them it wrote (0xFF) and with what.
struct Layer {
    bool valid = false;
    int first[ROWS], last[ROWS];
    uint8_t written[ROWS * COLUMNS], value[ROWS * COLUMNS];
    float final_depth[COLUMNS];
};

// Kept between frames so that drawing allocates only on the first frames.
Frame frame, last_frame;
bool keepable = false;  // every depth of this frame is small enough for the layer (asked of a repeat)
Layer layer;
FillTarget target;
int dirty_first[ROWS], dirty_last[ROWS];
// One depth row per page row, FAR_DEPTH between frames; lanes may run a little past its end.
alignas(32) float depth[ROWS * COLUMNS + LANE_SLACK];
// A row of FAR_DEPTH: copying it sets depth entries back faster than filling them.
float far_row[COLUMNS];

static_assert(sizeof(FillCorner) == 4 * sizeof(float) &&
                  offsetof(Vertex, shade) == offsetof(Vertex, screen_x) + 3 * sizeof(float),
              "a corner's four fields lie together in the vertex");

// Room for at least one entry more.
template <class T>
T* grown(std::vector<T>& table) {
    table.resize(std::max<size_t>(64, 2 * table.size()));
    return table.data();
}

// Copies the faces that reach the page; a face with a corner that names no
// vertex cannot be drawn and is left out. Whether every depth met is small
// enough for the layer (keepable) is found only when asked: it matters only
// for a frame that is kept.
template <bool ASKED>
void gather_faces() {
    // Kept in locals: the copies below could, for all the compiler knows,
    // write over the table or the face.
    FillCorner* corners = frame.corners.data();
    size_t room = frame.corners.size(), corner_count = 0, face_count = 0;
    bool small = true;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        FillFace ff{static_cast<int>(corner_count), 0, std::max<int>(f->y_min, 0), std::min<int>(f->y_max, ROWS - 1),
                    f->color};
        const FaceCorner* const start = f->corners;
        bool whole = start != nullptr;
        const FaceCorner* c = start;
        if (whole) do {
                const Vertex* v = c->vertex;
                if (v == nullptr) {
                    whole = false;
                    break;
                }
                const size_t at = corner_count + static_cast<size_t>(ff.corner_count);
                if (at == room) {
                    corners = grown(frame.corners);
                    room = frame.corners.size();
                }
                std::memcpy(&corners[at], &v->screen_x, sizeof(FillCorner));
                if constexpr (ASKED) small &= std::fabs(v->depth) < KEEPABLE_DEPTH;
                ++ff.corner_count;
                c = c->next;
            } while (c != nullptr && c != start);
        if (!whole || ff.first_row > ff.last_row) continue;
        if (face_count == frame.faces.size()) grown(frame.faces);
        frame.faces[face_count++] = ff;
        corner_count += static_cast<size_t>(ff.corner_count);
    }
    frame.corner_count = corner_count;
    frame.face_count = face_count;
    keepable = ASKED && small;
}

// Notes which pixels of the row were written: those whose depth entry moved
// from FAR_DEPTH, among the columns first..last its spans cover.
void keep_row(int r, const uint8_t* row, int first, int last) {
    // Whole 16-pixel blocks write back fastest; the columns added are not
    // written (their depth entries are still FAR_DEPTH).
    if (first <= last) last = std::min(first + (last - first + 16) / 16 * 16 - 1, COLUMNS - 1);
    layer.first[r] = first;
    layer.last[r] = last;
    const float* d = depth + r * COLUMNS;
    int x = first;
#if defined(__SSE2__)
    const __m128 far = _mm_set1_ps(FAR_DEPTH);
    for (; x + 15 <= last; x += 16) {
        __m128i moved[4];
        for (int q = 0; q < 4; ++q) moved[q] = _mm_castps_si128(_mm_cmpneq_ps(_mm_loadu_ps(d + x + 4 * q), far));
        const __m128i w = _mm_packs_epi16(_mm_packs_epi32(moved[0], moved[1]), _mm_packs_epi32(moved[2], moved[3]));
        const __m128i v = _mm_and_si128(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(layer.written + r * COLUMNS + x), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(layer.value + r * COLUMNS + x), v);
    }
#endif
    for (; x <= last; ++x) {
        const uint8_t w = d[x] != FAR_DEPTH ? 0xFF : 0x00;
        layer.written[r * COLUMNS + x] = w;
        layer.value[r * COLUMNS + x] = row[x] & w;
    }
}

void replay_layer(uint8_t* page) {
    for (int r = 0; r < ROWS; ++r) {
        const int at = r * COLUMNS + layer.first[r];
        if (layer.first[r] <= layer.last[r])
            write_masked(page + at, layer.value + at, layer.written + at,
                         static_cast<size_t>(layer.last[r] - layer.first[r] + 1));
    }
    std::memcpy(zbuff, layer.final_depth, sizeof zbuff);
}

// While the face lists are as kept (see keep_face_lists), gathering them gives
// last_frame, and once a walk has found it (max_values_kept) set_face_max_value
// would store what every face holds already. So the frames after a repeated
// one, cursor moves and prompts, need not walk the lists at all.
bool max_values_kept = false;

void forget_lists() {
    forget_kept_face_lists();
    max_values_kept = false;
}

}  // namespace

void set_face_max_value() {
    const bool as_kept = face_lists_as_kept();
    if (as_kept && max_values_kept) return;
    bool changed = false;
    for (Face* f = FirstFc; f != nullptr; f = f->next) {
        float lo = 0, hi = 0;
        const FaceCorner* const start = f->corners;
        const FaceCorner* c = start;
        // Up to the first corner that names a vertex; from there on, the rest.
        while (c != nullptr && c->vertex == nullptr) {
            c = c->next;
            if (c == start) c = nullptr;
        }
        if (c != nullptr) {
            lo = hi = c->vertex->screen_y;
            for (c = c->next; c != nullptr && c != start; c = c->next)
                if (c->vertex != nullptr) {
                    const float y = c->vertex->screen_y;
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
        }
        const int16_t y_min = trunc_i16(lo), y_max = trunc_i16(hi);
        changed |= f->y_min != y_min || f->y_max != y_max;
        f->y_min = y_min;
        f->y_max = y_max;
    }
    if (as_kept && !changed)
        max_values_kept = true;
    else
        forget_lists();
}

namespace {

inline bool same_corner(const Vertex& v, const FillCorner& kept) {
#if defined(__SSE2__)
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v.screen_x));
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kept));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(now, was)) == 0xFFFF;
#else
    return std::memcmp(&v.screen_x, &kept, sizeof kept) == 0;
#endif
}

// Whether gathering the faces now would give exactly last_frame, found by
// walking the lists against it without copying anything.
bool faces_as_last_filled() {
    const FillCorner* corner = last_frame.corners.data();
    const FillCorner* const corners_end = corner + last_frame.corner_count;
    const FillFace* face = last_frame.faces.data();
    const FillFace* const faces_end = face + last_frame.face_count;
    int corner_index = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        const int first_row = std::max<int>(f->y_min, 0), last_row = std::min<int>(f->y_max, ROWS - 1);
        // A face that gathering leaves out (no corners, an empty corner, no
        // row on the page) adds nothing; which of them it is does not matter.
        if (f->corners == nullptr || first_row > last_row) continue;
        if (face == faces_end || face->first_corner != corner_index || face->first_row != first_row ||
            face->last_row != last_row || face->color != f->color || face->corner_count > corners_end - corner)
            return false;
        // The ring must give exactly the face's corners of the last fill.
        const FillCorner* const ring_end = corner + face->corner_count;
        const FaceCorner* c = f->corners;
        do {
            if (corner == ring_end) return false;
            if (c->vertex == nullptr) return false;  // left out by gathering: let gathering decide
            if (!same_corner(*c->vertex, *corner)) return false;
            ++corner;
            c = c->next;
        } while (c != nullptr && c != f->corners);
        if (corner != ring_end) return false;
        corner_index += face->corner_count;
        ++face;
    }
    return face == faces_end && corner == corners_end;
}

}  // namespace

void draw_face() {
    if (scrn1 == nullptr) return;
    // The pixels are kept only when a frame repeats the last one: then the
    // frames after it (cursor moves, prompts) are likely to repeat it too.
    const bool as_kept = face_lists_as_kept();
    if (!as_kept) forget_lists();
    const bool repeated = reuse_unchanged_faces && (as_kept || faces_as_last_filled());
    // From now on the lists need not be walked while they stay as they are.
    if (repeated && !as_kept) keep_face_lists();
    if (repeated && layer.valid) {
        replay_layer(scrn1);
        return;
    }
    if (repeated)
        gather_faces<true>();
    else
        gather_faces<false>();
    const bool keep = repeated && keepable;
    layer.valid = false;

    static const bool depth_ready = [] {
        std::fill(std::begin(depth), std::end(depth), FAR_DEPTH);
        std::fill(std::begin(far_row), std::end(far_row), FAR_DEPTH);
        return true;
    }();
    (void)depth_ready;
    std::fill(std::begin(dirty_first), std::end(dirty_first), COLUMNS);
    std::fill(std::begin(dirty_last), std::end(dirty_last), -1);
    target.page = scrn1;
    target.depth = depth;
    target.dirty_first = dirty_first;
    target.dirty_last = dirty_last;
    face_kernel()(frame.corners.data(), frame.faces.data(), frame.face_count, target);

    // zbuff ends as the last row's depths, as after a fill row by row.
    std::memcpy(zbuff, depth + (ROWS - 1) * COLUMNS, sizeof zbuff);
    for (int r = 0; r < ROWS; ++r) {
        if (keep) keep_row(r, scrn1 + r * COLUMNS, dirty_first[r], dirty_last[r]);
        if (dirty_first[r] <= dirty_last[r])
            std::memcpy(depth + r * COLUMNS + dirty_first[r], far_row,
                        sizeof(float) * static_cast<size_t>(dirty_last[r] - dirty_first[r] + 1));
    }
    if (keep) {
        std::memcpy(layer.final_depth, zbuff, sizeof zbuff);
        layer.valid = true;
    }
    std::swap(frame, last_frame);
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
            if (p[a] > box[2 * a])
                box[2 * a] = p[a];
            else if (p[a] < box[2 * a + 1])
                box[2 * a + 1] = p[a];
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
    struct Part {
        int first, last, code;
    };
    constexpr Part parts[] = {{0, 19, 1}, {20, 37, 2}, {38, 141, 4}, {142, 245, 8}, {246, 287, 16}, {288, 329, 32}};
    for (const Part& p : parts) {
        float box[6];
        get_max_value(static_cast<short>(base + p.first), static_cast<short>(base + p.last), box);
        if (get_crush_check(limb, box)) return p.code;
    }
    return 0;
}
