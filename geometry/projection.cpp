// Orbit camera looking at the origin, perspective divide by the depth, and a
// per-vertex light taken from the vertex position itself (the body has no
// normals). Everything is computed in double from the float fields and
// rounded where it is stored, so frames reproduce to the pixel.
#include "geometry/projection.h"

#include <cmath>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "geometry/arith.h"
#include "geometry/draw.h"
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

// trunc_i16 in lanes: the 32-bit conversion gives INT32_MIN outside the
// 32-bit range and for NaN, whose low 16 bits are 0 as trunc_i16 gives;
// inside it truncates. The low 16 bits are then taken with their sign.
__attribute__((target("avx2"))) inline v4d low_16(v4d t) {
    const __m128i i = _mm256_cvttpd_epi32((__m256d)t);
    return (v4d)_mm256_cvtepi32_pd(_mm_srai_epi32(_mm_slli_epi32(i, 16), 16));
}

// Eight vertices at once, as two groups of four lanes side by side (each
// step done for both groups before the next, so that their long chains of
// divisions and square roots overlap): each lane does the very operations of
// project() and vertex_shade(), in their order (a scalar operand stands for
// four equal lanes).
__attribute__((target("avx2"))) void project_eight(Vertex* const* v, const View& c) {
    constexpr int G = 2;
    v4d x[G], y[G], z[G];
    for (int g = 0; g < G; ++g) {
        // Each vertex's x, y, z (and its old screen column) in a row, turned into one field per row.
        Vertex* const* w = v + 4 * g;
        __m128 p0 = _mm_loadu_ps(&w[0]->x), p1 = _mm_loadu_ps(&w[1]->x), p2 = _mm_loadu_ps(&w[2]->x),
               p3 = _mm_loadu_ps(&w[3]->x);
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
        x[g] = (v4d)_mm256_cvtps_pd(p0);
        y[g] = (v4d)_mm256_cvtps_pd(p1);
        z[g] = (v4d)_mm256_cvtps_pd(p2);
    }
    v4f depth[G], s[G];
    v4d a[G], b[G];
    for (int g = 0; g < G; ++g)
        depth[g] = __builtin_convertvector(-c.sp * c.ct * x[g] - c.st * c.sp * y[g] - c.cp * z[g] + c.rho, v4f);
    for (int g = 0; g < G; ++g) {
        const v4d d = __builtin_convertvector(depth[g], v4d);
        const v4f xe = __builtin_convertvector((-c.st * x[g] + c.ct * y[g]) / d, v4f);
        const v4f ye = __builtin_convertvector((-c.cp * c.ct * x[g] - c.cp * c.st * y[g] + c.sp * z[g]) / d, v4f);
        a[g] = (100.0 * __builtin_convertvector(xe, v4d)) * c.zoom;
        b[g] = (80.0 * __builtin_convertvector(ye, v4d)) * c.zoom;
    }
    const v4d zero = {};
    v4d h[G], rz[G], len[G];
    for (int g = 0; g < G; ++g) {
        h[g] = x[g] * c.lx + y[g] * c.ly + z[g] * c.lz;
        h[g] = h[g] < zero ? zero : h[g];
        const v4d rx = c.lx - 2.0 * h[g] * x[g], ry = c.ly - 2.0 * h[g] * y[g];
        rz[g] = c.lz - 2.0 * h[g] * z[g];
        const v4d squares = rx * rx + ry * ry + rz[g] * rz[g];
        // The square root is correctly rounded in a lane as in std::sqrt (the sum is never below zero).
        len[g] = (v4d)_mm256_sqrt_pd((__m256d)squares);
    }
    for (int g = 0; g < G; ++g) {
        v4d m = len[g] == zero ? zero : -rz[g] / len[g];
        m = m < zero ? zero : m;
        const v4d m2 = m * m, m4 = m2 * m2;
        s[g] = __builtin_convertvector(0.5 * h[g] + 0.15 + 0.3 * (m4 * m2 * m), v4f);
    }
    for (int g = 0; g < G; ++g) {
        // The centre and the column are whole numbers below 2^32 in size, so their
        // sum in double is exact and rounds to float as the integer sum would.
        __m128 sx = (__m128) __builtin_convertvector(static_cast<double>(c.tx) + low_16(a[g]), v4f);
        __m128 sy = (__m128) __builtin_convertvector(static_cast<double>(c.ty) - low_16(b[g]), v4f);
        __m128 dz = (__m128)depth[g];
        // min(1, s) is s > 1 ? 1 : s, NaN kept.
        __m128 sh = _mm_min_ps(_mm_set1_ps(1.0f), (__m128)s[g]);
        _MM_TRANSPOSE4_PS(sx, sy, dz, sh);
        Vertex* const* w = v + 4 * g;
        _mm_storeu_ps(&w[0]->screen_x, sx);
        _mm_storeu_ps(&w[1]->screen_x, sy);
        _mm_storeu_ps(&w[2]->screen_x, dz);
        _mm_storeu_ps(&w[3]->screen_x, sh);
    }
}
#endif

}  // namespace

namespace {
bool has_eight_lanes() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
}  // namespace

bool project_vertices(ProjectionLanes lanes) {
    if (lanes == ProjectionLanes::eight && !has_eight_lanes()) return false;
    const View c{rho, st, ct, sp, cp, zoom, lx, ly, lz, tx, ty};
    // Vertices wait here until eight are found; a projection changes no link.
    Vertex* waiting[8];
    int count = 0;
    for (Vertex* v = FirstVx; v != nullptr; v = v->next) {
        if (lanes == ProjectionLanes::one) {
            project(*v, c);
            continue;
        }
        waiting[count++] = v;
#if defined(__x86_64__)
        if (count == 8) {
            project_eight(waiting, c);
            count = 0;
        }
#endif
    }
    for (int i = 0; i < count; ++i) project(*waiting[i], c);
    return true;
}

void set_zoom() {
    static const ProjectionLanes widest = has_eight_lanes() ? ProjectionLanes::eight : ProjectionLanes::one;
    project_vertices(widest);
    set_face_max_value();
}
