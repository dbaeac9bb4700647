#include "body/balance.h"

#include <algorithm>
#include <cmath>

#include "geometry/store.h"

namespace {

// A block of the mesh by its faces (in build order) and the density of the
// body segment it stands for, in g/cm3, from W. T. Dempster, "Space
// requirements of the seated operator" (WADC TR 55-159, 1955), as tabulated
// in D. A. Winter, "Biomechanics and Motor Control of Human Movement" (4th
// ed., 2009), table 4.1: head 1.11, trunk 1.03, upper arm 1.07, forearm 1.13,
// hand 1.16 (its fingers too), thigh 1.05, leg 1.09, foot 1.10.
struct Block {
    int first_face, faces;
    double density;
};

constexpr Block HEAD{0, 18, 1.11}, TORSO{18, 10, 1.03}, PELVIS{28, 8, 1.03};
constexpr int ARM_FACES = 92, LEG_FACES = 34, FINGER_FACES = 12;

constexpr std::array<Block, 25> blocks() {
    std::array<Block, 25> out{};
    int n = 0;
    out[n++] = HEAD, out[n++] = TORSO, out[n++] = PELVIS;
    for (int side = 0; side < 2; ++side) {
        const int arm = 36 + side * ARM_FACES;
        out[n++] = {arm, 14, 1.07};
        out[n++] = {arm + 14, 9, 1.13};
        out[n++] = {arm + 23, 9, 1.16};
        for (int f = 0; f < 5; ++f) out[n++] = {arm + 32 + f * FINGER_FACES, FINGER_FACES, 1.16};
    }
    for (int side = 0; side < 2; ++side) {
        const int leg = 220 + side * LEG_FACES;
        out[n++] = {leg, 14, 1.05};
        out[n++] = {leg + 14, 10, 1.09};
        out[n++] = {leg + 24, 10, 1.10};
    }
    return out;
}
inline constexpr std::array<Block, 25> mesh_blocks = blocks();
static_assert(mesh_blocks[24].first_face + mesh_blocks[24].faces == BODY_FACES);

struct P3 {
    double x, y, z;
};
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 of(const Vertex* v) { return {v->x, v->y, v->z}; }
double triple(P3 a, P3 b, P3 c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

struct P2 {
    double x, y;
};
double turn(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain: the outline anticlockwise, without points on its edges.
std::vector<P2> hull(std::vector<P2> p) {
    std::sort(p.begin(), p.end(), [](P2 a, P2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<P2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

double to_segment(P2 q, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

double margin(const std::vector<P2>& outline, P2 q) {
    if (outline.empty()) return -INFINITY;
    if (outline.size() == 1) return -std::hypot(q.x - outline[0].x, q.y - outline[0].y);
    double nearest = INFINITY;
    bool inside = outline.size() >= 3;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P2 a = outline[i], b = outline[(i + 1) % outline.size()];
        nearest = std::min(nearest, to_segment(q, a, b));
        if (turn(a, b, q) < 0) inside = false;
    }
    return inside ? nearest : -nearest;
}

}  // namespace

Balance balance_now() {
    Balance b{{0, 0, 0}, 0, {}, 0};
    // The acting body's faces: the first body's, in build order.
    std::array<const Face*, BODY_FACES> faces{};
    int count = 0;
    for (const Face* f = FirstFc; f != nullptr && count < BODY_FACES; f = f->next) faces[count++] = f;
    double mass = 0, mx = 0, my = 0, mz = 0;
    for (const Block& block : mesh_blocks) {
        if (block.first_face + block.faces > count) break;
        // The block's middle, from which every face is a fan of solid pieces;
        // taken unsigned, as the faces are wound either way.
        P3 middle{0, 0, 0};
        int corners = 0;
        for (int k = 0; k < block.faces; ++k) {
            const FaceCorner* first = faces[block.first_face + k]->corners;
            const FaceCorner* c = first;
            do {
                middle = {middle.x + c->vertex->x, middle.y + c->vertex->y, middle.z + c->vertex->z};
                ++corners;
                c = c->next;
            } while (c != nullptr && c != first);
        }
        if (corners == 0) continue;
        middle = {middle.x / corners, middle.y / corners, middle.z / corners};
        for (int k = 0; k < block.faces; ++k) {
            // A face's corners form a ring.
            const FaceCorner* c0 = faces[block.first_face + k]->corners;
            for (const FaceCorner* c = c0->next; c != nullptr && c->next != nullptr && c->next != c0; c = c->next) {
                const P3 a = of(c0->vertex), p = of(c->vertex), q = of(c->next->vertex);
                const double v = std::fabs(triple(a - middle, p - middle, q - middle)) / 6 * block.density;
                mass += v;
                mx += v * (middle.x + a.x + p.x + q.x) / 4;
                my += v * (middle.y + a.y + p.y + q.y) / 4;
                mz += v * (middle.z + a.z + p.z + q.z) / 4;
            }
        }
    }
    if (mass > 0)
        b.centre = {static_cast<float>(mx / mass), static_cast<float>(my / mass), static_cast<float>(mz / mass)};

    b.ground = INFINITY;
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i)) b.ground = std::min(b.ground, v->z);
    std::vector<P2> contacts;
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i); v != nullptr && v->z <= b.ground + CONTACT_HEIGHT)
            contacts.push_back({v->x, v->y});
    const std::vector<P2> outline = hull(contacts);
    for (const P2& p : outline) b.support.push_back({static_cast<float>(p.x), static_cast<float>(p.y), b.ground});
    b.margin = margin(outline, {b.centre.x, b.centre.y});
    return b;
}
