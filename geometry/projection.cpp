// Orbit camera looking at the origin, perspective divide by the depth, and a
// per-vertex light taken from the vertex position itself (the body has no
// normals). Everything is computed in double from the float fields and
// rounded where it is stored, so frames reproduce to the pixel.
#include "geometry/projection.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/fill_lanes.h"
#include "geometry/store.h"

// Start view: azimuth 0, polar angle 90 degrees; start-up stores the same.
float rho = 2000.0f;
float st = 0.0f, ct = 1.0f;
float sp = static_cast<float>(std::sin(static_cast<double>(deg_to_rad(90))));
float cp = static_cast<float>(std::cos(static_cast<double>(deg_to_rad(90))));
float zoom = 30.0f;
float lx = std::sqrt(0.5f), ly = 0.0f, lz = std::sqrt(0.5f);
int32_t tx = 90, ty = 150;

namespace {

// Light intensity 0.15 .. 1 of a vertex at (x, y, z).
float vertex_shade(double x, double y, double z, double l_x, double l_y, double l_z) {
    double h = x * l_x + y * l_y + z * l_z;
    if (h < 0) h = 0;
    const double rx = l_x - 2 * h * x, ry = l_y - 2 * h * y, rz = l_z - 2 * h * z;
    const double len = std::sqrt(rx * rx + ry * ry + rz * rz);
    // R vanishes at one single point; it gets no highlight.
    double m = len == 0 ? 0.0 : -rz / len;
    if (m < 0) m = 0;
    const double m2 = m * m, m4 = m2 * m2;
    float s = static_cast<float>(0.5 * h + 0.15 + 0.3 * (m4 * m2 * m));
    if (s > 1) s = 1;
    return s;
}

}  // namespace

void view_angle_values(float degrees, float& sine, float& cosine) {
    const double radians = static_cast<double>(deg_to_rad(degrees));
    sine = static_cast<float>(std::sin(radians));
    cosine = static_cast<float>(std::cos(radians));
}

void set_start_camera() {
    rho = 2000;
    zoom = 30;
    view_angle_values(0, st, ct);
    view_angle_values(90, sp, cp);
    lx = lz = static_cast<float>(std::sqrt(0.5));
    ly = 0;
    tx = 90;
    ty = 150;
}

namespace {

// What the last projection was made from and what it gave, so that a frame
// with nothing changed need not project again.
struct Camera {
    float rho, st, ct, sp, cp, zoom, lx, ly, lz;
    int32_t tx, ty;
};
using Projected = std::array<float, 7>;  // x, y, z, screen_x, screen_y, depth, shade
static_assert(offsetof(Vertex, shade) == offsetof(Vertex, x) + 6 * sizeof(float), "the seven fields lie together");

Camera current_camera() { return {rho, st, ct, sp, cp, zoom, lx, ly, lz, tx, ty}; }

Projected fields_of(const Vertex& v) {
    Projected p;
    std::memcpy(p.data(), &v.x, sizeof p);
    return p;
}

bool projected_any = false;
Camera projected_camera;
std::vector<Projected> projected;

// True when the camera is the last projection's and every vertex, in order,
// still holds its position and the very results that projection stored, bit
// for bit: projecting again would store the same bits.
bool still_projected() {
    const Camera now = current_camera();
    if (!projected_any || std::memcmp(&now, &projected_camera, sizeof now) != 0) return false;
    size_t i = 0;
    for (const Vertex* v = FirstVx; v != nullptr; v = v->next, ++i) {
        if (i == projected.size() || std::memcmp(&v->x, projected[i].data(), sizeof(Projected)) != 0) return false;
    }
    return i == projected.size();
}

}  // namespace

namespace {

// The camera and light as every vertex's projection reads them, in double.
struct View {
    double rho, st, ct, sp, cp, zoom, lx, ly, lz;
    int64_t tx, ty;
};

void project(Vertex& v, const View& c) {
    const double x = v.x, y = v.y, z = v.z;
    const float depth = static_cast<float>(-c.sp * c.ct * x - c.st * c.sp * y - c.cp * z + c.rho);
    const double d = depth;
    const float xe = static_cast<float>((-c.st * x + c.ct * y) / d);
    const float ye = static_cast<float>((-c.cp * c.ct * x - c.cp * c.st * y + c.sp * z) / d);
    const int a = trunc_i16((100.0 * xe) * c.zoom);
    const int b = trunc_i16((80.0 * ye) * c.zoom);
    v.screen_x = static_cast<float>(c.tx + a);
    v.screen_y = static_cast<float>(c.ty - b);
    v.depth = depth;
    v.shade = vertex_shade(x, y, z, c.lx, c.ly, c.lz);
}

#if defined(__x86_64__)
typedef double v4d __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));

// Four vertices at once: each lane does the very operations of project() and
// vertex_shade(), in their order (a scalar operand stands for four equal lanes).
__attribute__((target("avx2"))) void project_four(Vertex* const* v, const View& c) {
    const v4d x = {v[0]->x, v[1]->x, v[2]->x, v[3]->x};
    const v4d y = {v[0]->y, v[1]->y, v[2]->y, v[3]->y};
    const v4d z = {v[0]->z, v[1]->z, v[2]->z, v[3]->z};
    const v4f depth = __builtin_convertvector(-c.sp * c.ct * x - c.st * c.sp * y - c.cp * z + c.rho, v4f);
    const v4d d = __builtin_convertvector(depth, v4d);
    const v4f xe = __builtin_convertvector((-c.st * x + c.ct * y) / d, v4f);
    const v4f ye = __builtin_convertvector((-c.cp * c.ct * x - c.cp * c.st * y + c.sp * z) / d, v4f);
    const v4d a = (100.0 * __builtin_convertvector(xe, v4d)) * c.zoom;
    const v4d b = (80.0 * __builtin_convertvector(ye, v4d)) * c.zoom;

    const v4d zero = {};
    v4d h = x * c.lx + y * c.ly + z * c.lz;
    h = h < zero ? zero : h;
    const v4d rx = c.lx - 2.0 * h * x, ry = c.ly - 2.0 * h * y, rz = c.lz - 2.0 * h * z;
    const v4d squares = rx * rx + ry * ry + rz * rz;
    // The square root is correctly rounded in a lane as in std::sqrt (the sum is never below zero).
    const v4d len = (v4d)_mm256_sqrt_pd((__m256d)squares);
    v4d m = len == zero ? zero : -rz / len;
    m = m < zero ? zero : m;
    const v4d m2 = m * m, m4 = m2 * m2;
    const v4f s = __builtin_convertvector(0.5 * h + 0.15 + 0.3 * (m4 * m2 * m), v4f);
    for (int j = 0; j < 4; ++j) {
        v[j]->screen_x = static_cast<float>(c.tx + trunc_i16(a[j]));
        v[j]->screen_y = static_cast<float>(c.ty - trunc_i16(b[j]));
        v[j]->depth = depth[j];
        v[j]->shade = s[j] > 1 ? 1.0f : s[j];
    }
}
#endif

std::vector<Vertex*> vertices;

}  // namespace

void set_zoom() {
    if (still_projected()) {
        set_face_max_value();
        return;
    }
    const View c{rho, st, ct, sp, cp, zoom, lx, ly, lz, tx, ty};
    vertices.clear();
    for (Vertex* v = FirstVx; v != nullptr; v = v->next) vertices.push_back(v);
    size_t i = 0;
#if defined(__x86_64__)
    // Four at a time where the filler runs its four-lane path (the tests switch both together).
    if (filler_path() == FillerPath::avx2)
        for (; i + 4 <= vertices.size(); i += 4) project_four(vertices.data() + i, c);
#endif
    for (; i < vertices.size(); ++i) project(*vertices[i], c);
    projected.clear();
    for (const Vertex* v : vertices) projected.push_back(fields_of(*v));
    projected_camera = current_camera();
    projected_any = true;
    set_face_max_value();
}
