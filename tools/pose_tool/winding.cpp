/*
 * Makes neighbouring faces agree in winding, then settles each connected block by the sign of its
 * volume. An edge map leads from a face to its neighbours, and a stack spreads the first face's
 * winding through the block. Faces are turned in place, so later steps read the corrected order.
 */
#include "tools/pose_tool/winding.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Corners 0 1 2 3 become 0 3 2 1.
void reverse(BodyFace& face) { std::reverse(face.corners.begin() + 1, face.corners.end()); }

// Six times the signed volume the faces enclose.
double volume(const std::vector<BodyFace>& faces, const std::vector<int>& which, const std::vector<Point3>& p) {
    // Each face is fanned into triangles from its first corner, each adding a signed tetrahedron
    // to the origin. The origin's position cancels out only when the block is closed.
    double sum = 0;
    for (const int f : which) {
        const std::vector<int>& c = faces[f].corners;
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const Point3 &a = p[c[0]], &b = p[c[k]], &d = p[c[k + 1]];
            sum += double(a[0]) * (double(b[1]) * d[2] - double(b[2]) * d[1]) -
                   double(a[1]) * (double(b[0]) * d[2] - double(b[2]) * d[0]) +
                   double(a[2]) * (double(b[0]) * d[1] - double(b[1]) * d[0]);
        }
    }
    return sum;
}

}  // namespace

std::vector<BodyFace> outward_faces(std::vector<BodyFace> faces, const std::vector<Point3>& points) {
    // The faces on each undirected edge.
    std::map<std::pair<int, int>, std::vector<int>> on_edge;
    auto edges = [&](int f, auto fn) {
        const std::vector<int>& c = faces[f].corners;
        for (size_t k = 0; k < c.size(); ++k) fn(c[k], c[(k + 1) % c.size()]);
    };
    for (int f = 0; f < static_cast<int>(faces.size()); ++f)
        edges(f, [&](int a, int b) { on_edge[{std::min(a, b), std::max(a, b)}].push_back(f); });

    // Walk each block from one face: a neighbour that runs a shared edge the
    // same way is reversed.
    std::vector<bool> done(faces.size(), false);
    for (int start = 0; start < static_cast<int>(faces.size()); ++start) {
        if (done[start]) continue;
        std::vector<int> block{start}, todo{start};
        done[start] = true;
        while (!todo.empty()) {
            const int f = todo.back();
            todo.pop_back();
            edges(f, [&](int a, int b) {
                for (const int g : on_edge[{std::min(a, b), std::max(a, b)}]) {
                    if (done[g]) continue;
                    bool same = false;
                    // If f and g both run 1 to 2, g = 1 2 3 becomes 1 3 2, which runs 2 to 1.
                    edges(g, [&](int c, int d) { same |= c == a && d == b; });
                    if (same) reverse(faces[g]);
                    // Marked when queued, so no face is turned twice in the walk.
                    done[g] = true;
                    block.push_back(g);
                    todo.push_back(g);
                }
            });
        }
        // Turning the whole block keeps its neighbours in agreement; a zero volume leaves it as
        // walked.
        if (volume(faces, block, points) < 0)
            for (const int f : block) reverse(faces[f]);
    }
    return faces;
}
