// Every pass reads the old single-precision coordinates, computes in double
// and stores single precision once, so that a pose comes out the same on every
// run and every machine.
#include "geometry/transform.h"

#include <cmath>

#include "geometry/store.h"

namespace {

// Calls fn on every vertex of the inclusive index range. An end outside the
// table walks to the end of the list instead of reading past the table.
template <class Fn>
void for_range(short first_vertex, short last_vertex, Fn fn) {
    Vertex* stop = vertex_slot(last_vertex + 1);
    for (Vertex* v = vertex_slot(first_vertex); v != nullptr && v != stop; v = v->next) fn(*v);
}

}  // namespace

void translation(short first_vertex, short last_vertex, float dx, float dy, float dz) {
    for_range(first_vertex, last_vertex, [=](Vertex& v) {
        v.x = static_cast<float>(static_cast<double>(v.x) + dx);
        v.y = static_cast<float>(static_cast<double>(v.y) + dy);
        v.z = static_cast<float>(static_cast<double>(v.z) + dz);
    });
}

void scaling(short first_vertex, short last_vertex, float kx, float ky, float kz) {
    for_range(first_vertex, last_vertex, [=](Vertex& v) {
        v.x = static_cast<float>(static_cast<double>(v.x) * kx);
        v.y = static_cast<float>(static_cast<double>(v.y) * ky);
        v.z = static_cast<float>(static_cast<double>(v.z) * kz);
    });
}

void rotation_x(short first_vertex, short last_vertex, float angle) {
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    for_range(first_vertex, last_vertex, [=](Vertex& v) {
        const double y = v.y, z = v.z;
        v.y = static_cast<float>(c * y - s * z);
        v.z = static_cast<float>(s * y + c * z);
    });
}

void rotation_y(short first_vertex, short last_vertex, float angle) {
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    for_range(first_vertex, last_vertex, [=](Vertex& v) {
        const double z = v.z, x = v.x;
        v.z = static_cast<float>(c * z - s * x);
        v.x = static_cast<float>(s * z + c * x);
    });
}

void rotation_z(short first_vertex, short last_vertex, float angle) {
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    for_range(first_vertex, last_vertex, [=](Vertex& v) {
        const double x = v.x, y = v.y;
        v.x = static_cast<float>(c * x - s * y);
        v.y = static_cast<float>(s * x + c * y);
    });
}

// The axis is brought onto z by a turn about x and one about y, the range is
// turned about z, and both turns are undone. A direction pointing downwards is
// not brought onto z by the first two turns, so the turn there is about the
// axis with its height part reversed; joints and stored motions rely on that.
void general_rotation(short first_vertex, short last_vertex, short axis_from, short axis_to, float angle) {
    const Vertex* pa = vertex_slot(axis_from);
    const Vertex* pb = vertex_slot(axis_to);
    if (pa == nullptr || pb == nullptr) return;
    const float ax = pa->x, ay = pa->y, az = pa->z;
    const float dx = pb->x - ax, dy = pb->y - ay, dz = pb->z - az;
    const double ddx = dx, ddy = dy, ddz = dz;
    const float l = static_cast<float>(std::sqrt(ddy * ddy + ddz * ddz));
    const float r = static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz));
    // r >= |dx| and l >= |dy| after rounding, so asin never sees more than 1.
    const float phi = r == 0 ? 0.0f : static_cast<float>(std::asin(ddx / r));
    const float theta = l == 0 ? 0.0f : static_cast<float>(std::asin(ddy / l));

    translation(first_vertex, last_vertex, -ax, -ay, -az);
    rotation_x(first_vertex, last_vertex, theta);
    rotation_y(first_vertex, last_vertex, -phi);
    rotation_z(first_vertex, last_vertex, angle);
    rotation_y(first_vertex, last_vertex, phi);
    rotation_x(first_vertex, last_vertex, -theta);
    translation(first_vertex, last_vertex, ax, ay, az);
}

void gz_rotation(short first_vertex, short last_vertex, short pivot, float angle) {
    const Vertex* p = vertex_slot(pivot);
    if (p == nullptr) return;
    const float px = p->x, py = p->y, pz = p->z;
    translation(first_vertex, last_vertex, -px, -py, -pz);
    rotation_z(first_vertex, last_vertex, angle);
    translation(first_vertex, last_vertex, px, py, pz);
}
