// Orbit camera looking at the origin, perspective divide by the depth, and a
// per-vertex light taken from the vertex position itself (the body has no
// normals). Everything is computed in double from the float fields and
// rounded where it is stored, so frames reproduce to the pixel.
#include "geometry/projection.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

void set_zoom() {
    if (still_projected()) {
        set_face_max_value();
        return;
    }
    const double drho = rho, dst = st, dct = ct, dsp = sp, dcp = cp, dzoom = zoom;
    const double l_x = lx, l_y = ly, l_z = lz;
    projected.clear();
    for (Vertex* v = FirstVx; v != nullptr; v = v->next) {
        const double x = v->x, y = v->y, z = v->z;
        const float depth = static_cast<float>(-dsp * dct * x - dst * dsp * y - dcp * z + drho);
        const double d = depth;
        const float xe = static_cast<float>((-dst * x + dct * y) / d);
        const float ye = static_cast<float>((-dcp * dct * x - dcp * dst * y + dsp * z) / d);
        const int a = trunc_i16((100.0 * xe) * dzoom);
        const int b = trunc_i16((80.0 * ye) * dzoom);
        v->screen_x = static_cast<float>(static_cast<int64_t>(tx) + a);
        v->screen_y = static_cast<float>(static_cast<int64_t>(ty) - b);
        v->depth = depth;
        v->shade = vertex_shade(x, y, z, l_x, l_y, l_z);
        projected.push_back(fields_of(*v));
    }
    projected_camera = current_camera();
    projected_any = true;
    set_face_max_value();
}
