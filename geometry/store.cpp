// Records come from fixed pools sized for two bodies, so an address handed out
// once (to a corner ring or to v_address) stays valid for the whole run.
#include "geometry/store.h"

#include "display/320x200.h"

Vertex* FirstVx = nullptr;
Face* FirstFc = nullptr;
Vertex* v_address[V_ADDRESS_SLOTS] = {};
int16_t PP = 0;

namespace {

constexpr int VERTEX_POOL = 2 * BODY_VERTICES;
constexpr int FACE_POOL = 2 * BODY_FACES;
constexpr int CORNER_POOL = 2 * 1136;

Vertex vertex_pool[VERTEX_POOL];
Face face_pool[FACE_POOL];
FaceCorner corner_pool[CORNER_POOL];
int vertices_used = 0;
int faces_used = 0;
int corners_used = 0;

FaceCorner* new_corner() {
    if (corners_used >= CORNER_POOL) output_message("Pvl memory error");
    FaceCorner* c = &corner_pool[corners_used++];
    *c = FaceCorner{};
    return c;
}

}  // namespace

void new_vertex(float x, float y, float z) {
    if (vertices_used >= VERTEX_POOL) output_message("Not enough Memory");
    Vertex* v = &vertex_pool[vertices_used++];
    *v = Vertex{};
    if (FirstVx == nullptr) {
        FirstVx = v;
    } else {
        Vertex* last = FirstVx;
        while (last->next != nullptr) last = last->next;
        last->next = v;
    }
    v->next = nullptr;
    v->x = x;
    v->y = y;
    v->z = z;
}

void set_vertex_address() {
    int16_t count = 0;
    // The table holds one slot more than two bodies; a longer list is cut there
    // rather than written past the table.
    for (Vertex* v = FirstVx; v != nullptr && count < V_ADDRESS_SLOTS - 1; v = v->next) v_address[count++] = v;
    v_address[count] = nullptr;
}

void new_face(const uint16_t* indices, short count) {
    if (faces_used >= FACE_POOL) output_message("Not Enough  Memory");
    Face* f = &face_pool[faces_used++];
    *f = Face{};
    if (FirstFc == nullptr) {
        FirstFc = f;
    } else {
        Face* last = FirstFc;
        while (last->next != nullptr) last = last->next;
        last->next = f;
    }
    f->next = nullptr;

    FaceCorner* first = new_corner();
    f->corners = first;
    first->vertex = vertex_slot(indices[0]);
    FaceCorner* prev = first;
    for (short i = 1; i < count; ++i) {
        FaceCorner* c = new_corner();
        prev->next = c;
        c->vertex = vertex_slot(indices[i]);
        prev = c;
    }
    prev->next = first;
}

void reset_store() {
    FirstVx = nullptr;
    FirstFc = nullptr;
    for (Vertex*& slot : v_address) slot = nullptr;
    vertices_used = faces_used = corners_used = 0;
}
