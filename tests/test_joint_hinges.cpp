// Every joint on our sample fighter: it moves exactly its part, its hinge
// stays where it is, and it turns that part the way its name says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "body/joints.h"
#include "body/sample_body.h"
#include "geometry/arith.h"
#include "geometry/store.h"

namespace {

struct P {
    double x, y, z;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(P a) { return std::sqrt(dot(a, a)); }

using Body = std::vector<P>;

// Puts a fresh sample body in the global store for each case, so no turn from an earlier joint
// carries over. The vertices go in one by one in the layout's order, which is what lets the tests
// use layout indices directly, and set_vertex_address() runs once they are all in.
void build_sample() {
    PP = 0;
    reset_store();
    for (const BodyPoint& p : sample_body()) new_vertex(p.x, p.y, p.z);
    set_vertex_address();
}

// Returns copies, so the body taken before a joint runs keeps its values while the joint changes
// the store in place.
Body positions() {
    Body out;
    for (int i = 0; i < BODY_VERTICES; ++i) out.push_back({v_address[i]->x, v_address[i]->y, v_address[i]->z});
    return out;
}

// Exact equality at float precision, with no tolerance: a vertex that was turned and landed a
// rounding step away counts as moved.
bool identical(P a, P b) { return float(a.x) == float(b.x) && float(a.y) == float(b.y) && float(a.z) == float(b.z); }

// Both ends are inclusive, so centre(b, 82, 85) averages four vertices. last must not be less than
// first, or n drops to zero or below.
P centre(const Body& b, int first, int last) {
    P c{0, 0, 0};
    for (int i = first; i <= last; ++i) c = {c.x + b[i].x, c.y + b[i].y, c.z + b[i].z};
    const double n = last - first + 1;
    return {c.x / n, c.y / n, c.z / n};
}

// A finger tip (the tip ring's middle) moves towards the finger's own palm
// side: from corner 0 (its back) to corner 1 of its knuckle ring's back and
// front (b + 4 and b + 5).
bool curls(const Body& before, const Body& after, int finger) {
    // For the finger at 72 this is the shift of the middle of vertices 82 to 85.
    const P moved = centre(after, finger + 10, finger + 13) - centre(before, finger + 10, finger + 13);
    const P palm_side = before[finger + 5] - before[finger + 4];
    // Dividing both sides by len(palm_side) shows the rule: the tip must travel more than 0.1
    // units along the palm direction, however wide the knuckle ring is.
    return dot(moved, palm_side) > 0.1 * len(palm_side);
}

// The half unit of margin keeps rounding, or a bend that hardly changes the distance, from passing
// as a bend.
bool closer(const Body& before, const Body& after, int a, int b) {
    return len(after[a] - after[b]) < len(before[a] - before[b]) - 0.5;
}

using Check = std::function<bool(const Body& before, const Body& after)>;

// One row of the table. The index lists say which vertices may move, and the check says which way.
// A vertex in no range must stay bit for bit, so an empty ranges list demands that nothing moves.
struct JointCase {
    const char* name;
    void (*perform)(float);
    std::vector<std::pair<int, int>> ranges;  // the vertices the joint turns
    // Looked up before near, so an index in both lists would be held to the exact rule.
    std::vector<int> fixed;                   // of those, the ones that stay bit for bit (axis start)
    std::vector<int> near;                    // others on the hinge line, still up to rounding
    const char* turns;                        // what the check below means
    Check check;
};

// Body landmarks (vertex indices of the layout).
constexpr int NOSE = 8, CROWN = 0, NECK_FRONT = 16;
constexpr int R_WRIST = 62, R_HAND_TIP = 71, L_WRIST = 166, L_HAND_TIP = 175;
constexpr int R_THUMB_SIDE = 68, L_THUMB_SIDE = 172;  // the fists' knuckle rings, corner 1
constexpr int R_SHOULDER = 42, L_SHOULDER = 146;      // ring 1 of the upper arm
constexpr int R_ELBOW = 50, L_ELBOW = 154;            // elbow ring
constexpr int R_HIP = 246, L_HIP = 288, R_ANKLE = 270, L_ANKLE = 312;
constexpr int R_TOE = 277, L_TOE = 319;

// Takes the first index of a four-vertex ring: R_ELBOW = 50 gives the middle of 50 to 53. A ring's
// middle stands for the limb better than a single corner, which also shifts as the ring itself
// turns.
P ring_centre(const Body& b, int first) { return centre(b, first, first + 3); }

// One joint to a case, its fields on as few lines as they need.
// clang-format off
std::vector<JointCase> joint_cases() {
    std::vector<JointCase> c;
    auto add = [&](JointCase jc) { c.push_back(std::move(jc)); };
    // The axis runs from vertex 0 to 16. The start keeps its exact bits, while the end may pick up
    // rounding; most single-turn rows below split their hinge pair between fixed and near in the
    // same way.
    add({"yaw_head", yaw_head, {{0, 19}}, {0}, {16}, "the face turns to the left (+y)",
         [](const Body& b, const Body& a) { return a[NOSE].y > b[NOSE].y + 0.5; }});
    add({"pitch_head", pitch_head, {{0, 19}}, {17}, {19}, "the head tips back, chin up",
         [](const Body& b, const Body& a) { return a[CROWN].x < b[CROWN].x - 1 && a[NOSE].z > b[NOSE].z; }});
    add({"pitch_r_arm", pitch_r_arm, {{38, 141}}, {43}, {45}, "the right arm swings forward (+x) and up",
         [](const Body& b, const Body& a) {
             return ring_centre(a, R_ELBOW).x > ring_centre(b, R_ELBOW).x + 2 && a[R_HAND_TIP].z > b[R_HAND_TIP].z + 2;
         }});
    add({"roll_r_arm", roll_r_arm, {{38, 141}}, {42}, {44}, "the right arm swings out to the side (-y)",
         [](const Body& b, const Body& a) {
             return ring_centre(a, R_ELBOW).y < ring_centre(b, R_ELBOW).y - 2;
         }});
    // No vertex is fixed here because the elbow ring, 50 to 53, lies before the range and is held
    // still by the out-of-range rule. 55 and 57 are inside the range but on the hinge line, so
    // they may shift only by rounding.
    add({"r_elbow", r_elbow, {{54, 141}}, {}, {55, 57}, "the right elbow bends (wrist nearer the shoulder)",
         [](const Body& b, const Body& a) { return closer(b, a, R_WRIST, R_SHOULDER); }});
    // The hinge pair is 62 and 71. 62 is outside the range, so only 71 needs listing.
    add({"r_hand", r_hand, {{63, 141}}, {}, {71}, "the right fist turns its thumb side out (-y)",
         [](const Body& b, const Body& a) { return a[R_THUMB_SIDE].y < b[R_THUMB_SIDE].y - 0.5; }});
    // Left arm indices are the right ones plus 104, so the right hinge 43 to 45 corresponds to 147
    // to 149. The left joint starts at 149 instead, running the pair the other way, and the same
    // positive angle swings both arms forward.
    add({"pitch_l_arm", pitch_l_arm, {{142, 245}}, {149}, {147}, "the left arm swings forward (+x) and up",
         [](const Body& b, const Body& a) {
             return ring_centre(a, L_ELBOW).x > ring_centre(b, L_ELBOW).x + 2 && a[L_HAND_TIP].z > b[L_HAND_TIP].z + 2;
         }});
    add({"roll_l_arm", roll_l_arm, {{142, 245}}, {148}, {146}, "the left arm swings out to the side (+y)",
         [](const Body& b, const Body& a) { return ring_centre(a, L_ELBOW).y > ring_centre(b, L_ELBOW).y + 2; }});
    add({"l_elbow", l_elbow, {{158, 245}}, {}, {159, 161}, "the left elbow bends",
         [](const Body& b, const Body& a) { return closer(b, a, L_WRIST, L_SHOULDER); }});
    // The pair is 166 and 175, matching 62 and 71 on the right, but the start is now 175. It lies
    // inside the range and so must keep its exact bits.
    add({"l_hand", l_hand, {{167, 245}}, {175}, {}, "the left fist turns its thumb side out (+y)",
         [](const Body& b, const Body& a) { return a[L_THUMB_SIDE].y > b[L_THUMB_SIDE].y + 0.5; }});
    add({"pitch_r_leg", pitch_r_leg, {{246, 287}}, {247}, {249}, "the right thigh rises forward",
         [](const Body& b, const Body& a) {
             return ring_centre(a, R_ANKLE).x > ring_centre(b, R_ANKLE).x + 2 && ring_centre(a, R_ANKLE).z > ring_centre(b, R_ANKLE).z;
         }});
    // The same positive angle takes both feet towards +y: inwards for the right leg here, outwards
    // for the left in roll_l_leg. The two leg rolls are therefore not mirror images, unlike the
    // arm rolls.
    add({"roll_r_leg", roll_r_leg, {{246, 287}}, {248}, {246}, "the right foot swings in and up (+y)",
         [](const Body& b, const Body& a) {
             const P f0 = ring_centre(b, R_ANKLE), f1 = ring_centre(a, R_ANKLE);
             return f1.y > f0.y + 2 && f1.z > f0.z;
         }});
    // The hinge line passes through 263 and 265, inside the turned range. The check needs both
    // parts: the ankle comes nearer the hip, and it does so by going back (-x), not forward.
    add({"r_lap", r_lap, {{262, 287}}, {}, {263, 265}, "the right knee bends, the foot goes back",
         [](const Body& b, const Body& a) {
             return closer(b, a, R_ANKLE, R_HIP) && ring_centre(a, R_ANKLE).x < ring_centre(b, R_ANKLE).x;
         }});
    add({"pitch_r_foot", pitch_r_foot, {{274, 287}}, {275}, {280}, "the right toes rise",
         [](const Body& b, const Body& a) { return a[R_TOE].z > b[R_TOE].z + 1; }});
    // Both lists are empty, so each of the 14 vertices from 274 to 287 has to move visibly.
    // Requiring one edge to rise and the other to sink tells a roll from a lift of the whole foot.
    add({"roll_r_foot", roll_r_foot, {{274, 287}}, {}, {}, "the right foot rolls, its inner (+y) edge up",
         [](const Body& b, const Body& a) { return a[275].z > b[275].z + 0.5 && a[280].z < b[280].z - 0.5; }});
    // Left leg indices are the right ones plus 42. The right hinge 247 to 249 becomes 289 to 291,
    // and this joint starts at 291, so it runs reversed.
    add({"pitch_l_leg", pitch_l_leg, {{288, 329}}, {291}, {289}, "the left thigh rises forward",
         [](const Body& b, const Body& a) {
             return ring_centre(a, L_ANKLE).x > ring_centre(b, L_ANKLE).x + 2 && ring_centre(a, L_ANKLE).z > ring_centre(b, L_ANKLE).z;
         }});
    add({"roll_l_leg", roll_l_leg, {{288, 329}}, {290}, {288}, "the left leg rises out to the side (+y)",
         [](const Body& b, const Body& a) {
             const P f0 = ring_centre(b, L_ANKLE), f1 = ring_centre(a, L_ANKLE);
             return f1.y > f0.y + 2 && f1.z > f0.z;
         }});
    add({"l_lap", l_lap, {{304, 329}}, {}, {305, 307}, "the left knee bends, the foot goes back",
         [](const Body& b, const Body& a) {
             return closer(b, a, L_ANKLE, L_HIP) && ring_centre(a, L_ANKLE).x < ring_centre(b, L_ANKLE).x;
         }});
    add({"pitch_l_foot", pitch_l_foot, {{316, 329}}, {322}, {317}, "the left toes rise",
         [](const Body& b, const Body& a) { return a[L_TOE].z > b[L_TOE].z + 1; }});
    add({"roll_l_foot", roll_l_foot, {{316, 329}}, {}, {}, "the left foot rolls as the mirror of the right, its inner (-y) edge up",
         [](const Body& b, const Body& a) { return a[317].z > b[317].z + 0.5 && a[322].z < b[322].z - 0.5; }});
    add({"yaw_player", yaw_player, {{0, 329}}, {32}, {37}, "the whole body turns to its left",
         [](const Body& b, const Body& a) { return a[NOSE].y > b[NOSE].y + 1; }});
    add({"pitch_player", pitch_player, {{0, 329}}, {34}, {36}, "the whole body tips backwards",
         [](const Body& b, const Body& a) { return a[CROWN].x < b[CROWN].x - 5; }});
    add({"roll_player", roll_player, {{0, 329}}, {33}, {35}, "the whole body leans over to its right (-y)",
         [](const Body& b, const Body& a) { return a[CROWN].y < b[CROWN].y - 5; }});
    // A single body has no vertex 367 to circle.
    add({"move_side_player", move_side_player, {}, {}, {}, "nothing (no second body)",
         [](const Body&, const Body&) { return true; }});
    // Both pelvis vertices are exact here: 37 is the pivot, and 32 stands straight above it with
    // the same x and y, so its horizontal offset from the turning line is zero. The test of
    // vertical axes below guards that.
    add({"rz_player", rz_player, {{0, 329}}, {32, 37}, {}, "the whole body turns left about the pelvis, heights kept",
         [](const Body& b, const Body& a) {
             for (size_t i = 0; i < b.size(); ++i)
                 if (std::fabs(a[i].z - b[i].z) > 1e-3) return false;
             return a[NOSE].y > b[NOSE].y + 1;
         }});
    // The ranges leave out 32 to 37. The axis vertices 32 and 37 are among them, so they are
    // covered by the out-of-range rule and not by fixed.
    add({"yaw_body", yaw_body, {{0, 31}, {38, 245}}, {}, {}, "the upper body turns left, right shoulder forward",
         [](const Body& b, const Body& a) {
             return a[NOSE].y > b[NOSE].y + 1 && ring_centre(a, R_SHOULDER).x > ring_centre(b, R_SHOULDER).x + 2;
         }});
    // After leaning 0 to 31 and 38 to 245 back about 29 and 31, the joint turns the head, 0 to 19,
    // by the opposite angle about 17 and 19. Vertex 29 is outside that second range, so it still
    // keeps its exact bits.
    add({"pitch_body", pitch_body, {{0, 31}, {38, 245}}, {29}, {31}, "the upper body leans back, head kept upright",
         [](const Body& b, const Body& a) {
             // The two opposite turns cancel in direction, so the vector from neck to crown must
             // come out the same although the crown itself has moved back by more than 5.
             const P up0 = b[CROWN] - b[NECK_FRONT], up1 = a[CROWN] - a[NECK_FRONT];
             return a[CROWN].x < b[CROWN].x - 5 && len(up1 - up0) < 1e-3;
         }});

    // Fingers: each finger curls towards its palm; the whole-hand joints curl
    // all five.
    struct Finger {
        const char* name;
        void (*perform)(float);
        // A finger owns 14 consecutive vertices starting here, so the next finger on the same hand
        // starts 14 higher.
        int first;
    };
    const Finger fingers[] = {
        {"right_finger1", right_finger1, 72},  {"right_finger2", right_finger2, 86},
        {"right_finger3", right_finger3, 100}, {"right_finger4", right_finger4, 114},
        {"right_finger5", right_finger5, 128}, {"left_finger1", left_finger1, 176},
        {"left_finger2", left_finger2, 190},   {"left_finger3", left_finger3, 204},
        {"left_finger4", left_finger4, 218},   {"left_finger5", left_finger5, 232},
    };
    for (const Finger& f : fingers) {
        const int b = f.first;
        const bool reversed = b == 176;  // left_finger1 runs its pairs the other way
        // For b = 72 the range is 72 to 85 with 75 fixed and 73 near; for b = 176 it is 176 to 189
        // with 177 fixed and 179 near. The joint's second turn moves only b + 6 onwards, so it
        // does not disturb the first hinge. The check captures b by value because it outlives this
        // loop.
        add({f.name, f.perform, {{b, b + 13}}, {reversed ? b + 1 : b + 3}, {reversed ? b + 3 : b + 1},
             "the finger curls towards the palm",
             [b](const Body& before, const Body& after) { return curls(before, after, b); }});
    }
    add({"right_finger", right_finger, {{72, 141}}, {75, 89, 103, 117, 131}, {73, 87, 101, 115, 129},
         "all five right fingers curl towards the palm",
         [](const Body& b, const Body& a) {
             // Visits 72, 86, 100, 114 and 128; one finger that fails to curl fails the whole
             // hand.
             for (int f = 72; f < 142; f += 14)
                 if (!curls(b, a, f)) return false;
             return true;
         }});
    // The first entries, 177 and 179, follow the reversed pair of left_finger1; the other four
    // fingers use first + 3 as fixed and first + 1 as near.
    add({"left_finger", left_finger, {{176, 245}}, {177, 193, 207, 221, 235}, {179, 191, 205, 219, 233},
         "all five left fingers curl towards the palm",
         [](const Body& b, const Body& a) {
             for (int f = 176; f < 246; f += 14)
                 if (!curls(b, a, f)) return false;
             return true;
         }});
    return c;
}
// clang-format on

void PrintTo(const JointCase& c, std::ostream* os) { *os << c.name; }

class JointHinges : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointHinges, MovesItsPartAboutItsHingeTheWayItsNameSays) {
    const JointCase& jc = GetParam();
    build_sample();
    const Body before = positions();
    // The checks are written for a positive angle; a negative one would reverse the directions
    // they expect.
    jc.perform(deg_to_rad(20));
    const Body after = positions();

    auto in_range = [&](int i) {
        for (auto [first, last] : jc.ranges)
            if (i >= first && i <= last) return true;
        return false;
    };
    auto listed = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
    for (int i = 0; i < BODY_VERTICES; ++i) {
        const double shift = len(after[i] - before[i]);
        // Expectations do not stop the test, so one run reports each misplaced vertex and still
        // reaches the direction check.
        if (!in_range(i) || listed(jc.fixed, i)) {
            EXPECT_TRUE(identical(after[i], before[i])) << jc.name << ": vertex " << i << " moved by " << shift;
        } else if (listed(jc.near, i)) {
            EXPECT_LT(shift, 1e-3) << jc.name << ": hinge vertex " << i;
        } else {
            // A single turn of 20 degrees shifts a vertex at distance r from the hinge by 2 r
            // sin(10°), about 0.35 r. Anything more than roughly 0.015 off the line therefore
            // passes, and a vertex that fails is either on the hinge and should be listed, or was
            // not turned.
            EXPECT_GT(shift, 0.005) << jc.name << ": vertex " << i << " of the turned part stayed";
        }
    }
    EXPECT_TRUE(jc.check(before, after)) << jc.name << " should turn so that " << jc.turns;
}

// The joint's name becomes part of the test name, so names in the table must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryJoint, JointHinges, ::testing::ValuesIn(joint_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A turn takes its axis pointing upwards, so a left joint that runs its hinge
// pair the other way mirrors the right one only while the pair is level; the
// two vertical axes must be truly vertical to turn about a line, not a cone.
TEST(SampleBodyHinges, HingePairsAreLevelAndVerticalAxesVertical) {
    // Reads the layout directly, without the store, so it tests the sample data and not the
    // joints.
    const BodyPositions b = sample_body();
    // The last two pairs are the two hinges of left_finger1, at first + 1 and + 3, then + 6 and +
    // 7.
    const std::pair<int, int> level[] = {
        {17, 19},   {29, 31},   {33, 35},   {34, 36},   {42, 44},   {43, 45},   {51, 53},   {62, 71},
        {146, 148}, {147, 149}, {155, 157}, {166, 175}, {246, 248}, {247, 249}, {259, 261}, {270, 272},
        {275, 280}, {288, 290}, {289, 291}, {301, 303}, {312, 314}, {317, 322}, {177, 179}, {182, 183},
    };
    // Compared exactly: even a slight slope would give the pair an upper end, and the axis would
    // then point the same way whichever vertex the joint starts from.
    for (auto [p, q] : level) EXPECT_EQ(b[p].z, b[q].z) << p << " and " << q;
    for (auto [p, q] : {std::pair{0, 16}, std::pair{32, 37}}) {
        EXPECT_EQ(b[p].x, b[q].x) << p << " above " << q;
        EXPECT_EQ(b[p].y, b[q].y) << p << " above " << q;
        // The first vertex must also be clearly the upper one, so the axis has a real length and a
        // definite direction.
        EXPECT_GT(b[p].z, b[q].z + 5);
    }
    // The head turns about a line near its middle.
    const P head = [&] {
        P c{0, 0, 0};
        for (int i = 0; i < 20; ++i) c = {c.x + b[i].x / 20, c.y + b[i].y / 20, c.z + b[i].z / 20};
        return c;
    }();
    // Only the horizontal distance matters, since the axis through vertex 0 is vertical. A larger
    // offset would make the head swing sideways instead of turning in place.
    EXPECT_LT(std::hypot(b[0].x - head.x, b[0].y - head.y), 2.5);
}

}  // namespace
