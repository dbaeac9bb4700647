// The joints on a made-up body: which vertices each turn moves, the sign and
// direction of the turns, the hinge vertices that must not move at all, and
// the 16-bit counters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "body/joints.h"
#include "geometry/arith.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "synthetic_body.h"

namespace {

constexpr int BODY = BODY_VERTICES;

class Joints : public ::testing::Test {
protected:
    void SetUp() override {
        PP = 0;
        start = scattered_positions(BODY);
        build_body(start);
    }
    void TearDown() override { PP = 0; }
    std::vector<Pos> start;
};

bool moved(const Pos& a, const Pos& b) { return !(a == b); }

double dist(const Pos& a, const Pos& b) {
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z));
}

// Right-handed turn of p by `angle` about the line through a with direction d
// (Rodrigues' formula, independent of the transform code).
Pos turned(const Pos& p, const Pos& a, Pos d, double angle) {
    double n = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    double ux = d.x / n, uy = d.y / n, uz = d.z / n;
    double vx = p.x - a.x, vy = p.y - a.y, vz = p.z - a.z;
    double c = std::cos(angle), s = std::sin(angle), dot = ux * vx + uy * vy + uz * vz;
    double rx = vx * c + (uy * vz - uz * vy) * s + ux * dot * (1 - c);
    double ry = vy * c + (uz * vx - ux * vz) * s + uy * dot * (1 - c);
    double rz = vz * c + (ux * vy - uy * vx) * s + uz * dot * (1 - c);
    return {float(rx + a.x), float(ry + a.y), float(rz + a.z)};
}

TEST(JointList, NamesAreInMenuOrderWithTheirOwnCounters) {
    std::set<std::string> names;
    std::set<int16_t*> counters;
    std::set<void (*)(float)> operations;
    for (const JointEntry& j : joint_list) {
        names.insert(j.name);
        counters.insert(j.counter);
        operations.insert(j.perform);
    }
    EXPECT_EQ(names.size(), size_t(JOINT_COUNT));
    EXPECT_EQ(counters.size(), size_t(JOINT_COUNT));
    EXPECT_EQ(operations.size(), size_t(JOINT_COUNT));
    // The places the menu and the game's source fix, with name, operation and
    // counter belonging together.
    struct Fixed {
        int k;
        const char* name;
        void (*perform)(float);
        int16_t* counter;
    };
    const Fixed fixed[] = {
        {0, "yaw_head", yaw_head, &v_yaw_head},
        {4, "r_elbow", r_elbow, &v_r_elbow},
        {12, "r_lap", r_lap, &v_r_lap},
        {23, "move_side_player", move_side_player, &v_move_side_player},
        {27, "right_finger", right_finger, &v_right_finger},
        {33, "left_finger", left_finger, &v_left_finger},
        {38, "left_finger5", left_finger5, &v_left_finger5},
    };
    for (const Fixed& f : fixed) {
        EXPECT_STREQ(joint_list[f.k].name, f.name) << f.k;
        EXPECT_EQ(joint_list[f.k].perform, f.perform) << f.name;
        EXPECT_EQ(joint_list[f.k].counter, f.counter) << f.name;
    }
}

// The design wraps the counter modulo 65536; here the addition that would wrap
// is refused and the counter stays.
TEST(JointCounters, AdditionStopsAtSixteenBits) {
    struct Case {
        int16_t from;
        int add;
        bool fits;
        int16_t to;
    };
    const Case cases[] = {{32767, 1, false, 32767},  {-32768, -1, false, -32768},   {30, -30, true, 0},
                          {-45, 0, true, -45},       {20000, 20000, false, 20000},  {-32768, 65535, true, 32767},
                          {0, 2000000000, false, 0}, {32767, -65535, true, -32768}, {1, INT32_MAX, false, 1}};
    for (const Case& c : cases) {
        int16_t counter = c.from;
        EXPECT_EQ(counter_holds(c.from, c.add), c.fits) << c.from << " + " << c.add;
        EXPECT_EQ(add_to_counter(counter, c.add), c.fits) << c.from << " + " << c.add;
        EXPECT_EQ(counter, c.to) << c.from << " + " << c.add;
    }
}

TEST_F(Joints, ResetValueZeroesEveryCounterAndMovesNothing) {
    for (int k = 0; k < JOINT_COUNT; ++k) *joint_list[k].counter = int16_t(k + 1);
    reset_value();
    for (const JointEntry& j : joint_list) EXPECT_EQ(*j.counter, 0) << j.name;
    EXPECT_EQ(body_positions(BODY), start);
}

// Every joint turns something for a real angle and, for angle 0, moves
// vertices at most by rounding. move_side_player has no partner here.
TEST_F(Joints, EveryJointActsAndAZeroAngleIsAlmostStill) {
    for (const JointEntry& j : joint_list) {
        build_body(start);
        j.perform(0.0f);
        std::vector<Pos> after = body_positions(BODY);
        for (int i = 0; i < BODY; ++i) EXPECT_LT(dist(after[i], start[i]), 1e-3) << j.name << " " << i;

        build_body(start);
        j.perform(deg_to_rad(25));
        after = body_positions(BODY);
        int count = 0;
        for (int i = 0; i < BODY; ++i) count += moved(after[i], start[i]);
        if (std::strcmp(j.name, "move_side_player") == 0)
            EXPECT_EQ(count, 0);
        else
            EXPECT_GT(count, 0) << j.name;
    }
}

TEST_F(Joints, RElbowMovesOnlyTheForearmHandAndFingers) {
    r_elbow(deg_to_rad(-45));
    std::vector<Pos> after = body_positions(BODY);
    for (int i = 0; i < BODY; ++i) {
        if (i >= 54 && i <= 141)
            EXPECT_TRUE(moved(after[i], start[i])) << i;
        else
            EXPECT_EQ(after[i], start[i]) << i;
    }
}

// The leg rolls run their axis pairs in the same direction; only the right one
// turns by the negated angle. The line's height part counts as positive.
TEST_F(Joints, LegRollsTurnAboutTheirDiagonalWithTheirSign) {
    struct Case {
        void (*joint)(float);
        int first, last, from, to;
        double sign;
    };
    const Case cases[] = {{roll_r_leg, 246, 287, 248, 246, -1}, {roll_l_leg, 288, 329, 290, 288, +1}};
    for (const Case& c : cases) {
        build_body(start);
        c.joint(deg_to_rad(30));
        std::vector<Pos> after = body_positions(BODY);
        const Pos a = start[c.from], b = start[c.to];
        const Pos d{b.x - a.x, b.y - a.y, std::fabs(b.z - a.z)};
        for (int i = 0; i < BODY; ++i) {
            if (i < c.first || i > c.last) {
                EXPECT_EQ(after[i], start[i]) << i;
                continue;
            }
            Pos want = turned(start[i], a, d, c.sign * 30 * M_PI / 180);
            EXPECT_LT(dist(after[i], want), 2e-3) << i;
        }
    }
}

TEST_F(Joints, PitchRArmThirtyThenMinusThirtyComesBack) {
    // With the axis end not lower than its start the first turn leaves the
    // axis in place, so the second one undoes it.
    start[45].z = start[43].z + 5;
    build_body(start);
    const JointEntry& arm = joint_list[2];
    int16_t& counter = *arm.counter;
    counter = 0;
    for (int n : {30, -30}) {
        arm.perform(deg_to_rad(n));
        add_to_counter(counter, n);
    }
    EXPECT_EQ(v_pitch_r_arm, 0);
    std::vector<Pos> after = body_positions(BODY);
    for (int i = 0; i < BODY; ++i) {
        if (i >= 38 && i <= 141)
            EXPECT_LT(dist(after[i], start[i]), 1e-3) << i;
        else
            EXPECT_EQ(after[i], start[i]) << i;
    }
}

TEST_F(Joints, WholeHandsBendTheirFiveFingersInOrder) {
    struct Case {
        void (*whole)(float);
        void (*fingers[5])(float);
        int first, last;
    };
    const Case cases[] = {
        {right_finger, {right_finger1, right_finger2, right_finger3, right_finger4, right_finger5}, 72, 141},
        {left_finger, {left_finger1, left_finger2, left_finger3, left_finger4, left_finger5}, 176, 245}};
    for (const Case& c : cases) {
        for (auto finger : c.fingers) finger(deg_to_rad(20));
        const std::vector<Pos> one_by_one = body_positions(BODY);
        build_body(start);
        c.whole(deg_to_rad(20));
        const std::vector<Pos> after = body_positions(BODY);
        EXPECT_EQ(after, one_by_one);
        for (int i = 0; i < BODY; ++i) {
            if (i < c.first || i > c.last) {
                EXPECT_EQ(after[i], start[i]) << i;
            }
        }
        for (int tip = c.first + 13; tip <= c.last; tip += 14) EXPECT_TRUE(moved(after[tip], start[tip])) << tip;
        build_body(start);
    }
}

// The second turn of a finger hinges on a vertex it shares with the first
// segment: that vertex stays exactly where the first turn put it.
TEST_F(Joints, SecondFingerTurnLeavesTheKnuckleExactlyInPlace) {
    struct Case {
        void (*joint)(float);
        int b;
        bool reversed;
        float sign;
        int still;
    };
    const Case cases[] = {{right_finger1, 72, false, 1, 79},   {right_finger2, 86, false, 1, 93},
                          {right_finger3, 100, false, 1, 107}, {right_finger4, 114, false, 1, 121},
                          {right_finger5, 128, false, 1, 135}, {left_finger1, 176, true, 1, 182},
                          {left_finger2, 190, false, -1, 197}, {left_finger3, 204, false, -1, 211},
                          {left_finger4, 218, false, -1, 225}, {left_finger5, 232, false, -1, 239}};
    const float angle = deg_to_rad(40);
    for (const Case& c : cases) {
        build_body(start);
        const short from = short(c.reversed ? c.b + 1 : c.b + 3), to = short(c.reversed ? c.b + 3 : c.b + 1);
        general_rotation(short(c.b), short(c.b + 13), from, to, c.sign * angle);
        const Pos after_first = body_positions(BODY)[c.still];

        build_body(start);
        c.joint(angle);
        const std::vector<Pos> after = body_positions(BODY);
        EXPECT_EQ(after[c.still], after_first) << "finger at " << c.b;
        EXPECT_TRUE(moved(after[c.b + 12], start[c.b + 12])) << "finger at " << c.b;
    }
}

// The joints of more than one turn are exactly their turns in order; each
// later turn uses its hinge where the earlier turns have moved it.
TEST_F(Joints, MultiTurnJointsAreTheirTurnsInOrder) {
    struct Row {
        short first, last, from, to;
        float sign;
    };
    struct Case {
        void (*joint)(float);
        std::vector<Row> rows;
    };
    std::vector<Case> cases = {
        {yaw_body, {{0, 31, 32, 37, 1}, {38, 245, 32, 37, 1}}},
        {pitch_body, {{0, 31, 29, 31, 1}, {38, 245, 29, 31, 1}, {0, 19, 17, 19, -1}}},
    };
    void (*right[5])(float) = {right_finger1, right_finger2, right_finger3, right_finger4, right_finger5};
    void (*left[5])(float) = {left_finger1, left_finger2, left_finger3, left_finger4, left_finger5};
    for (short k = 0; k < 5; ++k) {
        const short r = short(72 + 14 * k), l = short(176 + 14 * k);
        cases.push_back({right[k],
                         {{r, short(r + 13), short(r + 3), short(r + 1), 1},
                          {short(r + 6), short(r + 13), short(r + 7), short(r + 6), 1}}});
        if (k == 0)
            cases.push_back({left[k],
                             {{l, short(l + 13), short(l + 1), short(l + 3), 1},
                              {short(l + 6), short(l + 13), short(l + 6), short(l + 7), 1}}});
        else
            cases.push_back({left[k],
                             {{l, short(l + 13), short(l + 3), short(l + 1), -1},
                              {short(l + 6), short(l + 13), short(l + 7), short(l + 6), -1}}});
    }
    const float angle = deg_to_rad(33);
    for (const Case& c : cases) {
        build_body(start);
        for (const Row& row : c.rows) general_rotation(row.first, row.last, row.from, row.to, row.sign * angle);
        const std::vector<Pos> want = body_positions(BODY);
        build_body(start);
        c.joint(angle);
        EXPECT_EQ(body_positions(BODY), want) << "turns from " << c.rows[0].first;
    }
}

TEST_F(Joints, WholeBodyTurnsKeepTheirAxisStartExactly) {
    // `on_axis` lies on the turning line and may keep its place up to rounding.
    struct Case {
        void (*joint)(float);
        int still, on_axis;
    };
    const Case cases[] = {{yaw_player, 32, 37}, {pitch_player, 34, 36}, {roll_player, 33, 35}, {rz_player, 37, 37}};
    for (const Case& c : cases) {
        build_body(start);
        c.joint(deg_to_rad(35));
        const std::vector<Pos> after = body_positions(BODY);
        for (int i = 0; i < BODY; ++i) {
            if (i == c.still) {
                EXPECT_EQ(after[i], start[i]) << i;
            } else if (i != c.on_axis) {
                EXPECT_TRUE(moved(after[i], start[i])) << i;
            }
        }
    }
    // rz_player circles a vertical line: heights stay.
    build_body(start);
    rz_player(deg_to_rad(35));
    const std::vector<Pos> after = body_positions(BODY);
    for (int i = 0; i < BODY; ++i) EXPECT_NEAR(after[i].z, start[i].z, 1e-4) << i;
}

TEST_F(Joints, MoveSidePlayerCirclesTheOtherBodyOrNothing) {
    // One body: there is no vertex 367 to circle, and nothing moves.
    move_side_player(deg_to_rad(30));
    EXPECT_EQ(body_positions(BODY), start);

    // Two bodies: the acting one circles vertex 37 of the other, which is
    // vertex 367 - PP; the other body stays put.
    std::vector<Pos> two = start;
    for (Pos p : scattered_positions(BODY, 777)) two.push_back({p.x + 120, p.y, p.z});
    for (int16_t pp : {int16_t(0), int16_t(330)}) {
        PP = pp;
        build_body(two);
        move_side_player(deg_to_rad(30));
        const std::vector<Pos> after = body_positions(2 * BODY);
        const Pos pivot = two[367 - pp];
        auto flat = [&pivot](const Pos& p) { return std::hypot(double(p.x - pivot.x), double(p.y - pivot.y)); };
        for (int i = 0; i < 2 * BODY; ++i) {
            if (i < pp || i >= pp + BODY) {
                EXPECT_EQ(after[i], two[i]) << "PP " << pp << " vertex " << i;
                continue;
            }
            EXPECT_TRUE(moved(after[i], two[i])) << "PP " << pp << " vertex " << i;
            EXPECT_NEAR(after[i].z, two[i].z, 1e-4) << i;
            EXPECT_NEAR(flat(after[i]), flat(two[i]), 1e-3) << i;
        }
    }
}

}  // namespace
