// The posing tools' core: reach, planted feet, the mirror of turns, the
// joint ranges and balance, each on the sample fighter in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "body/acting_body.h"
#include "body/balance.h"
#include "body/foot_pins.h"
#include "body/joint_bends.h"
#include "body/joint_limits.h"
#include "body/limb_search.h"
#include "body/mirror.h"
#include "body/reach.h"
#include "geometry/store.h"
#include "poses/pose_file.h"
#include "poses/pose_records.h"

namespace {

// The start body of the sample library, counters at 0.
void start_body() {
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
    reset_value();
}

double apart(BodyPoint a, BodyPoint b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

double farthest_apart(const BodyPositions& a, const BodyPositions& b) {
    double d = 0;
    for (int i = 0; i < BODY_VERTICES; ++i) d = std::fmax(d, apart(a[i], b[i]));
    return d;
}

std::array<int16_t, JOINT_COUNT> counters() {
    std::array<int16_t, JOINT_COUNT> c{};
    for (int k = 0; k < JOINT_COUNT; ++k) c[k] = *joint_list[k].counter;
    return c;
}

bool in_range(const BodyPositions& pose) {
    const auto past = joints_past_range(pose);
    return std::all_of(past.begin(), past.end(), [](double p) { return p <= 0.5; });
}

void expect_in_range(const BodyPositions& pose, const char* what) {
    const auto past = joints_past_range(pose);
    for (int k = 0; k < JOINT_COUNT; ++k) EXPECT_LE(past[k], 0.5) << what << ": " << joint_list[k].name;
}

TEST(JointLimits, EveryJointHasARangeTheStanceLiesIn) {
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const JointLimit& l = joint_limits[k];
        EXPECT_LT(l.lowest, l.highest) << joint_list[k].name;
        EXPECT_GE(l.stance, l.lowest) << joint_list[k].name;
        EXPECT_LE(l.stance, l.highest) << joint_list[k].name;
        EXPECT_GT(std::strlen(l.motion), 0u) << joint_list[k].name;
    }
    // A partner's range is its mirror's: the same motion on the other side.
    for (const JointMirror& m : joint_mirrors) {
        if (!sided(m.joint)) continue;
        const JointLimit &a = joint_limits[m.joint], &b = joint_limits[m.partner];
        const bool same = a.lowest == b.lowest && a.highest == b.highest;
        const bool opposite = a.lowest == -b.highest && a.highest == -b.lowest;
        EXPECT_TRUE(m.sign > 0 ? same : opposite) << joint_list[m.joint].name;
    }
}

// What a pose is past its range for, as the panel names it: a shoulder or a
// hip by itself, a hinge by its joint; the hands' twists and the fingers left
// to the other tests.
std::vector<std::string> flagged(const BodyPositions& pose) {
    const auto past = joints_past_range(pose);
    std::vector<std::string> names;
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const bool aside = k == J_r_hand || k == J_l_hand || k >= J_right_finger || joint_limits[k].by_direction;
        if (!aside && past[k] > 0.5) names.push_back(joint_list[k].name);
    }
    for (const BallLimit& b : ball_limits)
        if (past[b.hinges[0]] > 0.5) names.push_back(b.name);
    return names;
}

TEST(JointLimits, ShouldersAndHipsGoByWhereTheLimbPointsOtherJointsByTheirBend) {
    PoseLibrary library;
    ASSERT_EQ(load_library(POSE_DATA_DIR "/POSE_NEW.DAT", library), LoadResult::loaded);
    struct Case {
        const char* what;
        int record;                    // the pose the turns are typed on
        std::vector<JointTurn> turns;  // in menu order
        bool flip;                     // then mirrored
        std::vector<std::string> past;
    };
    const Case cases[] = {
        {"the stance", 0, {}, false, {}},
        // Arms straight out (both shoulder hinges far round), or 45 down.
        {"T-pose", 11, {}, false, {}},
        {"A-pose", 12, {}, false, {}},
        // A thigh raised 76 a third of the way out to the side; the ankles bent past.
        {"crouch", 2, {}, false, {"pitch_r_foot", "pitch_l_foot"}},
        {"kick, thigh level", 10, {}, false, {"pitch_head", "pitch_r_foot", "roll_r_foot", "pitch_body"}},
        {"arm overhead in front", 0, {{J_pitch_r_arm, 160}}, false, {}},
        {"arm level out to the side", 0, {{J_roll_r_arm, 90}}, false, {}},
        {"upper arm far behind the back", 0, {{J_pitch_r_arm, -100}}, false, {"r_shoulder"}},
        {"the same flipped", 0, {{J_pitch_r_arm, -100}}, true, {"l_shoulder"}},
        {"arm up behind the head", 0, {{J_roll_r_arm, 170}}, false, {"r_shoulder"}},
        {"arm behind the back, across", 0, {{J_roll_r_arm, -80}}, false, {"r_shoulder"}},
        {"thigh far back", 0, {{J_pitch_r_leg, -60}}, false, {"r_hip"}},
        {"thigh 70 out to the side", 0, {{J_pitch_r_leg, 20}, {J_roll_r_leg, -85}}, false, {"r_hip"}},
        {"thigh 40 out to the side", 0, {{J_pitch_r_leg, 45}, {J_roll_r_leg, 115}}, false, {}},
        {"thigh level in front", 0, {{J_pitch_r_leg, -40}, {J_roll_r_leg, 110}}, false, {}},
        {"thigh 60 across the other", 0, {{J_pitch_r_leg, -80}, {J_roll_r_leg, 30}}, false, {"r_hip"}},
        {"elbow bent past", 0, {{J_r_elbow, 40}}, false, {"r_elbow"}},
        {"knee bent backwards", 0, {{J_l_lap, -40}}, false, {"l_lap"}},
    };
    for (const Case& c : cases) {
        start_body();
        set_acting_body(record_positions(library.records[c.record]));
        type_turns(c.turns);
        if (c.flip) mirror_acting_pose();
        EXPECT_EQ(flagged(acting_body()), c.past) << c.what;
    }
}

TEST(JointBends, TurnsInMenuOrderFromTheStanceReadBack) {
    struct Case {
        std::vector<JointTurn> turns;
    };
    const Case cases[] = {
        {{{J_r_elbow, -40}}},
        {{{J_pitch_r_arm, 35}, {J_roll_r_arm, -20}, {J_r_elbow, -30}, {J_r_hand, 45}}},
        {{{J_pitch_l_arm, -50}, {J_roll_l_arm, 60}, {J_l_elbow, 20}}},
        {{{J_pitch_r_leg, 40}, {J_roll_r_leg, -15}, {J_r_lap, 70}, {J_pitch_r_foot, -20}, {J_roll_r_foot, 10}}},
        {{{J_pitch_l_leg, -20}, {J_roll_l_leg, 25}, {J_l_lap, 10}, {J_pitch_l_foot, 25}, {J_roll_l_foot, -12}}},
        {{{J_yaw_head, 30}, {J_pitch_head, -25}}},
        {{{J_yaw_body, 40}, {J_pitch_body, -30}}},
        {{{J_yaw_player, 50}, {J_pitch_player, 20}, {J_right_finger2, 70}, {J_left_finger1, 45}}},
    };
    for (const Case& c : cases) {
        start_body();
        type_turns(c.turns);
        const auto bends = joint_bends(acting_body());
        std::array<double, JOINT_COUNT> expected{};
        for (const JointTurn& t : c.turns)
            if (!joint_limits[t.joint].free) expected[t.joint] = t.degrees;
        // pitch_body tips the head back against it; the neck's bend is the head's against the torso.
        expected[J_pitch_head] -= expected[J_pitch_body];
        for (int k = 0; k < JOINT_COUNT; ++k) {
            if (k == J_right_finger || k == J_left_finger) continue;
            EXPECT_NEAR(bends[k], expected[k], 0.2)
                << joint_list[k].name << " after " << joint_list[c.turns[0].joint].name;
        }
    }
}

TEST(Reach, TargetsInsideTheLimbsSpanAreReachedWithinHalfAUnitAndInRange) {
    std::mt19937 random(36);
    for (int limb = 0; limb < LIMB_COUNT; ++limb)
        for (int trial = 0; trial < 6; ++trial) {
            start_body();
            // A target the limb can reach: where turns that keep it in range
            // take the point, moved off the whole-degree grid by up to 0.4.
            const BodyPositions stance = acting_body();
            do {
                set_acting_body(stance);
                std::vector<JointTurn> turns;
                for (JointId j : limbs[limb].chain) {
                    const SearchBounds b = turn_bounds(j, 0);
                    turns.push_back(
                        {j, std::uniform_int_distribution<int>(b.lowest * 2 / 3, b.highest * 2 / 3)(random)});
                }
                type_turns(turns);
            } while (!in_range(acting_body()));
            BodyPoint target = limb_point(acting_body(), limb);
            std::uniform_real_distribution<float> jitter(-0.23f, 0.23f);
            target = {target.x + jitter(random), target.y + jitter(random), target.z + jitter(random)};
            set_acting_body(stance);
            reset_value();

            const Reach r = solve_reach(limb, target);
            EXPECT_EQ(farthest_apart(acting_body(), stance), 0) << "the solve leaves the body as it was";
            EXPECT_LE(r.distance, REACHED_WITHIN) << limbs[limb].name << " trial " << trial;
            type_turns(r.turns);
            EXPECT_NEAR(apart(limb_point(acting_body(), limb), target), r.distance, 1e-4);
            EXPECT_EQ(apart(limb_point(acting_body(), limb), r.reached), 0);
            for (const JointTurn& t : r.turns) EXPECT_EQ(*joint_list[t.joint].counter, t.degrees);
            expect_in_range(acting_body(), limbs[limb].name);
        }
}

TEST(Reach, ATargetOutOfReachIsApproachedAndTheShortfallSaid) {
    start_body();
    const BodyPositions stance = acting_body();
    const BodyPoint shoulder = stance[38];
    const BodyPoint far{shoulder.x + 200, shoulder.y, shoulder.z};
    const Reach r = solve_reach(LIMB_R_HAND, far);
    // The arm is about 35 long: the fist stops well short, pointing at it.
    EXPECT_GT(r.distance, 150);
    EXPECT_LT(r.distance, 200 - 25);
    EXPECT_NEAR(apart(r.reached, far), r.distance, 1e-3);
    type_turns(r.turns);
    expect_in_range(acting_body(), "out of reach");
}

TEST(Reach, NoJointEndsPastItsRangeOrFartherPastThanItWas) {
    struct Case {
        const char* what;
        std::vector<JointTurn> start;
        BodyPoint from_shoulder;  // the target
    };
    const Case cases[] = {
        // Straight at it the upper arm would swing up behind the back.
        {"above and behind", {}, {-35, 0, 10}},
        {"low behind", {}, {-25, 0, -15}},
        {"elbow bent 166, past 150", {{J_r_elbow, 40}}, {5, -5, -10}},
        {"upper arm far behind", {{J_pitch_r_arm, -100}}, {20, -5, 0}},
        {"upper arm far behind, the target farther", {{J_pitch_r_arm, -100}}, {-30, 0, 20}},
    };
    for (const Case& c : cases) {
        start_body();
        const BodyPoint shoulder = acting_body()[38];
        type_turns(c.start);
        const auto before = joints_past_range(acting_body());
        const Reach r = solve_reach(LIMB_R_HAND, {shoulder.x + c.from_shoulder.x, shoulder.y + c.from_shoulder.y,
                                                  shoulder.z + c.from_shoulder.z});
        type_turns(r.turns);
        const auto after = joints_past_range(acting_body());
        for (int k = 0; k < JOINT_COUNT; ++k)
            EXPECT_LE(after[k], std::max(before[k], 0.5) + 1e-6) << c.what << ": " << joint_list[k].name;
    }
}

TEST(FootPins, PinnedFeetStayThroughTurnsOfTheBodyAndThePelvis) {
    const std::vector<JointTurn> moves[] = {
        {{J_pitch_player, 12}},
        {{J_roll_player, -8}},
        {{J_rz_player, 25}},
        {{J_yaw_player, -15}},
        {{J_pitch_player, -10}, {J_roll_player, 6}},
        {{J_yaw_body, 40}, {J_pitch_body, -30}},
    };
    for (const auto& move : moves) {
        start_body();
        const FootPin pins[] = {pin_foot(LIMB_R_FOOT), pin_foot(LIMB_L_FOOT)};
        type_turns(move);
        for (const FootPin& pin : pins) {
            const PinHold hold = hold_pin(pin);
            type_turns(hold.turns);
            EXPECT_LE(hold.middle_off, PIN_HELD_WITHIN) << joint_list[move[0].joint].name;
        }
        for (const FootPin& pin : pins) {
            const BodyPositions pose = acting_body();
            const int first = body_parts[limbs[pin.limb].part].first;
            double middle = 0;
            BodyPoint shift{0, 0, 0};
            for (int i = 0; i < FOOT_VERTICES; ++i)
                shift = {shift.x + pose[first + i].x - pin.where[i].x, shift.y + pose[first + i].y - pin.where[i].y,
                         shift.z + pose[first + i].z - pin.where[i].z};
            middle = std::hypot(shift.x, shift.y, shift.z) / FOOT_VERTICES;
            EXPECT_LE(middle, PIN_HELD_WITHIN) << joint_list[move[0].joint].name << " " << limbs[pin.limb].name;
        }
    }
}

TEST(Mirror, EachJointsPartnerTurnIsTheMirrorOfItsTurn) {
    start_body();
    const BodyPositions stance = acting_body();
    for (int k = 0; k < JOINT_COUNT; ++k) {
        if (k == J_move_side_player) continue;  // needs the other body
        set_acting_body(mirrored(stance));
        type_turn({k, 25});
        const BodyPositions turned_mirror = mirrored(acting_body());
        set_acting_body(stance);
        type_turn(mirrored_turn({k, 25}));
        EXPECT_LT(farthest_apart(acting_body(), turned_mirror), 1e-3) << joint_list[k].name;
    }
}

// The tools hand over their turns through type_turns: a list its counters
// cannot hold, counting each joint's earlier turns in it, is made not at all.
TEST(TypedTurns, AListACounterCannotHoldIsNotMade) {
    const struct {
        const char* what;
        int16_t elbow;
        std::vector<JointTurn> turns;
        int misfit;
    } cases[] = {
        {"one over", 32760, {{J_r_elbow, 10}}, 0},
        {"two that add up over", 0, {{J_pitch_r_arm, 5}, {J_r_elbow, 32000}, {J_r_elbow, 800}}, 2},
        {"under", -32760, {{J_r_elbow, -9}}, 0},
        {"back within", 32760, {{J_r_elbow, -10}, {J_r_elbow, 17}}, -1},
    };
    for (const auto& c : cases) {
        start_body();
        *joint_list[J_r_elbow].counter = c.elbow;
        const BodyPositions before = acting_body();
        const auto held = counters();
        EXPECT_EQ(first_misfit(c.turns), c.misfit) << c.what;
        EXPECT_EQ(type_turns(c.turns), c.misfit < 0) << c.what;
        if (c.misfit >= 0) {
            if (c.turns.size() == 1) {
                EXPECT_FALSE(type_turn(c.turns[0])) << c.what;
            }
            const BodyPositions after = acting_body();
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << c.what;
            EXPECT_EQ(counters(), held) << c.what;
        } else {
            EXPECT_EQ(*joint_list[J_r_elbow].counter, 32767) << c.what;
        }
    }
    // The mirror of -32768 is no counter: F7's flip is refused with the pose as it was.
    start_body();
    *joint_list[J_roll_r_foot].counter = -32768;
    const auto held = counters();
    EXPECT_EQ(mirror_misfit(), J_roll_r_foot);
    EXPECT_FALSE(mirror_acting_pose());
    EXPECT_EQ(counters(), held);
}

TEST(Mirror, TwiceGivesTheBodyAndTheCountersBack) {
    start_body();
    type_turns({{J_pitch_r_arm, 40}, {J_r_elbow, -90}, {J_yaw_body, 60}, {J_roll_r_foot, -32767}, {J_yaw_head, -5}});
    const BodyPositions pose = acting_body();
    const auto before = counters();
    mirror_acting_pose();
    EXPECT_EQ(*joint_list[J_pitch_l_arm].counter, 40);
    EXPECT_EQ(*joint_list[J_l_elbow].counter, -90);
    EXPECT_EQ(*joint_list[J_yaw_body].counter, -60);
    EXPECT_EQ(*joint_list[J_roll_l_foot].counter, 32767);
    EXPECT_EQ(*joint_list[J_pitch_r_arm].counter, 0);
    mirror_acting_pose();
    EXPECT_EQ(counters(), before);
    const BodyPositions again = acting_body();
    EXPECT_EQ(std::memcmp(&again, &pose, sizeof pose), 0);
}

TEST(Mirror, TheSamplesLeftJabFlipsIntoARightJabAndBack) {
    PoseLibrary library;
    ASSERT_EQ(load_library(POSE_DATA_DIR "/POSE_NEW.DAT", library), LoadResult::loaded);
    const PoseRecord* jab = nullptr;
    for (const PoseRecord& r : library.records)
        if (record_name(r) == "l_punch") jab = &r;
    ASSERT_NE(jab, nullptr);
    // The jab's arm typed on the stance, its turns read off the record.
    const BodyPositions record = record_positions(*jab);
    const auto bends = joint_bends(record);
    start_body();
    for (JointId k : {J_pitch_l_arm, J_roll_l_arm, J_l_elbow, J_l_hand})
        type_turn({k, static_cast<int>(std::lround(bends[k]))});
    for (int v = 0; v < BODY_VERTICES; ++v) {  // the fingers aside, all of it
        if (std::strstr(body_parts[part_of_vertex(v)].name, "finger") != nullptr) continue;
        EXPECT_LT(apart(acting_body()[v], record[v]), 1e-3) << v;
    }

    const BodyPositions left = acting_body();
    mirror_acting_pose();
    const BodyPositions right = acting_body(), flipped = mirrored(left);
    EXPECT_EQ(std::memcmp(&right, &flipped, sizeof right), 0);
    const std::pair<JointId, int> counted[] = {{J_pitch_r_arm, 40}, {J_roll_r_arm, 20}, {J_r_elbow, -80},
                                               {J_r_hand, 90},      {J_pitch_l_arm, 0}, {J_l_elbow, 0}};
    for (auto [joint, degrees] : counted) EXPECT_EQ(*joint_list[joint].counter, degrees) << joint_list[joint].name;
    // The right fist is out in front where the left one was, on the other side.
    const BodyPoint fist = limb_point(right, LIMB_R_HAND), lead = limb_point(left, LIMB_L_HAND);
    EXPECT_FLOAT_EQ(fist.x, lead.x);
    EXPECT_FLOAT_EQ(fist.y, -lead.y);
    // The flipped jab is read against the mirrored stance: each joint as far
    // past its range as its partner was (the jab twists its fist 90, past the
    // forearm's 80), the right elbow bent as the left one was.
    const auto right_bends = joint_bends(right), left_bends = joint_bends(left);
    for (const JointMirror& m : joint_mirrors)
        EXPECT_NEAR(degrees_past_range(m.joint, right_bends[m.joint]),
                    degrees_past_range(m.partner, left_bends[m.partner]), 0.2)
            << joint_list[m.joint].name;
    EXPECT_GT(degrees_past_range(J_r_hand, right_bends[J_r_hand]), 9);
    EXPECT_NEAR(joint_limits[J_r_elbow].stance + joint_bends(right)[J_r_elbow],
                joint_limits[J_l_elbow].stance + joint_bends(left)[J_l_elbow], 0.2);
    mirror_acting_pose();
    const BodyPositions back = acting_body();
    EXPECT_EQ(std::memcmp(&back, &left, sizeof back), 0);
}

TEST(Balance, TheStanceStandsOverItsFeetAndALeanFalls) {
    start_body();
    const Balance stance = balance_now();
    EXPECT_TRUE(stance.stands());
    EXPECT_GT(stance.margin, 2);
    EXPECT_NEAR(stance.ground, 0, 1e-4);
    // The outline is the two soles': every corner a foot vertex.
    for (const BodyPoint& p : stance.support) {
        bool on_a_foot = false;
        for (int i = 274; i <= 329; ++i) on_a_foot |= apart(p, acting_body()[i]) < 1e-4;
        EXPECT_TRUE(on_a_foot) << p.x << "," << p.y;
    }
    EXPECT_GT(stance.centre.z, 40);
    EXPECT_LT(stance.centre.z, 70);

    // Tipped far forward on its toes, the body falls, and says by how much.
    type_turn({J_pitch_body, -80});
    type_turn({J_pitch_player, -25});
    const Balance lean = balance_now();
    EXPECT_FALSE(lean.stands());
    EXPECT_LT(lean.margin, -5);
}

}  // namespace
