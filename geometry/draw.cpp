// Faces are filled as if row by row against a depth buffer one row long, in
// face-list order within each row (which decides ties). Each frame first
// copies every face's corners into a flat table; then the faces are filled one
// by one, in list order, against a depth buffer of the page's size: each edge
// gives its crossings with exactly the rows it meets, each row of the face
// sorts and pairs its crossings, and each span is filled at once. A pixel so
// meets the faces covering it in the same order as in a row-by-row fill, and
// the arithmetic per crossing and per pixel is that of a plain walk of the
// lists, so the picture is identical to the pixel. Nothing of one frame is
// used by the next: the tables below are only room, and the depth buffer is
// set back to far before draw_face returns.
#include "geometry/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/fill_lanes.h"
#include "geometry/store.h"

float zbuff[PAGE_WIDTH];
float distance = 120.0f;

namespace {

constexpr float FAR_DEPTH = 1.0e30f;

// Room that grows to the largest frame seen, so that drawing allocates only on
// the first frames; the counts say how much of it this frame uses.
struct Frame {
    std::vector<FillCorner> corners;
    std::vector<FillFace> faces;
    size_t corner_count = 0, face_count = 0;
};

Frame frame;
FillTarget target;
int dirty_first[PAGE_HEIGHT], dirty_last[PAGE_HEIGHT];
// One depth row per page row, FAR_DEPTH between frames; lanes may run a little past its end.
alignas(32) float depth[PAGE_HEIGHT * PAGE_WIDTH + LANE_SLACK];
// A row of FAR_DEPTH: copying it sets depth entries back faster than filling them.
float far_row[PAGE_WIDTH];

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
// vertex cannot be drawn and is left out.
void gather_faces() {
    // Kept in locals: the copies below could, for all the compiler knows,
    // write over the table or the face.
    FillCorner* corners = frame.corners.data();
    size_t room = frame.corners.size(), corner_count = 0, face_count = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        FillFace ff{static_cast<int>(corner_count), 0, std::max<int>(f->y_min, 0),
                    std::min<int>(f->y_max, PAGE_HEIGHT - 1), f->color};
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
}

}  // namespace

void set_face_max_value() {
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
        f->y_min = trunc_i16(lo);
        f->y_max = trunc_i16(hi);
    }
}

void draw_face() {
    if (scrn1 == nullptr) return;
    gather_faces();
    static const bool depth_ready = [] {
        std::fill(std::begin(depth), std::end(depth), FAR_DEPTH);
        std::fill(std::begin(far_row), std::end(far_row), FAR_DEPTH);
        return true;
    }();
    (void)depth_ready;
    std::fill(std::begin(dirty_first), std::end(dirty_first), PAGE_WIDTH);
    std::fill(std::begin(dirty_last), std::end(dirty_last), -1);
    target.page = scrn1;
    target.depth = depth;
    target.dirty_first = dirty_first;
    target.dirty_last = dirty_last;
    face_kernel()(frame.corners.data(), frame.faces.data(), frame.face_count, target);

    // zbuff ends as the last row's depths, as after a fill row by row.
    std::memcpy(zbuff, depth + (PAGE_HEIGHT - 1) * PAGE_WIDTH, sizeof zbuff);
    for (int r = 0; r < PAGE_HEIGHT; ++r)
        if (dirty_first[r] <= dirty_last[r])
            std::memcpy(depth + r * PAGE_WIDTH + dirty_first[r], far_row,
                        sizeof(float) * static_cast<size_t>(dirty_last[r] - dirty_first[r] + 1));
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
