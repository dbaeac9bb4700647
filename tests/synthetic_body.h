// A made-up body for joint tests: 330 (or 660, for the two-body scene)
// vertices at scattered, distinct positions. The joints only need vertex
// indices, so the test does not wait for the real figure.
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/store.h"

struct Pos {
    float x, y, z;
    bool operator==(const Pos&) const = default;
};

// Deterministic scatter in a 100-unit box, on a 1/64 grid so values are exact.
inline std::vector<Pos> scattered_positions(int count, uint32_t seed = 12345) {
    std::vector<Pos> out;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int>(seed >> 16) % 6400 - 3200) / 64.0f;
    };
    for (int i = 0; i < count; ++i) {
        float x = next(), y = next(), z = next();
        out.push_back({x, y, z});
    }
    return out;
}

inline void build_body(const std::vector<Pos>& positions) {
    reset_store();
    for (const Pos& p : positions) new_vertex(p.x, p.y, p.z);
    set_vertex_address();
}

inline std::vector<Pos> body_positions(int count) {
    std::vector<Pos> out;
    for (int i = 0; i < count; ++i) out.push_back({v_address[i]->x, v_address[i]->y, v_address[i]->z});
    return out;
}
