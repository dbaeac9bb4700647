/*
 * Checks the projection of single points to screen column, row, depth and shade, and the double to
 * 16-bit conversion. Each projection test sets the camera globals, stores one vertex, runs the
 * projection and compares the fields left in that vertex. The camera globals are shared by all the
 * tests here, so each projection test begins by setting the start camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "geometry_fixture.h"

namespace {

void start_view() { set_start_camera(); }

// The reference points at the store's first vertex, which the next call resets, so read the
// results before projecting another point.
const Vertex& project_one(float x, float y, float z) {
    reset_store();
    new_vertex(x, y, z);
    set_vertex_address();
    // Must come last: the screen fields are read right after it, and it needs the vertex stored
    // and its address set.
    set_zoom();
    return *FirstVx;
}

}  // namespace

TEST(Projection, StartView) {
    start_view();
    struct Case {
        float x, y, z;
        float col, row, depth;
    };
    // Depth is 2000 - x, and at depth 2000 a unit of y is 1.5 columns and a unit of z 1.2 rows.
    // For (-50, 20, -30) the depth is 2050, so 30 * 2000 / 2050 = 29.27 truncates to 29 and the
    // column is 90 + 29 = 119.
    const Case cases[] = {
        {0, 0, 0, 90, 150, 2000},       {0, 100, 0, 240, 150, 2000}, {0, 0, 100, 90, 30, 2000},
        {-50, 20, -30, 119, 185, 2050}, {0, 0.6f, 0, 90, 150, 2000},  // +0.9 pixel truncates to tx
        {0, -0.6f, 0, 90, 150, 2000},                                 // -0.9 pixel too
    };
    for (const Case& c : cases) {
        const Vertex& v = project_one(c.x, c.y, c.z);
        EXPECT_EQ(v.screen_x, c.col) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(v.screen_y, c.row) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(v.depth, c.depth) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Projection, Shade) {
    start_view();
    struct Case {
        float x, y, z, shade;
    };
    const Case cases[] = {
        {0, 0, 0, 0.15f},
        {-5, 3, -2, 0.15f},  // facing away from the light
        {1, 0, 0, 0.5035534f},
        {0, 0, 1, 0.5300699f},
        {0.5f, 0, 0.5f, 0.5035534f},  // reflected vector of zero length: no highlight
        {100, 0, 100, 1.0f},          // capped
    };
    // The comparison is exact, so even a reordering of the float arithmetic can fail it.
    for (const Case& c : cases) EXPECT_EQ(project_one(c.x, c.y, c.z).shade, c.shade) << c.x << "," << c.y << "," << c.z;
}

TEST(Projection, ZoomAndOriginMove) {
    start_view();
    zoom = 60;
    // Twice the zoom doubles the offset from the origin, not the origin itself: 90 + 2 * 150 =
    // 390.
    EXPECT_EQ(project_one(0, 100, 0).screen_x, 390);
    EXPECT_EQ(project_one(0, 0, 100).screen_y, -90);
    zoom = 30;
    tx = 100;
    ty = 50;
    const Vertex& v = project_one(-50, 20, -30);
    EXPECT_EQ(v.screen_x, 129);
    EXPECT_EQ(v.screen_y, 85);
    EXPECT_EQ(v.depth, 2050);
    EXPECT_EQ(v.shade, 0.15f);
    start_view();
}

TEST(Projection, EveryViewAndValueStaysDefined) {
    start_view();
    // Polar angle 270: seen upside down, a point above the origin lands below ty.
    sp = static_cast<float>(std::sin(static_cast<double>(deg_to_rad(270))));
    cp = static_cast<float>(std::cos(static_cast<double>(deg_to_rad(270))));
    EXPECT_GT(project_one(0, 0, 100).screen_y, 150);
    // Straight above.
    sp = static_cast<float>(std::sin(static_cast<double>(deg_to_rad(0))));
    cp = static_cast<float>(std::cos(static_cast<double>(deg_to_rad(0))));
    const Vertex& above = project_one(10, 20, 30);
    EXPECT_EQ(above.depth, 1970);
    EXPECT_TRUE(std::isfinite(above.screen_x) && std::isfinite(above.screen_y));
    // At the eye (depth 0), beyond it, and absurd zoom: conversions are defined.
    start_view();
    // The depths are 0, -500 and about 0.001.
    for (float x : {2000.0f, 2500.0f, 1999.999f}) {
        const Vertex& v = project_one(x, 5, 5);
        EXPECT_TRUE(std::isfinite(v.screen_x) && std::isfinite(v.screen_y)) << x;
    }
    zoom = 1e30f;
    EXPECT_EQ(project_one(0, 100, 0).screen_x, 90);  // "integer indefinite" has low bits 0
    start_view();
}

TEST(Arithmetic, TruncI16IsTheFpuConversionStoredIn16Bits) {
    struct Case {
        double v;
        int16_t want;
    };
    // The value is truncated to 32 bits, then the low 16 are kept as signed: 65537.7 becomes
    // 65537, or 0x10001, which leaves 1.
    const Case cases[] = {
        {0.0, 0},           {-0.9, 0},          {1.9, 1},           {-1.5, -1},         {32767.9, 32767},
        {32768.0, -32768},  {65537.7, 1},       {-65537.7, -1},     {2147483647.9, -1},  // INT32_MAX
        {2147483648.0, 0},  {-2147483648.0, 0}, {-2147483648.9, 0},  // INT32_MIN, exact or indefinite
        {-2147483647.9, 1},                                          // -2147483647
        {1e300, 0},         {-1e300, 0},        {INFINITY, 0},      {-INFINITY, 0},     {NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(trunc_i16(c.v), c.want) << c.v;
}
