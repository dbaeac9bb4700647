// Orbit camera looking at the origin, perspective divide by the depth, and a
// per-vertex light taken from the vertex position itself (the body has no
// normals). Everything is computed in double from the float fields and
// rounded where it is stored, so frames reproduce to the pixel.
#include "geometry/projection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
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

Camera current_camera() { return {rho, st, ct, sp, cp, zoom, lx, ly, lz, tx, ty}; }

// The vertex list as last walked, so that a frame can check it link by link
// (every link read at once) instead of chasing it. The vertices kept can be
// read whatever the list became since: every vertex lives in the store's
// pool, whose addresses hold for the whole run.
std::vector<Vertex*> vertices;
// Each vertex as the last projection left it. Compared are its link to the
// next vertex, its position and its stored results: the first 36 bytes.
std::vector<Vertex> projected;
constexpr size_t COMPARED = offsetof(Vertex, shade) + sizeof(float);
static_assert(offsetof(Vertex, shade) == offsetof(Vertex, x) + 6 * sizeof(float), "the seven fields lie together");
static_assert(COMPARED == 36 && sizeof(Vertex) >= COMPARED, "a link and seven floats");

bool projected_any = false;
Camera projected_camera;

bool same_compared_bytes(const Vertex& a, const Vertex& b) {
#if defined(__SSE2__)
    const auto* p = reinterpret_cast<const char*>(&a);
    const auto* q = reinterpret_cast<const char*>(&b);
    auto equal = [&](int at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at)));
    };
    // Bytes 0..15, 16..31 and 20..35.
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(equal(0), equal(16)), equal(20))) == 0xFFFF;
#else
    return std::memcmp(&a, &b, COMPARED) == 0;
#endif
}

#if defined(__x86_64__)
// Bytes 4..35 in one compare, the link's first half (0..7) in another.
__attribute__((target("avx2"))) bool all_compared_bytes_same_avx2() {
    __m256i same = _mm256_set1_epi8(-1);
    uint64_t moved = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto* p = reinterpret_cast<const char*>(vertices[i]);
        const auto* q = reinterpret_cast<const char*>(&projected[i]);
        same = _mm256_and_si256(same, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4)),
                                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 4))));
        uint64_t a, b;
        std::memcpy(&a, p, sizeof a);
        std::memcpy(&b, q, sizeof b);
        moved |= a ^ b;
    }
    return moved == 0 && _mm256_movemask_epi8(same) == -1;
}
#endif

// True when walking the list from FirstVx meets exactly the vertices of the
// last walk, in order. Every link is read from its vertex and compared with
// the next one kept, so no read waits for the one before.
bool still_listed() {
    const size_t n = vertices.size();
    if (n == 0) return FirstVx == nullptr;
    bool same = FirstVx == vertices[0];
    for (size_t i = 0; i + 1 < n; ++i) same &= vertices[i]->next == vertices[i + 1];
    return same & (vertices[n - 1]->next == nullptr);
}

// True when the camera is the last projection's and the list, vertex by
// vertex, still holds the same links, positions and the very results that
// projection stored, bit for bit: projecting again would store the same bits.
// (Each kept copy's link is the next vertex of that walk, so comparing the
// links walks the list.)
bool still_projected() {
    const Camera now = current_camera();
    if (!projected_any || std::memcmp(&now, &projected_camera, sizeof now) != 0) return false;
    if (FirstVx != (vertices.empty() ? nullptr : vertices[0])) return false;
#if defined(__x86_64__)
    if (filler_path() == FillerPath::avx2) return all_compared_bytes_same_avx2();
#endif
    bool same = true;
    for (size_t i = 0; i < vertices.size(); ++i) same &= same_compared_bytes(*vertices[i], projected[i]);
    return same;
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

void set_zoom() {
    if (still_projected()) {
        set_face_max_value();
        return;
    }
    if (!still_listed()) {
        vertices.clear();
        for (Vertex* v = FirstVx; v != nullptr; v = v->next) vertices.push_back(v);
    }
    const View c{rho, st, ct, sp, cp, zoom, lx, ly, lz, tx, ty};
    size_t i = 0;
#if defined(__x86_64__)
    // Eight at a time where the filler runs its four-lane path (the tests switch both together).
    if (filler_path() == FillerPath::avx2)
        for (; i + 8 <= vertices.size(); i += 8) project_eight(vertices.data() + i, c);
#endif
    for (; i < vertices.size(); ++i) project(*vertices[i], c);
    projected.resize(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) projected[k] = *vertices[k];
    projected_camera = current_camera();
    projected_any = true;
    set_face_max_value();
}
