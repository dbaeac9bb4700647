// Records come from fixed pools sized for two bodies, so an address handed out
// once (to a corner ring or to v_address) stays valid for the whole run.
#include "geometry/store.h"

#include <cstring>
#include <vector>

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

struct KeptLists {
    bool valid = false;
    const Face* first = nullptr;
    int vertices = 0, faces = 0, corners = 0;
    std::vector<unsigned char> bytes;
};
KeptLists kept;

// Whether p is one of the first `used` records of the pool.
template <class T>
bool in_pool(const T* p, const T* pool, int used) {
    const auto at = reinterpret_cast<std::uintptr_t>(p), start = reinterpret_cast<std::uintptr_t>(pool);
    return at >= start && at - start < sizeof(T) * static_cast<size_t>(used) && (at - start) % sizeof(T) == 0;
}

struct Region {
    const void* start;
    size_t size;
};
// The vertices first: they are what changes most often, so a changed frame is told soonest.
template <class Fn>
void each_region(Fn fn) {
    fn(Region{vertex_pool, sizeof(Vertex) * static_cast<size_t>(vertices_used)});
    fn(Region{face_pool, sizeof(Face) * static_cast<size_t>(faces_used)});
    fn(Region{corner_pool, sizeof(FaceCorner) * static_cast<size_t>(corners_used)});
}

// Every record the face list reaches lies in the pools' used parts, and every
// walk of it ends (a walk that would not end is refused, not followed).
bool lists_within_pools() {
    int faces_seen = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        if (!in_pool(f, face_pool, faces_used) || ++faces_seen > faces_used) return false;
        const FaceCorner* c = f->corners;
        int corners_seen = 0;
        if (c != nullptr) do {
                if (!in_pool(c, corner_pool, corners_used) || ++corners_seen > corners_used) return false;
                if (c->vertex != nullptr && !in_pool<Vertex>(c->vertex, vertex_pool, vertices_used)) return false;
                c = c->next;
            } while (c != nullptr && c != f->corners);
    }
    return true;
}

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

bool keep_face_lists() {
    kept.valid = false;
    if (!lists_within_pools()) return false;
    kept.first = FirstFc;
    kept.vertices = vertices_used;
    kept.faces = faces_used;
    kept.corners = corners_used;
    kept.bytes.clear();
    each_region([](Region r) {
        const auto* b = static_cast<const unsigned char*>(r.start);
        kept.bytes.insert(kept.bytes.end(), b, b + r.size);
    });
    kept.valid = true;
    return true;
}

bool face_lists_as_kept() {
    if (!kept.valid || kept.first != FirstFc || kept.vertices != vertices_used || kept.faces != faces_used ||
        kept.corners != corners_used)
        return false;
    const unsigned char* at = kept.bytes.data();
    bool same = true;
    each_region([&](Region r) {
        same = same && std::memcmp(at, r.start, r.size) == 0;
        at += r.size;
    });
    return same;
}

void forget_kept_face_lists() { kept.valid = false; }

void reset_store() {
    forget_kept_face_lists();
    FirstVx = nullptr;
    FirstFc = nullptr;
    for (Vertex*& slot : v_address) slot = nullptr;
    vertices_used = faces_used = corners_used = 0;
}
