// Whole frames against the frame drawn the long way, over a walk through
// views, zooms, centres, poses, bends, titles and cursor positions, each
// drawn again and again; and the projection, one vertex at a time and in
// lanes, against the vertex list as it stands.
#include <cstdio>
#include <functional>

#include "body/joints.h"
#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/literal_fill.h"
#include "geometry/projection.h"
#include "geometry_fixture.h"
#include "poses/pose_file.h"
#include "test_menu_support.h"
#include "text/johab.h"
#include "text/literal_text.h"

using namespace menu_test;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("frame_reuse"));

// Compared bit for bit: a sign of zero or a NaN's payload counts too.
struct Fields {
    std::vector<float> values;
    bool operator==(const Fields& o) const {
        return values.size() == o.values.size() &&
               std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
    }
};
Fields projected_fields() {
    Fields f;
    for (const Vertex* v = FirstVx; v != nullptr; v = v->next)
        for (float x : {v->screen_x, v->screen_y, v->depth, v->shade}) f.values.push_back(x);
    for (const Face* f2 = FirstFc; f2 != nullptr; f2 = f2->next) {
        f.values.push_back(f2->y_min);
        f.values.push_back(f2->y_max);
    }
    return f;
}

// The menu panel drawn by the plain text routine and the boxes themselves.
void plain_panel() {
    Box(176, 1, 319, 198, 2);
    for (int r = 0; r < 12; ++r)
        if (t_menu + r >= 0 && t_menu + r < MENU_ENTRIES)
            literal_text(scrn1, 181, static_cast<int16_t>(4 + 16 * r), moving[t_menu + r], 32);
    const int k = c_menu - t_menu;
    if (k >= 0 && k < 12) Box(178, 4 + 16 * k, 317, 20 + 16 * k, 4);
}

// The frame draw_frame draws, made the long way: projected one vertex at a
// time, the title and the menu panel drawn by the plain text routine, the
// faces filled by the literal filler.
std::vector<uint8_t> plain_frame() {
    project_vertices(ProjectionLanes::one);
    set_face_max_value();
    std::vector<uint8_t> page(PAGE_BYTES, 8);
    uint8_t* was = scrn1;
    scrn1 = page.data();
    literal_text(scrn1, 3, 3, title, 16);
    literal_draw_face(scrn1);
    plain_panel();
    scrn1 = was;
    return page;
}

}  // namespace

TEST(Frame, ProjectionFollowsTheVertexListAsItIsNow) {
    // After a change of the list only the vertices on it are projected; after
    // the change is undone, the ones that come back, holding an older
    // projection, are projected again.
    Vertex* const first = FirstVx;
    Vertex* const last = v_address[329];
    auto every_vertex = [] {
        Fields f;
        for (int i = 0; i < 330; ++i)
            for (float x : {v_address[i]->screen_x, v_address[i]->screen_y, v_address[i]->depth, v_address[i]->shade})
                f.values.push_back(x);
        return f;
    };
    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    const Change changes[] = {
        {"cut after vertex 100", [] { v_address[100]->next = nullptr; }, [] { v_address[100]->next = v_address[101]; }},
        {"vertex 6 left out", [] { v_address[5]->next = v_address[7]; }, [] { v_address[5]->next = v_address[6]; }},
        {"starts at vertex 3", [] { FirstVx = v_address[3]; }, [first] { FirstVx = first; }},
        {"vertex 200 moved to the end",
         [last] {
             v_address[199]->next = v_address[201];
             last->next = v_address[200];
             v_address[200]->next = nullptr;
         },
         [last] {
             v_address[199]->next = v_address[200];
             v_address[200]->next = v_address[201];
             last->next = nullptr;
         }},
        {"empty", [] { FirstVx = nullptr; }, [first] { FirstVx = first; }},
    };
    for (const Change& c : changes) {
        set_start_camera();
        set_zoom();
        const Fields before = every_vertex();
        c.make();
        std::vector<bool> listed(330, false);
        for (const Vertex* v = FirstVx; v != nullptr; v = v->next)
            for (int i = 0; i < 330; ++i) listed[i] = listed[i] || v_address[i] == v;
        rho = 2500;
        set_zoom();
        const Fields moved = every_vertex();
        for (int i = 0; i < 330; ++i)
            EXPECT_EQ(std::memcmp(&moved.values[4 * i], &before.values[4 * i], 4 * sizeof(float)) != 0, listed[i])
                << c.what << ", vertex " << i;
        c.undo();
        set_zoom();
        const Fields kept = every_vertex();
        project_vertices(ProjectionLanes::one);
        EXPECT_EQ(kept, every_vertex()) << c.what << ", undone";
    }
    set_start_camera();
    set_zoom();
}

TEST(Frame, EightLanesProjectAsThePlainLoop) {
    // Views, zooms, centres (also far off the page, where columns wrap) and
    // bends; the lanes' projection is compared with the plain loop's.
    const CameraView views[] = {{0, 90, 30, 90, 150},      {40, 60, 30, 160, 100},
                                {135, 120, 55, 90, 150},   {270, 20, 90, 100, 120},
                                {0, 0, 45, 160, 100},      {200, 170, 400, 160, 100},
                                {10, 90, 30, -20000, 150}, {95, 33, 3000, 160, 100},
                                {180, 90, 1.0e-3f, 0, 0},  {30, 70, 30, 2147480000, -2147480000}};
    if (!project_vertices(ProjectionLanes::eight)) GTEST_SKIP() << "this processor has no AVX2";
    int compared = 0;
    for (int bend = 0; bend < 3; ++bend) {
        if (bend > 0) joint_list[3 * bend].perform(deg_to_rad(35 * bend));
        for (const CameraView& v : views) {
            set_camera_view(v);
            ASSERT_TRUE(project_vertices(ProjectionLanes::one));
            set_face_max_value();
            const Fields plain = projected_fields();
            for (Vertex* w = FirstVx; w != nullptr; w = w->next) w->screen_x = w->screen_y = w->depth = w->shade = -1;
            ASSERT_TRUE(project_vertices(ProjectionLanes::eight));
            set_face_max_value();
            EXPECT_EQ(projected_fields(), plain) << "view " << (&v - views);
            ++compared;
        }
    }
    read_pose_data(0, 0, 0, 0, 0);
    set_start_camera();
    EXPECT_GT(compared, 0);
}

TEST(Frame, FramesMatchTheFrameDrawnTheLongWay) {
    set_start_camera();
    t_menu = c_menu = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> walk = {
        {"start", [] {}},
        {"nothing changed", [] {}},
        {"cursor down", [] { c_menu = 1; }},
        {"cursor up", [] { c_menu = 0; }},
        {"page down",
         [] {
             t_menu = 12;
             c_menu = 12;
         }},
        {"last rows",
         [] {
             t_menu = 39;
             c_menu = 50;
         }},
        {"view turned", [] { view_angle_values(40, st, ct); }},
        {"view tipped", [] { view_angle_values(60, sp, cp); }},
        {"zoomed in", [] { zoom = 90; }},
        {"moved off the left", [] { tx = -30; }},
        {"moved off the bottom",
         [] {
             tx = 120;
             ty = 260;
         }},
        {"back",
         [] {
             tx = 90;
             ty = 150;
             zoom = 30;
         }},
        {"pose 3", [] { read_pose_data(0, 3, 0, 0, 0); }},
        {"elbow bent", [] { joint_list[4].perform(deg_to_rad(80)); }},
        {"knee bent", [] { joint_list[12].perform(deg_to_rad(-60)); }},
        {"only the title", [] { pose_num = 42; }},
        {"from behind",
         [] {
             view_angle_values(180, st, ct);
             view_angle_values(90, sp, cp);
         }},
        {"cursor home",
         [] {
             t_menu = 0;
             c_menu = 0;
         }},
        {"a glyph of the title changed", [] { EF[16 * '0' + 5] ^= 0x5A; }},
        {"and back", [] { EF[16 * '0' + 5] ^= 0x5A; }},
        {"pose 0", [] { read_pose_data(0, 0, 0, 0, 0); }},
        {"start view", [] { set_start_camera(); }},
    };
    for (const auto& [what, change] : walk) {
        change();
        // Drawn again and again: no frame may depend on the one before.
        for (int again = 0; again < 4; ++again) {
            Clear(8);
            draw_frame();
            const std::vector<uint8_t> shown(screen, screen + PAGE_BYTES);
            const std::vector<uint8_t> want = plain_frame();
            ASSERT_EQ(shown, want) << what << (again ? ", drawn again" : "");
        }
    }
    read_pose_data(0, 0, 0, 0, 0);
    set_start_camera();
    t_menu = c_menu = 0;
}
