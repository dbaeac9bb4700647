// Reach in the timeline, as a new user tries it: F6, F10, and one left drag of
// the fighter's right hand to the opponent's chin; the fist follows live, the
// release lands in the key's counters (one timeline undo step), and the
// motion saved from it poses the fist on the chin.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "body/reach.h"
#include "body/skeleton.h"
#include "editor/parts_on_screen.h"
#include "editor/timeline.h"
#include "geometry/body_layout.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "poses/motion_file.h"
#include "poses/motion_frames.h"
#include "test_support.h"

namespace {

using namespace test_support;

// The chin: the head's lowest vertex, the one nearest the fighter among equals.
const Vertex& chin() {
    const BodyPart& head = body_parts[0];
    const Vertex* best = nullptr;
    for (int i = head.first; i <= head.last; ++i) {
        const Vertex* v = vertex_slot(BODY_VERTICES + i) /* the opponent, second in the store */;
        if (best == nullptr || v->z < best->z - 1e-3 || (std::fabs(v->z - best->z) <= 1e-3 && v->x < best->x)) best = v;
    }
    return *best;
}

BodyPoint hand_centre() {
    BodyPositions pose{};
    for (int i = 0; i < BODY_VERTICES; ++i) {
        const Vertex* v = vertex_slot(i);
        pose[i] = {v->x, v->y, v->z};
    }
    return limb_point(pose, LIMB_R_HAND);
}

// The scene of a motion of one key at `distance`, seen as the timeline sees it.
void scene(const fs::path& dir, const Motion& m) {
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    MotionRecords records;
    std::string why;
    const bool built = build_motion_scene(m, records, why);
    fs::current_path(was);
    ASSERT_TRUE(built) << why;
    pose_motion_frame(m, records, 0);
    timeline_side_camera();
    set_zoom();
}

TEST(TimelineReach, OneDragPutsTheRightFistOnTheOpponentsChin) {
    ScratchFolder dir("timeline-reach", ScratchFolder::sample_data);
    // The opponent brought 25 nearer (five presses of -), within an arm's reach.
    Motion m;
    m.keys.resize(1);
    m.keys[0].hold = 3;
    m.distance = 45;
    scene(dir.path(), m);
    // A pixel of the right hand the frame shows, and the chin's.
    int hx = -1, hy = -1;
    for (int y = 0; y < 200 && hx < 0; ++y)
        for (int x = 0; x < 176 && hx < 0; ++x)
            if (part_at(x, y) >= 0 && std::string(body_parts[part_at(x, y)].name) == "r_hand") hx = x, hy = y;
    ASSERT_GE(hx, 0);
    const Vertex target = chin();
    const int cx = static_cast<int>(std::lround(target.screen_x)), cy = static_cast<int>(std::lround(target.screen_y));

    const std::string keys = "F6 F10 \"-----\" drag:" + std::to_string(hx) + "," + std::to_string(hy) + ":" +
                             std::to_string(cx) + "," + std::to_string(cy) + ":8 ";
    const Outcome r = run_script(dir.path(), keys + "\"s\" \"fist.motion\" Enter F6 End Enter", "--interactive");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const MotionParse p = read_motion_file((dir.path() / "fist.motion").c_str());
    ASSERT_TRUE(p.ok) << p.reason;
    ASSERT_EQ(p.motion.keys.size(), 1u);
    EXPECT_EQ(p.motion.distance, 45);
    const JointTurns& t = p.motion.keys[0].turns;
    EXPECT_NE(t[J_pitch_r_arm] | t[J_roll_r_arm] | t[J_r_elbow], 0);
    EXPECT_EQ(t[J_pitch_l_arm] | t[J_roll_l_arm] | t[J_l_elbow], 0);

    // The key's counters, as the game step turns them, put the fist there.
    scene(dir.path(), p.motion);
    const BodyPoint fist = hand_centre();
    const Vertex& c = chin();
    EXPECT_LE(std::hypot(fist.x - c.x, fist.y - c.y, fist.z - c.z), 0.5)
        << "fist " << fist.x << " " << fist.y << " " << fist.z << " chin " << c.x << " " << c.y << " " << c.z;

    // Ctrl+Z after the drag takes the whole reach back: the key as it was.
    const Outcome u = run_script(dir.path(), keys + "Ctrl+Z \"s\" \"back.motion\" Enter F6 End Enter", "--interactive");
    ASSERT_EQ(u.status, 0) << u.out << u.err;
    const MotionParse b = read_motion_file((dir.path() / "back.motion").c_str());
    ASSERT_TRUE(b.ok) << b.reason;
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(b.motion.keys[0].turns[j], 0) << joint_list[j].name;
}

}  // namespace
