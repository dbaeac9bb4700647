/*
 * Checks the rotations, translation and scaling that work in place on an inclusive range of
 * vertices, named by first and last index. The vertices sit in a shared store and are read back
 * through v_address, so a test fills the store before transforming and copies out results it needs
 * before filling it again. Turned points are mostly compared within a tolerance, while exact
 * comparison is kept for rounding, untouched vertices and simple arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arith.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "geometry_fixture.h"

namespace {

struct P {
    float x, y, z;
};

// Vertex 0 = A, 1 = B, 2 = the point turned.
void scene(P a, P b, P p) {
    // Emptying the store first makes the three new vertices 0, 1 and 2, the indices the tests
    // pass. The address table is set last, once they all exist.
    reset_store();
    new_vertex(a.x, a.y, a.z);
    new_vertex(b.x, b.y, b.z);
    new_vertex(p.x, p.y, p.z);
    set_vertex_address();
}

// The tolerance is absolute: the cosine of a float quarter turn is not exactly zero, so an
// expected 0 comes back as a tiny residue.
void expect_near(const Vertex* v, P want, const char* what) {
    EXPECT_NEAR(v->x, want.x, 1e-5) << what;
    EXPECT_NEAR(v->y, want.y, 1e-5) << what;
    EXPECT_NEAR(v->z, want.z, 1e-5) << what;
}

const float quarter = deg_to_rad(90);
const float h = std::sqrt(0.5f);

}  // namespace

TEST(Transform, GeneralRotationFollowsItsSteps) {
    struct Case {
        const char* what;
        P a, b, p, want;
    };
    // With B at (0, 1, -1) the axis used is (0, h, h), and a quarter turn takes (1, 0, 0) to (0,
    // h, -h). The unreversed axis would give (0, -h, -h).
    const Case cases[] = {
        {"about +z", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"about +x", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"B below A: height of the axis reversed", {0, 0, 0}, {0, 1, -1}, {1, 0, 0}, {0, h, -h}},
        {"same as the axis with the height reversed", {0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, h, -h}},
        {"straight down turns as straight up", {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {"A and B at one point: the vertical through A", {1, 1, 0}, {1, 1, 0}, {2, 1, 5}, {1, 2, 5}},
        {"axis away from the origin", {1, 2, 3}, {1, 2, 4}, {2, 2, 3}, {1, 3, 3}},
    };
    for (const Case& c : cases) {
        scene(c.a, c.b, c.p);
        // Turns vertex 2 alone, about the axis from vertex 0 to vertex 1.
        general_rotation(2, 2, 0, 1, quarter);
        expect_near(v_address[2], c.want, c.what);
        expect_near(v_address[0], c.a, c.what);  // outside the range: untouched
    }
}

TEST(Transform, GeneralRotationAxisTakenBeforeItMoves) {
    // The range holds both axis vertices; they lie on the axis and the third
    // vertex turns exactly as it does alone.
    scene({1, 2, 3}, {2, 3, 5}, {4, -1, 0});
    general_rotation(2, 2, 0, 1, 0.7f);
    // Copied by value, because the next scene resets the store these pointers lead into.
    const P alone{v_address[2]->x, v_address[2]->y, v_address[2]->z};
    scene({1, 2, 3}, {2, 3, 5}, {4, -1, 0});
    general_rotation(0, 2, 0, 1, 0.7f);
    // Exact equality: an axis read again after vertices 0 and 1 were rewritten could differ by a
    // rounding and shift the last bits here.
    EXPECT_EQ(v_address[2]->x, alone.x);
    EXPECT_EQ(v_address[2]->y, alone.y);
    EXPECT_EQ(v_address[2]->z, alone.z);
    expect_near(v_address[0], {1, 2, 3}, "axis_from");
    expect_near(v_address[1], {2, 3, 5}, "axis_to");
}

TEST(Transform, ExchangedAxisIsNegatedAngleOnlyAtEqualHeight) {
    auto turned = [](P a, P b, bool exchanged, float angle) {
        scene(a, b, {3, 1, 2});
        if (exchanged)
            general_rotation(2, 2, 1, 0, angle);
        else
            general_rotation(2, 2, 0, 1, angle);
        return P{v_address[2]->x, v_address[2]->y, v_address[2]->z};
    };
    // At equal height, swapping the ends reverses the axis, which the negated angle cancels.
    P level = turned({0, 0, 1}, {2, 1, 1}, false, 0.5f);
    P level_x = turned({0, 0, 1}, {2, 1, 1}, true, -0.5f);
    EXPECT_NEAR(level.x, level_x.x, 1e-5);
    EXPECT_NEAR(level.y, level_x.y, 1e-5);
    EXPECT_NEAR(level.z, level_x.z, 1e-5);
    // Exchanged, the direction (-2, -1, -1) has its height reversed to (-2, -1, 1), which is not
    // the opposite of (2, 1, 1), so the results part.
    P slope = turned({0, 0, 0}, {2, 1, 1}, false, 0.5f);
    P slope_x = turned({0, 0, 0}, {2, 1, 1}, true, -0.5f);
    EXPECT_GT(std::fabs(slope.x - slope_x.x) + std::fabs(slope.y - slope_x.y) + std::fabs(slope.z - slope_x.z), 0.1f);
}

TEST(Transform, AxisTurnsAreRightHanded) {
    struct Case {
        void (*turn)(short, short, float);
        P p, want;
    };
    const Case cases[] = {
        {rotation_x, {0, 1, 0}, {0, 0, 1}},
        {rotation_y, {0, 0, 1}, {1, 0, 0}},
        {rotation_z, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        scene({0, 0, 0}, {0, 0, 0}, c.p);
        c.turn(2, 2, quarter);
        expect_near(v_address[2], c.want, "quarter turn");
    }
}

TEST(Transform, NewCoordinatesFromOldInDouble) {
    // Both changed coordinates come from the old values, computed in double of
    // the float angle and rounded once.
    scene({0, 0, 0}, {0, 0, 0}, {123.456f, -78.9f, 5.5f});
    // The angle is narrowed to float before widening, as the float parameter does; the cosine of
    // the double 0.3 could round differently.
    const double c = std::cos(static_cast<double>(0.3f)), s = std::sin(static_cast<double>(0.3f));
    rotation_z(2, 2, 0.3f);
    EXPECT_EQ(v_address[2]->x, static_cast<float>(c * 123.456f - s * -78.9f));
    EXPECT_EQ(v_address[2]->y, static_cast<float>(s * 123.456f + c * -78.9f));
    EXPECT_EQ(v_address[2]->z, 5.5f);
}

TEST(Transform, Ranges) {
    build_vertices(330);
    // Empty range: first = last + 1.
    translation(10, 9, 100, 100, 100);
    EXPECT_EQ(v_address[10]->x, 5.0f);
    EXPECT_EQ(v_address[9]->x, 4.5f);
    // A range ending at the last vertex includes it and stops at the null slot.
    translation(320, 329, 1, 2, 3);
    // Vertex 319, just before the range, keeps half its index; vertex 320 goes from 160 to 161.
    EXPECT_EQ(v_address[319]->x, 159.5f);
    EXPECT_EQ(v_address[320]->x, 161.0f);
    EXPECT_EQ(v_address[329]->x, 165.5f);
    EXPECT_EQ(v_address[329]->z, 332.0f);
    scaling(0, 1, 2, 3, 4);
    EXPECT_EQ(v_address[1]->x, 1.0f);
    EXPECT_EQ(v_address[1]->y, -0.75f);
    EXPECT_EQ(v_address[1]->z, 4.0f);
    EXPECT_EQ(v_address[2]->x, 1.0f);
}

TEST(Transform, GzRotationTurnsAboutTheVerticalThroughThePivot) {
    scene({10, 20, 7}, {0, 0, 0}, {11, 20, 30});
    gz_rotation(1, 2, 0, quarter);
    expect_near(v_address[2], {10, 21, 30}, "pivot offset");
    // The offset (-10, -20) from the pivot turns to (20, -10), giving (30, 10).
    expect_near(v_address[1], {30, 10, 0}, "origin");
    EXPECT_EQ(v_address[2]->z, 30.0f);
}
