#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "body/joints.h"
#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/fill_lanes.h"
#include "geometry/literal_fill.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "geometry_fixture.h"
#include "poses/pose_file.h"

namespace {

// Our own page on the heap, so the sanitizer sees any write past it.
struct Page {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(PAGE_BYTES, 8);
    Page() { scrn1 = pixels.data(); }
    ~Page() { scrn1 = nullptr; }
    uint8_t at(int x, int y) const { return pixels[y * PAGE_WIDTH + x]; }
    int count(uint8_t c) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), c)); }
};

struct Corner {
    float sx, sy, depth, shade;
};

// A face whose vertices carry screen fields directly (no projection).
void screen_face(const std::vector<Corner>& corners, uint8_t color) {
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

constexpr FillerPath EVERY_PATH[] = {FillerPath::portable, FillerPath::sse2, FillerPath::avx2};

// Leaves the filler on the path it had.
struct PathRestorer {
    FillerPath was = filler_path();
    ~PathRestorer() { set_filler_path(was); }
};

std::vector<uint8_t> noise_page(std::mt19937& rng) {
    std::vector<uint8_t> page(PAGE_BYTES);
    for (uint8_t& b : page) b = static_cast<uint8_t>(rng());
    return page;
}

// Fills the faces as they stand by every path this build and processor have,
// each onto the same page of noise, and compares each with the literal
// filler's picture on that noise. Returns how many pixels the faces cover.
int expect_every_path_matches_literal(std::mt19937& rng, const std::string& scene) {
    const std::vector<uint8_t> noise = noise_page(rng);
    std::vector<uint8_t> want = noise;
    literal_draw_face(want.data());
    PathRestorer restore;
    int paths = 0;
    for (FillerPath path : EVERY_PATH) {
        if (!set_filler_path(path)) continue;
        ++paths;
        std::vector<uint8_t> page = noise;
        scrn1 = page.data();
        draw_face();
        scrn1 = nullptr;
        EXPECT_EQ(page, want) << scene << ", path " << static_cast<int>(path);
    }
    EXPECT_GE(paths, 1);
    int covered = 0;
    for (int i = 0; i < PAGE_BYTES; ++i) covered += want[i] != noise[i];
    return covered;
}

// The faces as they stand filled by draw_face and by the literal filler, each
// onto the same page of noise.
struct Fills {
    std::vector<uint8_t> drawn, literal;
};
Fills fill_both_on_noise(std::mt19937& rng) {
    Fills f;
    f.drawn = f.literal = noise_page(rng);
    literal_draw_face(f.literal.data());
    scrn1 = f.drawn.data();
    draw_face();
    scrn1 = nullptr;
    return f;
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
    for (int y = 0; y < PAGE_HEIGHT; ++y)
        for (int x = 0; x < PAGE_WIDTH; ++x) {
            const bool inside = y >= 10 && y <= 19 && x >= 30 && x <= 40;
            ASSERT_EQ(page.at(x, y), inside ? 31 : 8) << x << "," << y;
        }

    // Corners that name no vertex add no height; a face with one is not drawn.
    Face* flat = FirstFc->next;
    FaceCorner* c = flat->corners;
    c->next->vertex->screen_y = 70;
    c->vertex = nullptr;
    set_face_max_value();
    EXPECT_EQ(flat->y_min, 50);
    EXPECT_EQ(flat->y_max, 70);
    for (FaceCorner* k = c; k != nullptr; k = k->next == c ? nullptr : k->next) k->vertex = nullptr;
    set_face_max_value();
    EXPECT_EQ(flat->y_min, 0);
    EXPECT_EQ(flat->y_max, 0);
    std::fill(page.pixels.begin(), page.pixels.end(), 8);
    draw_face();
    EXPECT_EQ(page.count(8), PAGE_BYTES - 10 * 11);
}

TEST(Filler, NearerWinsAndTiesGoToTheEarlierFace) {
    reset_store();
    Page page;
    screen_face({{0, 0, 50, 1}, {100, 0, 50, 1}, {100, 10, 50, 1}, {0, 10, 50, 1}}, 16);
    screen_face({{50, 0, 50, 1}, {150, 0, 50, 1}, {150, 10, 50, 1}, {50, 10, 50, 1}}, 32);    // same depth
    screen_face({{120, 0, 40, 1}, {200, 0, 40, 1}, {200, 10, 40, 1}, {120, 10, 40, 1}}, 64);  // nearer, later
    draw();
    EXPECT_EQ(page.at(75, 5), 31);
    EXPECT_EQ(page.at(110, 5), 47);
    EXPECT_EQ(page.at(130, 5), 79);
}

TEST(Filler, LightSteps) {
    struct Case {
        float shade;
        uint8_t color, pixel;
    };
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
    EXPECT_EQ(other.count(8) + other.count(31) + other.count(17), PAGE_BYTES);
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
        std::vector<uint8_t> want(PAGE_BYTES, 8);
        literal_draw_face(want.data());
        ASSERT_EQ(page.pixels, want) << "scene " << scene;
        ASSERT_GT(page.count(8), 0);
        ASSERT_LT(page.count(8), PAGE_BYTES - 500);
    }
}

TEST(FillerPaths, EveryPathMatchesTheLiteralFillerOnTheSampleBody) {
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
    // The poses are read from the library in the working folder.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(POSE_DATA_DIR);
    std::mt19937 rng(16);
    const CameraView views[] = {
        {0, 90, 30, 90, 150},  // the start view
        {40, 60, 30, 160, 100},    {135, 120, 55, 90, 150},
        {270, 20, 90, 100, 120},   {0, 0, 45, 160, 100},       // looking straight down
        {200, 170, 200, 160, 100},                             // close: runs off every edge
        {10, 90, 30, -20, 150},    {0, 90, 30, 300, 150},      // partly off the left, the right
        {80, 45, 90, 160, 30},     {300, 100, 120, 160, 260},  // the top, the bottom
    };
    struct Bend {
        int joint, degrees;
    };
    const std::vector<std::vector<Bend>> bends = {
        {}, {{2, 70}, {6, -40}, {4, 90}}, {{13, 60}, {18, -80}, {24, 30}, {26, 45}}};
    int covered = 0;
    for (int pose : {0, 1, 3}) {
        read_pose_data(0, pose, 0, 0, 0);
        for (const auto& bend : bends) {
            for (const Bend& b : bend) joint_list[b.joint].perform(deg_to_rad(b.degrees));
            for (const CameraView& v : views) {
                set_camera_view(v);
                set_zoom();
                covered += expect_every_path_matches_literal(
                    rng, "pose " + std::to_string(pose) + ", view " + std::to_string(&v - views));
            }
        }
    }
    std::filesystem::current_path(was);
    set_start_camera();
    tx = 90;
    ty = 150;
    EXPECT_GT(covered, 50 * 3000);
}

TEST(FillerPaths, EveryPathMatchesTheLiteralFillerOnTwistedAndOffPageFaces) {
    // Faces of 3 to 9 corners in random order around a centre, so most are
    // twisted and many rows meet four, six or eight edges; centres on and off
    // the page; heights on whole and half rows; now and then a light value
    // too large for the plain conversion, a depth that is not a number, or a
    // corner far beyond any 16-bit column.
    std::mt19937 rng(1616);
    std::uniform_real_distribution<float> unit(0, 1);
    int covered = 0;
    for (int scene = 0; scene < 40; ++scene) {
        reset_store();
        for (int face = 0; face < 24; ++face) {
            const float cx = -80 + 480 * unit(rng), cy = -80 + 360 * unit(rng), size = 4 + 140 * unit(rng);
            std::vector<Corner> corners(3 + rng() % 7);
            for (Corner& c : corners) {
                c = {cx + size * (unit(rng) - 0.5f), cy + size * (unit(rng) - 0.5f), 50 + 900 * unit(rng),
                     0.15f + unit(rng)};
                if (rng() % 4 == 0) c.sy = std::floor(c.sy) + (rng() % 2 ? 0.5f : 0.0f);
                if (rng() % 8 == 0) c.depth = 500;  // ties between faces
            }
            switch (rng() % 24) {
                case 0: corners[0].shade = 4.0e6f; break;
                case 1: corners[1].depth = NAN; break;
                case 2: corners[0].sx = 3.0e9f; break;
                case 3: corners[2].sy = -1.0e7f; break;
                default: break;
            }
            screen_face(corners, static_cast<uint8_t>(16 * (1 + rng() % 14)));
        }
        set_face_max_value();
        covered += expect_every_path_matches_literal(rng, "scene " + std::to_string(scene));
    }
    EXPECT_GT(covered, 40 * 5000);
}

TEST(FillerPaths, EveryPathMatchesTheLiteralFillerOnSpansOfEveryWidthAtThePageEdges) {
    // The lanes fill a span in groups of pixels and its last group apart,
    // pixel by pixel where a group would reach past the row's end. Faces with
    // one upright and one slanted side give spans one pixel wider on each row,
    // 2 to 49 pixels, at the left edge, inside, and ending on the last column
    // (with the upright side on it, and beyond it), down to the last row. Each is met by a second
    // face sloping the other way in depth, so the groups of a span are won by
    // the first face, the second or both.
    std::mt19937 rng(16);
    reset_store();
    constexpr float H = 48;
    for (int beyond = 0; beyond < 2; ++beyond) {
        const float top = beyond ? 200 - H : 10.0f, bottom = top + H;  // the last row too
        const float left = beyond ? -7.0f : 0.0f, right = beyond ? 330.0f : 319.0f;
        for (bool rising : {true, false}) {
            const float dl = rising ? 100 : 900, dr = rising ? 900 : 100;
            const auto color = static_cast<uint8_t>(rising ? 32 : 160);
            for (float x : {left, 100.0f})
                screen_face({{x, top, dl, 0.2f},
                             {x + 0.5f, top, dr, 0.9f},
                             {x + 0.5f + H, bottom, dr, 0.9f},
                             {x, bottom, dl, 0.2f}},
                            color);
            screen_face({{318.0f, top, dl, 0.2f},
                         {right, top, dr, 0.9f},
                         {right, bottom, dr, 0.9f},
                         {318.0f - H, bottom, dl, 0.2f}},
                        color);
        }
    }
    set_face_max_value();
    EXPECT_GT(expect_every_path_matches_literal(rng, "spans of every width"), 2 * 3 * 1000);
}

// Frames after frames: each one as the literal filler draws it, whatever the
// frame before filled, and the depths as after a fill row by row.
TEST(FillerPaths, RepeatedAndChangedFramesAreEachFilledAsTheLiteralFillerFillsThem) {
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
    set_start_camera();
    tx = 90;
    ty = 150;
    set_zoom();
    std::mt19937 rng(61);
    PathRestorer restore;
    auto fill_matches_literal = [&](const char* what) {
        const Fills fills = fill_both_on_noise(rng);
        EXPECT_EQ(fills.drawn, fills.literal) << what;
        return std::vector<float>(zbuff, zbuff + PAGE_WIDTH);
    };
    const std::vector<float> depths = fill_matches_literal("first fill");
    EXPECT_EQ(fill_matches_literal("filled again"), depths);
    EXPECT_EQ(fill_matches_literal("written again onto other pixels"), depths);
    v_address[100]->screen_x += 1;
    fill_matches_literal("one corner moved");
    FirstFc->next->color = 64;
    fill_matches_literal("one colour changed");
    fill_matches_literal("again unchanged");

    // Depths at and beyond the depth buffer's far value.
    reset_store();
    screen_face({{10, 10, 1.0e30f, 1}, {60, 10, 1.0e30f, 1}, {60, 50, 1.0e30f, 1}, {10, 50, 1.0e30f, 1}}, 16);
    screen_face({{30, 20, 2.0e30f, 1}, {90, 20, 9.9e29f, 1}, {90, 60, 2.0e30f, 1}, {30, 60, 2.0e30f, 1}}, 32);
    set_face_max_value();
    for (const char* what : {"far faces", "far faces again", "far faces once more"}) fill_matches_literal(what);
}

// Each edit here is made straight in the records, as no routine of the editor
// makes it, and the next frames must follow it: the rows each face spans as a
// plain walk gives them, and the literal filler's picture. An edit made
// between the two steps of a frame is made again in every frame.
TEST(FillerPaths, FramesFollowEditsMadeStraightInTheRecords) {
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
    set_start_camera();
    set_zoom();
    std::mt19937 rng(62);
    PathRestorer restore;
    Face outside{};  // a face of the list that lies outside the store's pools
    Face* second = FirstFc->next;
    struct Edit {
        const char* what;
        std::function<void()> edit;
        bool between = false;  // after set_face_max_value, before draw_face
    };
    const std::vector<Edit> edits = {
        {"nothing", [] {}},
        {"a corner moved down", [] { v_address[100]->screen_y += 7; }},
        {"a corner's light", [] { v_address[101]->shade *= 0.5f; }},
        {"a corner's depth", [] { v_address[102]->depth -= 50; }},
        {"a colour", [] { FirstFc->next->next->color = 64; }},
        {"a corner names another vertex", [] { FirstFc->corners->next->vertex = v_address[200]; }},
        {"a face's rows written by hand", [] { FirstFc->next->y_min = 0; }},
        {"a face's rows written by hand after they were found", [] { FirstFc->next->y_min = 0; }, true},
        {"a face taken out", [=] { FirstFc->next = second->next; }},
        {"and put back", [=] { FirstFc->next = second; }},
        {"the list starts later", [=] { FirstFc = second; }},
        {"a face from outside the pools",
         [&] {
             outside = *second;
             outside.color = 90;
             outside.next = FirstFc;
             FirstFc = &outside;
         }},
        {"a corner of it moved", [] { v_address[150]->screen_x += 9; }},
        {"its colour", [&] { outside.color = 91; }},
        {"back into the pools", [] { FirstFc = FirstFc->next; }},
    };
    for (const auto& [what, edit, between] : edits) {
        if (!between) edit();
        for (int frame = 0; frame < 4; ++frame) {
            set_face_max_value();
            for (const Face* f = FirstFc; f != nullptr; f = f->next) {
                float lo = f->corners->vertex->screen_y, hi = lo;
                const FaceCorner* c = f->corners;
                do {
                    lo = std::min(lo, c->vertex->screen_y);
                    hi = std::max(hi, c->vertex->screen_y);
                    c = c->next;
                } while (c != f->corners);
                ASSERT_EQ(f->y_min, trunc_i16(lo)) << what << ", frame " << frame;
                ASSERT_EQ(f->y_max, trunc_i16(hi)) << what << ", frame " << frame;
            }
            if (between) edit();
            const Fills fills = fill_both_on_noise(rng);
            ASSERT_EQ(fills.drawn, fills.literal) << what << ", frame " << frame;
        }
    }
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
}

TEST(Collision, Boxes) {
    const float a[6] = {10, 0, 10, 0, 10, 0};
    struct Case {
        float b[6];
        int hit;
    };
    const Case cases[] = {
        {{15, 5, 15, 5, 15, 5}, 1},  {{20, 10, 10, 0, 10, 0}, 0},  // share the plane x = 10
        {{10, 0, 10, 0, 30, 10}, 0},                               // share the plane z = 10
        {{5, 4, 5, 4, 5, 4}, 1},                                   // inside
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
