// Small scenes for the geometry tests, built straight through the store.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "geometry/projection.h"
#include "geometry/store.h"

// n vertices at distinct positions, with the address table filled.
inline void build_vertices(int n) {
    reset_store();
    for (int i = 0; i < n; ++i) new_vertex(i * 0.5f, -i * 0.25f, i * 1.0f);
    set_vertex_address();
}

inline void add_face(std::initializer_list<uint16_t> indices) {
    std::vector<uint16_t> v(indices);
    new_face(v.data(), static_cast<short>(v.size()));
}

inline int count_faces() {
    int n = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) ++n;
    return n;
}

inline Face* face_at(int number) {
    Face* f = FirstFc;
    while (number-- > 0 && f != nullptr) f = f->next;
    return f;
}

inline std::vector<Vertex*> ring_of(const Face* f) {
    std::vector<Vertex*> out;
    const FaceCorner* c = f->corners;
    do {
        out.push_back(c->vertex);
        c = c->next;
    } while (c != f->corners && out.size() < 64);
    return out;
}

// output_message prints to standard output; death tests match standard error.
inline void stdout_to_stderr() {
    std::fflush(stdout);
    dup2(2, 1);
}

// A camera as the view keys and the centre keys leave it: angles in degrees,
// the zoom, and the screen column and row of the origin.
struct CameraView {
    float azimuth, polar, zoom;
    int32_t x, y;
};

inline void set_camera_view(const CameraView& v) {
    set_start_camera();
    view_angle_values(v.azimuth, st, ct);
    view_angle_values(v.polar, sp, cp);
    zoom = v.zoom;
    tx = v.x;
    ty = v.y;
}
