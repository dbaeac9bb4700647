// The body's parts as the frame shows them: which part a pixel shows, where
// a part's outline runs, and which joints bend a part.
#include "editor/parts_on_screen.h"

#include <algorithm>
#include <utility>

#include "body/joints.h"
#include "body/skeleton.h"
#include "geometry/body_layout.h"
#include "geometry/pick.h"
#include "geometry/store.h"

namespace {

// The body's vertices by address, with their parts, for looking up corners.
struct VertexParts {
    std::vector<std::pair<const Vertex*, int>> sorted;
    VertexParts() {
        for (int i = 0; i < BODY_VERTICES; ++i)
            if (const Vertex* v = vertex_slot(PP + i)) sorted.push_back({v, part_of_vertex(i)});
        std::sort(sorted.begin(), sorted.end());
    }
    int operator()(const Vertex* v) const {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<const Vertex*, int>{v, -1});
        return it != sorted.end() && it->first == v ? it->second : -1;
    }
};

// The part a face belongs to: that of most of its corners.
int part_of_face(const Face* f, const VertexParts& parts) {
    int votes[PART_COUNT] = {};
    const FaceCorner* k = f->corners;
    do {
        if (int p = parts(k->vertex); p >= 0) ++votes[p];
        k = k->next;
    } while (k != f->corners);
    const int* most = std::max_element(votes, votes + PART_COUNT);
    return *most > 0 ? static_cast<int>(most - votes) : -1;
}

// The part's outline as the frame shows it now: the edges of its faces where
// the part turns from facing the eye to facing away, and where it meets
// other parts.
std::vector<FrameSegment> outline_of(int part) {
    std::vector<FrameSegment> out;
    if (part < 0) return out;
    struct Edge {
        const Vertex *a, *b;
        int faces = 0, sign_sum = 0;
    };
    std::vector<Edge> edges;
    const VertexParts parts;
    for (const Face* f = FirstFc; f; f = f->next) {
        if (f->corners == nullptr || part_of_face(f, parts) != part) continue;
        double area = 0;
        const FaceCorner* k = f->corners;
        do {
            area += double(k->vertex->screen_x) * k->next->vertex->screen_y -
                    double(k->next->vertex->screen_x) * k->vertex->screen_y;
            k = k->next;
        } while (k != f->corners);
        const int sign = area > 0 ? 1 : -1;
        k = f->corners;
        do {
            const Vertex *a = k->vertex, *b = k->next->vertex;
            if (b < a) std::swap(a, b);
            auto it = std::find_if(edges.begin(), edges.end(), [&](const Edge& e) { return e.a == a && e.b == b; });
            if (it == edges.end()) {
                edges.push_back({a, b});
                it = edges.end() - 1;
            }
            ++it->faces;
            it->sign_sum += sign;
            k = k->next;
        } while (k != f->corners);
    }
    for (const Edge& e : edges)
        if (e.faces == 1 || (e.faces == 2 && e.sign_sum == 0))
            out.push_back({e.a->screen_x, e.a->screen_y, e.b->screen_x, e.b->screen_y});
    return out;
}

}  // namespace

std::vector<FrameSegment> part_outline(int part) { return outline_of(part); }

int part_at(int x, int y) {
    const Face* f = face_at(x, y);
    return f ? part_of_face(f, VertexParts{}) : -1;
}

std::vector<int> joints_of_part(int part) {
    std::vector<int> joints;
    if (part < 0 || part >= PART_COUNT) return joints;
    for (int j = 0; j < JOINT_COUNT; ++j)
        for (const JointRow& row : rows_of(j))
            if (own_row(row, part)) {
                joints.push_back(j);
                break;
            }
    return joints;
}
