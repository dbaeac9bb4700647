// The body's geometry: the vertex list, the face list with its corner rings,
// and the table from vertex index to vertex.
#pragma once
#include <cstdint>

#include "geometry/body_layout.h"

struct Vertex {
    Vertex* next;
    float x, y, z;
    float screen_x, screen_y, depth, shade;
};

struct FaceCorner;

struct Face {
    uint8_t color;
    int16_t y_max;
    int16_t y_min;
    Face* next;
    FaceCorner* corners;
};

struct FaceCorner {
    FaceCorner* next;
    Vertex* vertex;
};

// Two bodies and the null slot behind the last vertex.
constexpr int V_ADDRESS_SLOTS = 2 * BODY_VERTICES + 1;

extern Vertex* FirstVx;
extern Face* FirstFc;
extern Vertex* v_address[V_ADDRESS_SLOTS];
extern int16_t PP;

// The vertex with this index, or null for an empty slot or an index outside the table.
inline Vertex* vertex_slot(int index) { return index >= 0 && index < V_ADDRESS_SLOTS ? v_address[index] : nullptr; }

void new_vertex(float x, float y, float z);
void set_vertex_address();
void new_face(const uint16_t* indices, short count);

// Forgets every vertex and face (the records stay allocated in the pool, which
// is emptied). For tests and tools that build more than one scene in a run.
void reset_store();
