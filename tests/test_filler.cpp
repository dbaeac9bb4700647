#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/literal_fill.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "geometry_fixture.h"

namespace {

// Our own page on the heap, so the sanitizer sees any write past it.
struct Page {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000, 8);
    Page() { scrn1 = pixels.data(); }
    ~Page() { scrn1 = nullptr; }
    uint8_t at(int x, int y) const { return pixels[y * 320 + x]; }
    int count(uint8_t c) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), c)); }
};

struct Corner { float sx, sy, depth, shade; };

// A face whose vertices carry screen fields directly (no projection).
void screen_face(std::initializer_list<Corner> corners, uint8_t color) {
    std::vector<uint16_t> idx;
    int first = 0;
    for (Vertex* v = FirstVx; v != nullptr; v = v->next) ++first;
    for (size_t i = 0; i < corners.size(); ++i) {
        new_vertex(0, 0, 0);
        idx.push_back(static_cast<uint16_t>(first++));
    }
    set_vertex_address();
    new_face(idx.data(), static_cast<short>(idx.size()));
    Face* f = FirstFc;
    while (f->next) f = f->next;
    f->color = color;
    const FaceCorner* fc = f->corners;
    for (const Corner& c : corners) {
        *fc->vertex = Vertex{fc->vertex->next, 0, 0, 0, c.sx, c.sy, c.depth, c.shade};
        fc = fc->next;
    }
}

void draw() {
    set_face_max_value();
    draw_face();
}

}  // namespace

TEST(Filler, ExtentRules) {
    reset_store();
    Page page;
    screen_face({{30, 10, 100, 1}, {40, 10, 100, 1}, {40, 20, 100, 1}, {30, 20, 100, 1}}, 16);
    screen_face({{100, 50, 100, 1}, {120, 50, 100, 1}, {110, 50, 100, 1}}, 32);  // flat: y_min == y_max
    draw();
    EXPECT_EQ(FirstFc->y_min, 10);
    EXPECT_EQ(FirstFc->y_max, 20);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = y >= 10 && y <= 19 && x >= 30 && x <= 40;
            ASSERT_EQ(page.at(x, y), inside ? 31 : 8) << x << "," << y;
        }
}

TEST(Filler, NearerWinsAndTiesGoToTheEarlierFace) {
    reset_store();
    Page page;
    screen_face({{0, 0, 50, 1}, {100, 0, 50, 1}, {100, 10, 50, 1}, {0, 10, 50, 1}}, 16);
    screen_face({{50, 0, 50, 1}, {150, 0, 50, 1}, {150, 10, 50, 1}, {50, 10, 50, 1}}, 32);  // same depth
    screen_face({{120, 0, 40, 1}, {200, 0, 40, 1}, {200, 10, 40, 1}, {120, 10, 40, 1}}, 64);  // nearer, later
    draw();
    EXPECT_EQ(page.at(75, 5), 31);
    EXPECT_EQ(page.at(110, 5), 47);
    EXPECT_EQ(page.at(130, 5), 79);
}

TEST(Filler, LightSteps) {
    struct Case { float shade; uint8_t color, pixel; };
    const Case cases[] = {{1.0f, 48, 63}, {0.15f, 48, 50}, {0.5035534f, 16, 23}, {0.15f, 250, 252}};
    for (const Case& c : cases) {
        reset_store();
        Page page;
        screen_face({{10, 10, 5, c.shade}, {20, 10, 5, c.shade}, {20, 20, 5, c.shade}, {10, 20, 5, c.shade}}, c.color);
        draw();
        EXPECT_EQ(page.at(15, 15), c.pixel) << c.shade;
    }
}

TEST(Filler, SpansClampedToThePage) {
    // Light runs from 0 at column -100 to 1 at column 420; the visible part
    // spreads those end values over the clamped span 0..319.
    reset_store();
    Page page;
    screen_face({{-100, 0, 10, 0}, {420, 0, 10, 1}, {420, 5, 10, 1}, {-100, 5, 10, 0}}, 16);
    draw();
    EXPECT_EQ(page.at(0, 2), 16);
    EXPECT_EQ(page.at(319, 2), 31);
    EXPECT_EQ(page.at(160, 2), 16 + static_cast<int>(160.0 / 319 * 15));
    // Wholly off the page, or far beyond any 16-bit column: nothing, and no write outside.
    reset_store();
    Page other;
    screen_face({{-300, 0, 10, 1}, {-10, 0, 10, 1}, {-10, 5, 10, 1}, {-300, 5, 10, 1}}, 16);
    screen_face({{330, 0, 10, 1}, {900, 0, 10, 1}, {900, 5, 10, 1}, {330, 5, 10, 1}}, 16);
    screen_face({{-1e9f, -1e9f, 10, 1}, {1e9f, -1e9f, 10, 1}, {1e9f, 1e9f, 10, 1}}, 16);
    screen_face({{NAN, 3, 1, 1}, {5, NAN, 1, 1}, {9, 9, NAN, NAN}}, 16);
    draw();
    EXPECT_EQ(other.count(8) + other.count(31) + other.count(17), 64000);
}

TEST(Filler, CrossedFaceFillsPairsOfCrossings) {
    // A bow tie: the row at 5.5 meets four edges, at columns 0, 11, 29 and 40.
    reset_store();
    Page page;
    screen_face({{0, 0, 10, 1}, {40, 20, 10, 1}, {40, 0, 10, 1}, {0, 20, 10, 1}}, 16);
    draw();
    for (int x = 0; x <= 45; ++x) {
        const bool filled = x <= 11 || (x >= 29 && x <= 40);
        EXPECT_EQ(page.at(x, 5), filled ? 31 : 8) << x;
    }
}

TEST(Filler, BodyFramesMatchAPlainWalkOfTheLists) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> noise(-8, 8);
    for (int scene = 0; scene < 6; ++scene) {
        reset_store();
        // Neighbouring indices near each other, as in a body, with twisted faces.
        for (int i = 0; i < BODY_VERTICES; ++i)
            new_vertex(noise(rng), (i % 20 - 10) * 4 + noise(rng), (i / 20) * 6 + noise(rng) - 20);
        set_vertex_address();
        init_face(0, 0);
        rho = 2000;
        const double theta = scene * 0.7, phi = 1.2 + scene * 0.3;
        st = static_cast<float>(std::sin(theta));
        ct = static_cast<float>(std::cos(theta));
        sp = static_cast<float>(std::sin(phi));
        cp = static_cast<float>(std::cos(phi));
        zoom = scene < 3 ? 30.0f : 80.0f;  // the larger ones run off the page
        lx = lz = std::sqrt(0.5f);
        ly = 0;
        tx = 90 + 20 * scene;
        ty = 150;
        set_zoom();
        Page page;
        draw_face();
        std::vector<uint8_t> want(64000, 8);
        literal_draw_face(want.data());
        ASSERT_EQ(page.pixels, want) << "scene " << scene;
        ASSERT_GT(page.count(8), 0);
        ASSERT_LT(page.count(8), 64000 - 500);
    }
}

TEST(Collision, Boxes) {
    const float a[6] = {10, 0, 10, 0, 10, 0};
    struct Case { float b[6]; int hit; };
    const Case cases[] = {
        {{15, 5, 15, 5, 15, 5}, 1},
        {{20, 10, 10, 0, 10, 0}, 0},  // share the plane x = 10
        {{10, 0, 10, 0, 30, 10}, 0},  // share the plane z = 10
        {{5, 4, 5, 4, 5, 4}, 1},      // inside
        {{5, 4, 5, 4, 25, 24}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_crush_check(a, c.b), c.hit);
        EXPECT_EQ(get_crush_check(c.b, a), c.hit);
    }
}

TEST(Collision, HitCheck) {
    reset_store();
    // Acting body: everything at x = 0..1; other body: its left leg reaches it.
    for (int i = 0; i < 660; ++i) {
        const bool left_leg = i >= 330 + 288;
        const float x = i < 330 ? static_cast<float>(i % 2) : (left_leg ? 0.5f + (i % 2) * 0.25f : 50.0f);
        new_vertex(x, static_cast<float>(i % 3) * 0.5f, static_cast<float>(i % 5) * 0.5f);
    }
    set_vertex_address();
    float box[6];
    get_max_value(0, 5, box);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 1);
    EXPECT_EQ(box[3], 0);
    EXPECT_EQ(box[4], 2);
    EXPECT_EQ(box[5], 0);

    distance = 80.5f;
    EXPECT_EQ(hit_check(262, 287), 0);
    distance = 80;
    EXPECT_EQ(hit_check(262, 287), 32);
    v_address[330 + 290]->x = 50;  // still overlapping through the other left-leg vertices
    EXPECT_EQ(hit_check(262, 287), 32);

    // Only one body: nothing to hit, and nothing past it is read.
    build_vertices(330);
    EXPECT_EQ(hit_check(0, 329), 0);
    distance = 120;
}
