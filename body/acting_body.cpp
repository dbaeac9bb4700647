/*
 * Copies positions between the store's slots from PP on and a zero-based array.
 */
#include "body/acting_body.h"

#include "geometry/store.h"

BodyPositions acting_body() {
    // Zeroed first, as a null slot leaves its point untouched.
    BodyPositions pose{};
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i)) pose[i] = {v->x, v->y, v->z};
    return pose;
}

void set_acting_body(const BodyPositions& pose) {
    // Points whose slot is null are dropped.
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (Vertex* v = vertex_slot(PP + i)) v->x = pose[i].x, v->y = pose[i].y, v->z = pose[i].z;
}
