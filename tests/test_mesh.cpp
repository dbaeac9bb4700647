/*
 * Checks the body mesh by turning each face's corner ring back into vertex indices and comparing
 * those with expected numbers. The tests share the global vertex table and face list, so each one
 * first builds vertices and then faces. From there they check totals, exact corner order, the
 * left/right index offsets and the colours, for one body and then for two.
 */
#include <gtest/gtest.h>

#include <vector>

#include "body/mesh.h"
#include "geometry/store.h"
#include "geometry_fixture.h"

namespace {

// Looks each corner up by address in v_address, keeping ring order. A vertex that is not in the
// table comes out as V_ADDRESS_SLOTS.
std::vector<int> indices_of(const Face* f) {
    std::vector<int> out;
    for (const Vertex* v : ring_of(f)) {
        int i = 0;
        while (i < V_ADDRESS_SLOTS && v_address[i] != v) ++i;
        out.push_back(i);
    }
    return out;
}

// Vertices come first, because the faces refer to them through their corners.
void build_body() {
    build_vertices(BODY_VERTICES);
    init_face(0, 0);
}

}  // namespace

TEST(Mesh, BodyCounts) {
    build_body();
    EXPECT_EQ(count_faces(), 288);
    int corners = 0;
    std::vector<int> uses(BODY_VERTICES);
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        std::vector<int> ring = indices_of(f);
        EXPECT_GE(ring.size(), 3u);
        EXPECT_LE(ring.size(), 6u);
        corners += static_cast<int>(ring.size());
        // The checked at() makes an index outside the body throw instead of writing past the
        // counters.
        for (int i : ring) ++uses.at(i);
    }
    // A vertex counts once for every face that uses it, so this is far more than the vertex count.
    EXPECT_EQ(corners, 1136);
    for (int i = 0; i < BODY_VERTICES; ++i) EXPECT_GT(uses[i], 0) << "vertex " << i << " unused";
}

TEST(Mesh, CornerOrders) {
    build_body();
    struct Case {
        int face;
        std::vector<int> corners;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3}},       // head, first end face
        {5, {4, 8, 9, 5}},       // head side face
        {17, {16, 17, 18, 19}},  // head, last end face
        {28, {32, 33, 34}},      // pelvis
        {35, {37, 33, 36}},      // pelvis, last
        {56, {59, 62, 60}},      // forearm apex triangle
        {73, {76, 78, 77, 79}},  // knuckle of right finger 1
        {74, {80, 78, 81, 79}},
        {79, {82, 83, 84, 85}},            // fingertip
        {244, {274, 275, 280, 281}},       // right foot
        {248, {275, 283, 284, 277, 276}},  // five-cornered side
        {253, {282, 283, 284, 285, 286, 287}},
        {287, {324, 325, 326, 327, 328, 329}},
    };
    // Vector equality also fixes the starting corner and the direction round the face: face 73
    // must read 76, 78, 77, 79.
    for (const Case& c : cases) EXPECT_EQ(indices_of(face_at(c.face)), c.corners) << "face " << c.face;
    // Knuckle faces share the hinge vertices themselves.
    EXPECT_EQ(ring_of(face_at(73))[1], ring_of(face_at(74))[1]);
}

TEST(Mesh, ArmsAndLegsRepeatWithTheirOffsets) {
    build_body();
    // Left arm = right arm + 104 (faces 36..127 -> 128..219), left leg = right leg + 42.
    for (int f = 36; f < 128; ++f) {
        std::vector<int> left = indices_of(face_at(f + 92));
        for (int& i : left) i -= 104;
        ASSERT_EQ(left, indices_of(face_at(f))) << f;
    }
    // For example, face 253 ends at vertex 287, and its partner 287 ends at 329; taking off 42
    // makes them equal.
    for (int f = 220; f < 254; ++f) {
        std::vector<int> left = indices_of(face_at(f + 34));
        for (int& i : left) i -= 42;
        ASSERT_EQ(left, indices_of(face_at(f))) << f;
    }
}

TEST(Mesh, Colours) {
    build_body();
    EXPECT_EQ(face_at(5)->color, 64);
    EXPECT_EQ(face_at(8)->color, 64);
    for (int f : {0, 4, 6, 7, 9, 17}) EXPECT_EQ(face_at(f)->color, 16) << f;
    for (int f : {18, 35, 220, 233, 254, 267}) EXPECT_EQ(face_at(f)->color, 48) << f;
    for (int f : {36, 58, 68, 150, 160, 219, 234, 243}) EXPECT_EQ(face_at(f)->color, 64) << f;
    for (int f : {59, 67, 151, 159, 244, 253, 278, 287}) EXPECT_EQ(face_at(f)->color, 16) << f;
    int k = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next, ++k) ASSERT_EQ(f->color, face_color_table[k]) << k;

    // Colouring again from face 0 must give the same result as init_face did.
    set_face_color(0);
    k = 0;
    for (const Face* f = FirstFc; f != nullptr; f = f->next, ++k) ASSERT_EQ(f->color, face_color_table[k]) << k;
}

TEST(Mesh, SecondBodyColouredPastSkip) {
    build_vertices(2 * BODY_VERTICES);
    init_face(0, 0);
    init_face(330, 288);
    EXPECT_EQ(count_faces(), 576);
    EXPECT_EQ(indices_of(face_at(288)), (std::vector<int>{330, 331, 332, 333}));
    for (int k = 0; k < 288; ++k) {
        const uint8_t want = face_color_table[k];
        ASSERT_EQ(face_at(k)->color, want) << k;
        // The second body takes the same table from its own first face, except that 48 becomes 32;
        // the first body keeps its 48.
        ASSERT_EQ(face_at(288 + k)->color, want == 48 ? 32 : want) << k;
    }
}
