// The built-in motions on two fighters made from a small synthetic pose file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "body/mesh.h"
#include "geometry/draw.h"
#include "geometry/store.h"
#include "poses/motion_library.h"
#include "poses/pose_file.h"
#include "poses/two_body.h"
#include "test_support.h"

namespace {

using P3 = std::array<float, 3>;
constexpr int N = BODY_VERTICES;

// Record 0 (standing) and record 3 (hit) of the synthetic library: a compact
// cloud of points (no joint can swing a part far), vertex 37 at x = y = 0 and vertex 329 at z = 0
// as a stored pose has them. Record 3 is told apart by a lean.
std::vector<P3> synthetic_pose(int record) {
    std::vector<P3> p(N);
    for (int i = 0; i < N; ++i) {
        const float lean = record == 3 ? 0.2f * static_cast<float>(i % 50) : 0.0f;
        p[i] = {static_cast<float>(3.0 * std::sin(0.7 * i)) + lean, static_cast<float>(4.0 * std::cos(1.1 * i)),
                static_cast<float>(2 + (i * 37) % 41)};
    }
    p[37][0] = p[37][1] = 0;
    p[329][2] = 0;
    return p;
}

void write_library(const std::string& path, int records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int r = 0; r < records; ++r) {
        std::string name = "rec" + std::to_string(r);
        name.resize(10);  // the name field, zero-filled
        std::fwrite(name.data(), 1, name.size(), f);
        for (const P3& v : synthetic_pose(r)) std::fwrite(v.data(), sizeof(float), 3, f);
    }
    std::fclose(f);
}

P3 pos(int i) { return {v_address[i]->x, v_address[i]->y, v_address[i]->z}; }

std::vector<P3> snapshot() {
    std::vector<P3> s;
    for (int i = 0; i < 2 * N && v_address[i] != nullptr; ++i) s.push_back(pos(i));
    return s;
}

// Vertex indices (absolute) that differ between two snapshots.
std::vector<int> moved(const std::vector<P3>& a, const std::vector<P3>& b) {
    std::vector<int> m;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].data(), b[i].data(), sizeof(P3)) != 0) m.push_back(static_cast<int>(i));
    return m;
}

// Every field but next_motion (padding makes memcmp of records unsound).
bool same_fields(const PLAYER& a, const PLAYER& b) {
    return a.heading == b.heading && a.pos_x == b.pos_x && a.pos_y == b.pos_y && a.dir_y == b.dir_y &&
           a.dir_x == b.dir_x && a.standing == b.standing && a.guarding == b.guarding && a.hit_kind == b.hit_kind &&
           a.delay == b.delay && a.reserved_1 == b.reserved_1 && a.knocked_down == b.knocked_down &&
           a.energy == b.energy && std::memcmp(a.reserved_2, b.reserved_2, sizeof a.reserved_2) == 0 &&
           a.opponent == b.opponent;
}

// A fresh scene with the bodies `separation` apart, then `distance` as the
// case wants it (the contact tests are gated by `distance`, not by geometry).
void rebuild(float dist, float separation = 120) {
    distance = separation;
    ASSERT_TRUE(build_two_body_scene());
    quit_round = 0;
    distance = dist;
}

void run_step(int who, motion_step step) {
    PP = static_cast<int16_t>(330 * who);
    step(&players[who]);
    PP = 0;
}

// Makes one part of a body (vertex range relative to its base) span the whole
// scene, so that every contact test meets that part first or only it.
void swell(int base, int first, int last) {
    *v_address[base + first] = {v_address[base + first]->next, -1e4f, -1e4f, -1e4f, 0, 0, 0, 0};
    *v_address[base + last] = {v_address[base + last]->next, 1e4f, 1e4f, 1e4f, 0, 0, 0, 0};
}

class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.enter();
        write_library("POSE_NEW.DAT", 4);
        distance = 120;
        quit_round = 0;
        ASSERT_TRUE(build_two_body_scene());
    }
    void TearDown() override {
        distance = 120;
        PP = 0;
    }
    test_support::ScratchFolder dir_{"motion-" + test_support::current_test_name()};
};

TEST(MotionRecord, FieldsInTheGameOrderAndSizes) {
    EXPECT_EQ(offsetof(PLAYER, heading), 0u);
    EXPECT_EQ(offsetof(PLAYER, pos_x), 4u);
    EXPECT_EQ(offsetof(PLAYER, pos_y), 8u);
    EXPECT_EQ(offsetof(PLAYER, dir_y), 12u);
    EXPECT_EQ(offsetof(PLAYER, dir_x), 16u);
    EXPECT_EQ(offsetof(PLAYER, standing), 20u);
    EXPECT_EQ(offsetof(PLAYER, guarding), 21u);
    EXPECT_EQ(offsetof(PLAYER, hit_kind), 22u);
    EXPECT_EQ(offsetof(PLAYER, delay), 23u);
    EXPECT_EQ(offsetof(PLAYER, reserved_1), 24u);
    EXPECT_EQ(offsetof(PLAYER, knocked_down), 25u);
    EXPECT_EQ(offsetof(PLAYER, energy), 26u);
    EXPECT_EQ(offsetof(PLAYER, reserved_2), 28u);
    EXPECT_EQ(sizeof(PLAYER::reserved_2), 8u);
    EXPECT_EQ(sizeof(PLAYER::energy), 2u);
    EXPECT_EQ(sizeof(PLAYER::heading) + sizeof(PLAYER::dir_x), 8u);
    // On the 32-bit build the two pointers follow at 36 and 40: 44 bytes.
    EXPECT_GE(offsetof(PLAYER, next_motion), 36u);
    EXPECT_GT(offsetof(PLAYER, opponent), offsetof(PLAYER, next_motion));
}

TEST_F(Motion, SceneHoldsTwoFacingBodies) {
    ASSERT_NE(v_address[659], nullptr);
    EXPECT_EQ(v_address[660], nullptr);
    int faces = 0, body2_32 = 0, body2_48 = 0;
    for (Face* f = FirstFc; f != nullptr; f = f->next, ++faces) {
        if (faces < BODY_FACES) continue;
        body2_32 += f->color == 32;
        body2_48 += f->color == 48;
    }
    EXPECT_EQ(faces, 2 * BODY_FACES);
    EXPECT_GT(body2_32, 0);
    EXPECT_EQ(body2_48, 0);
    // Body 2 is body 1 turned half round about its pelvis apex, 120 along x.
    const auto r0 = synthetic_pose(0);
    for (int i : {0, 100, 329}) {
        EXPECT_NEAR(v_address[330 + i]->x, 120 - r0[i][0], 1e-4) << i;
        EXPECT_NEAR(v_address[330 + i]->y, -r0[i][1], 1e-4) << i;
        EXPECT_FLOAT_EQ(v_address[330 + i]->z, r0[i][2]) << i;
    }
    EXPECT_EQ(players[0].opponent, &players[1]);
    EXPECT_EQ(players[1].opponent, &players[0]);
    EXPECT_EQ(players[1].dir_x, -1.0f);
}

struct Chain {
    const char* first;
    int energy;
    int max_steps;
    std::vector<const char*> runs;  // the steps in order
    float pos_along_dir;            // the record's move along its direction
    bool ends_in_pose0;
};

// Every chain, for both fighters: the steps run, next_motion after each run,
// the other fighter's body and record untouched, and the fields that the
// library never changes left alone.
TEST_F(Motion, EveryChainRunsAsTheTableSaysForBothFighters) {
    const std::vector<Chain> chains = {
        {"walk_forward", 100, 20, {"walk_forward", "walk_forward_2", "walk_forward_3"}, 8, true},
        {"walk_back", 100, 20, {"walk_back", "walk_back_2", "walk_back_3"}, -3, true},
        {"walk_left", 100, 20, {"walk_left", "walk_left_2"}, 0, false},
        {"walk_right", 100, 20, {"walk_right", "walk_right_2"}, 0, false},
        {"left_zap", 100, 20, {"left_zap", "default_pose"}, 0, true},
        {"right_zap", 100, 20, {"right_zap", "default_pose"}, 0, true},
        {"upper_kick",
         100,
         20,
         {"upper_kick", "upper_kick_2", "upper_kick_3", "delay_pose", "default_pose"},
         -30,
         true},
        {"down_hited",
         1,
         20,
         {"down_hited", "down_hited_2", "down_hited_3", "delay_pose", "delay_pose", "delay_pose", "default_pose"},
         -20,
         true},
        {"down_hited",
         0,
         6,
         {"down_hited", "down_hited_2", "down_hited_3", "knuckdown", "no_move", "no_move"},
         -20,
         false},
        {"down_hited", -7, 5, {"down_hited", "down_hited_2", "down_hited_3", "knuckdown", "no_move"}, -20, false},
        {"guard", 100, 20, {"guard", "guard_2", "guard_2", "guard_2"}, 0, false},
    };
    for (int who = 0; who < 2; ++who) {
        for (const Chain& c : chains) {
            SCOPED_TRACE(std::string(c.first) + " energy " + std::to_string(c.energy) + " fighter " +
                         std::to_string(who));
            rebuild(120);
            quit_round = 0;
            PLAYER& me = players[who];
            me.energy = static_cast<int16_t>(c.energy);
            const PLAYER start = me, other = players[1 - who];
            const auto before = snapshot();
            std::vector<std::string> ran;
            const int steps = run_motion(who, find_motion_step(c.first), c.max_steps, 2, [&](int n, motion_step step) {
                ran.push_back(motion_step_name(step));
                const bool last = n == static_cast<int>(c.runs.size());
                const char* next = last ? (c.energy <= 0 ? "no_move" : "") : c.runs[n];
                EXPECT_STREQ(motion_step_name(me.next_motion), next) << "after run " << n;
                EXPECT_EQ(PP, 0);
            });
            EXPECT_EQ(steps, static_cast<int>(c.runs.size()));
            ASSERT_EQ(ran.size(), c.runs.size());
            for (size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i], c.runs[i]) << i;

            for (int i : moved(before, snapshot()))
                ASSERT_TRUE(i >= 330 * who && i < 330 * who + N) << "vertex " << i << " moved";
            EXPECT_TRUE(same_fields(players[1 - who], other));
            EXPECT_EQ(me.standing, start.standing);
            EXPECT_EQ(me.energy, start.energy);
            EXPECT_EQ(me.heading, start.heading);
            EXPECT_EQ(me.dir_x, start.dir_x);
            EXPECT_EQ(me.dir_y, start.dir_y);
            EXPECT_EQ(me.hit_kind, 0);
            EXPECT_EQ(distance, 120.0f);
            EXPECT_FLOAT_EQ(me.pos_x, start.pos_x + c.pos_along_dir * start.dir_x);
            EXPECT_FLOAT_EQ(me.pos_y, start.pos_y + c.pos_along_dir * start.dir_y);
            EXPECT_EQ(me.knocked_down, c.energy <= 0 ? 1 : 0);
            EXPECT_EQ(quit_round, c.energy <= 0 ? 1 : 0);
            if (c.ends_in_pose0) {
                // Back in pose 0 at the record's position: the pelvis apex stands on it.
                EXPECT_NEAR(v_address[330 * who + 37]->x, me.pos_x, 1e-3);
                EXPECT_NEAR(v_address[330 * who + 37]->y, me.pos_y, 1e-3);
                EXPECT_FLOAT_EQ(v_address[330 * who + 37]->z, synthetic_pose(0)[37][2]);
            }
        }
    }
}

// Which vertices of the acting body a single step moves (relative ranges).
TEST_F(Motion, StepsMoveOnlyTheirParts) {
    struct Case {
        motion_step step;
        uint8_t delay, guarding;
        std::vector<std::pair<int, int>> parts;  // empty: nothing moves
    };
    const std::vector<Case> cases = {
        {walk_forward, 0, 0, {{142, 245}, {288, 329}}},  // left arm and left leg
        {walk_back, 0, 0, {{0, 31}, {38, 245}}},         // the upper body, not pelvis or legs
        {guard, 0, 0, {{0, 31}, {38, 245}}},
        {guard_2, 0, 1, {}},  // a held guard
        {delay_pose, 1, 0, {}},
        {delay_pose, 0, 0, {}},
        {knuckdown, 0, 0, {}},
        {no_move, 0, 0, {}},
    };
    for (int who = 0; who < 2; ++who) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(motion_step_name(c.step)) + " fighter " + std::to_string(who));
            rebuild(120);
            players[who].delay = c.delay;
            players[who].guarding = c.guarding;
            const auto before = snapshot();
            run_step(who, c.step);
            const auto m = moved(before, snapshot());
            for (int i : m) {
                const int rel = i - 330 * who;
                bool inside = false;
                for (auto [a, b] : c.parts) inside |= rel >= a && rel <= b;
                EXPECT_TRUE(inside) << "vertex " << i << " moved";
            }
            if (!c.parts.empty()) {
                EXPECT_GT(m.size(), 100u);
            }
        }
    }
}

// The torso and pelvis of these steps move only with the whole body, so they
// show the body move itself; 60 is not far enough for a forward move.
TEST_F(Motion, BodyMovesAndTheSixtyUnitRule) {
    struct Case {
        motion_step step;
        float dist;
        int last_rel;     // vertices 0 (or 32) .. last_rel show the move
        float along, dz;  // move: along * dir, then dz
        int first_rel = 0;
    };
    const std::vector<Case> cases = {
        {walk_forward_2, 60.5f, 37, 20, -5},
        {walk_forward_2, 60, 37, 0, -5},
        {walk_back_2, 60, 37, -13, -2},
        {upper_kick, 61, 37, 10, -5},
        {upper_kick, 60, 37, 0, -5},
        {left_zap, 100, 37, 10, 0},
        {left_zap, 60, 37, 0, 0},
        {right_zap, 100, 37, 10, 0, 32},
        {right_zap, 60, 37, 0, 0, 32},
    };
    for (int who = 0; who < 2; ++who) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(motion_step_name(c.step)) + " at " + std::to_string(c.dist) + " fighter " +
                         std::to_string(who));
            rebuild(c.dist);
            const PLAYER& me = players[who];
            const auto before = snapshot();
            run_step(who, c.step);
            for (int r = c.first_rel; r <= c.last_rel; ++r) {
                const int i = 330 * who + r;
                EXPECT_FLOAT_EQ(v_address[i]->x, before[i][0] + c.along * me.dir_x) << r;
                EXPECT_FLOAT_EQ(v_address[i]->y, before[i][1] + c.along * me.dir_y) << r;
                EXPECT_FLOAT_EQ(v_address[i]->z, before[i][2] + c.dz) << r;
            }
        }
    }
}

// upper_kick_2 turns the whole body, so its forward move shows as the
// difference between a run at 60 and one just above.
TEST_F(Motion, KickLungesOnlyAboveSixty) {
    auto after_kick_2 = [](float d) {
        rebuild(d);
        run_step(0, upper_kick_2);
        return snapshot();
    };
    const auto at60 = after_kick_2(60), above = after_kick_2(60.25f);
    for (int i = 0; i < N; ++i) {
        EXPECT_NEAR(above[i][0] - at60[i][0], 30, 1e-3) << i;
        EXPECT_NEAR(above[i][1] - at60[i][1], 0, 1e-3) << i;
        EXPECT_EQ(above[i][2], at60[i][2]) << i;
    }
}

TEST_F(Motion, WalkForwardKeepsItsGroundAtSixty) {
    for (float d : {60.0f, 60.5f}) {
        rebuild(d);
        run_motion(0, walk_forward, 10);
        EXPECT_EQ(players[0].pos_x, d > 60 ? 8.0f : 0.0f) << d;
        EXPECT_EQ(players[0].pos_y, 0.0f) << d;
    }
}

// walk_left + walk_left_2 circle the body about the other fighter's pelvis
// apex by -40/distance in all (walk_right by +40/distance), with the height
// and every field but next_motion as before.
TEST_F(Motion, SideStepsCircleTheOpponent) {
    struct Case {
        motion_step first;
        float numerator, dist;
    };
    for (int who = 0; who < 2; ++who) {
        for (const Case& c :
             {Case{walk_left, -40, 120}, Case{walk_right, 40, 120}, Case{walk_left, -40, 75}, Case{walk_right, 0, 0}}) {
            SCOPED_TRACE(std::string(motion_step_name(c.first)) + " at " + std::to_string(c.dist) + " fighter " +
                         std::to_string(who));
            rebuild(c.dist);
            const int base = 330 * who, pivot = 367 - base;
            PLAYER start = players[who];
            const auto before = snapshot();
            EXPECT_EQ(run_motion(who, c.first, 10), 2);
            const float px = before[pivot][0], py = before[pivot][1];
            const double turn = c.dist == 0 ? 0.0 : c.numerator / c.dist;
            for (int r = 0; r <= 37; ++r) {
                const P3& a = before[base + r];
                const P3 b = pos(base + r);
                ASSERT_TRUE(std::isfinite(b[0]) && std::isfinite(b[1]));
                const double a_ang = std::atan2(a[1] - py, a[0] - px);
                const double b_ang = std::atan2(b[1] - py, b[0] - px);
                EXPECT_NEAR(std::remainder(b_ang - a_ang - turn, 2 * M_PI), 0, 1e-5) << r;
                EXPECT_NEAR(std::hypot(b[0] - px, b[1] - py), std::hypot(a[0] - px, a[1] - py), 1e-3) << r;
                EXPECT_NEAR(b[2], a[2], 1e-4) << r;
            }
            EXPECT_TRUE(same_fields(start, players[who]));
        }
    }
}

void swell_and_punch(motion_step punch, int part_first, int part_last) {
    swell(330, part_first, part_last);
    run_step(0, punch);
}

// Which part of the opponent a punch meets decides hit_kind: head 1, torso or
// pelvis 2, a leg 3, an arm nothing.
TEST_F(Motion, PunchHitKindByPartMet) {
    struct Case {
        int first, last;
        uint8_t hit_kind;
    };
    const Case parts[] = {{0, 19, 1}, {20, 37, 2}, {38, 141, 0}, {142, 245, 0}, {246, 287, 3}, {288, 329, 3}};
    for (motion_step punch : {left_zap, right_zap}) {
        for (const Case& c : parts) {
            SCOPED_TRACE(std::string(motion_step_name(punch)) + " part " + std::to_string(c.first));
            rebuild(70, 400);
            swell_and_punch(punch, c.first, c.last);
            EXPECT_EQ(players[1].hit_kind, c.hit_kind);
        }
    }
    // The second fighter punching the first reaches the body at vertex 0.
    rebuild(70, 400);
    swell(0, 0, 19);
    run_step(1, right_zap);
    EXPECT_EQ(players[0].hit_kind, 1);
    EXPECT_EQ(players[1].hit_kind, 0);
}

// Whether a punch is tested at all: standing over a crouching opponent never,
// crouching under a standing one always, otherwise only against no guard.
TEST_F(Motion, PunchRuleStandingCrouchingAndGuard) {
    struct Case {
        uint8_t a_standing, o_standing, o_guarding, hit_kind;
    };
    const Case cases[] = {{1, 1, 0, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0},
                          {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.a_standing) << int(c.o_standing) << int(c.o_guarding));
        rebuild(70, 400);
        players[0].standing = c.a_standing;
        players[1].standing = c.o_standing;
        players[1].guarding = c.o_guarding;
        swell_and_punch(left_zap, 0, 19);
        EXPECT_EQ(players[1].hit_kind, c.hit_kind);
    }
}

// hit_check refuses above 80; at 80 it tests.
TEST_F(Motion, NoContactAboveEighty) {
    for (float d : {80.0f, 80.5f, 120.0f}) {
        const bool near = d <= 80;
        for (motion_step punch : {left_zap, right_zap}) {
            rebuild(d, 400);
            swell_and_punch(punch, 0, 19);
            EXPECT_EQ(players[1].hit_kind, near ? 1 : 0) << d;
        }
        for (uint8_t guarding : {0, 1}) {
            rebuild(d, 400);
            swell(330, 20, 37);
            players[1].guarding = guarding;
            const auto before = snapshot();
            run_motion(0, upper_kick, 10);
            EXPECT_EQ(players[1].hit_kind, near && !guarding ? 4 : 0) << d;
            const auto m = moved(before, snapshot());
            const bool pushed = !m.empty() && m.back() >= 330;
            EXPECT_EQ(pushed, near && guarding) << d;
        }
    }
}

// A guarded kick pushes all 330 opponent vertices back along the opponent's
// own facing: 10 in the second kick step, 15 in the third; no hit_kind.
TEST_F(Motion, GuardedKickPushesTheOpponentBack) {
    for (int who = 0; who < 2; ++who) {
        SCOPED_TRACE(who);
        rebuild(70, 400);
        const int o = 1 - who, obase = 330 * o;
        swell(obase, 20, 37);
        players[o].guarding = 1;
        const PLAYER o_start = players[o];
        run_step(who, upper_kick);
        for (float push : {10.0f, 15.0f}) {
            const auto before = snapshot();
            run_step(who, push == 10 ? upper_kick_2 : upper_kick_3);
            for (int r = 0; r < N; ++r) {
                const int i = obase + r;
                ASSERT_FLOAT_EQ(v_address[i]->x, before[i][0] - push * players[o].dir_x) << r;
                ASSERT_FLOAT_EQ(v_address[i]->y, before[i][1] - push * players[o].dir_y) << r;
                ASSERT_EQ(v_address[i]->z, before[i][2]) << r;
            }
        }
        EXPECT_TRUE(same_fields(players[o], o_start));
    }
}

TEST_F(Motion, HitReactionDelaysOrKnocksDown) {
    for (int energy : {1, 0}) {
        rebuild(120);
        players[0].energy = static_cast<int16_t>(energy);
        for (motion_step s : {down_hited, down_hited_2, down_hited_3}) run_step(0, s);
        EXPECT_EQ(players[0].delay, 2);
        if (energy > 0) {
            for (int expect : {1, 0, 0}) {
                ASSERT_EQ(players[0].next_motion, delay_pose);
                run_step(0, delay_pose);
                EXPECT_EQ(players[0].delay, expect);
            }
            EXPECT_EQ(players[0].next_motion, default_pose);
        } else {
            EXPECT_EQ(players[0].next_motion, knuckdown);
        }
    }
    // The kick waits exactly once.
    rebuild(120);
    players[0].delay = 9;
    run_step(0, upper_kick_3);
    EXPECT_EQ(players[0].delay, 0);
    EXPECT_EQ(players[0].next_motion, delay_pose);
    run_step(0, delay_pose);
    EXPECT_EQ(players[0].next_motion, default_pose);
}

// down_hited loads record 3 at height 10 where the fighter has been thrown to.
TEST_F(Motion, HitLoadsPoseThreeBehindTheFighter) {
    run_step(0, down_hited);
    EXPECT_EQ(players[0].pos_x, -20.0f);
    const auto r3 = synthetic_pose(3);
    for (int r : {0, 37, 200}) {
        EXPECT_NEAR(v_address[r]->x, -20 + r3[r][0], 1e-4) << r;
        EXPECT_NEAR(v_address[r]->y, r3[r][1], 1e-4) << r;
        EXPECT_FLOAT_EQ(v_address[r]->z, 10 + r3[r][2]) << r;
    }
}

// default_pose of a crouching fighter: pose 0, 17 lower with the crouched
// legs, turned to the heading.
TEST_F(Motion, DefaultPoseCrouchesWhenNotStanding) {
    for (int who = 0; who < 2; ++who) {
        std::vector<P3> shape[2];
        for (uint8_t standing : {0, 1}) {
            rebuild(120);
            players[who].standing = standing;
            run_step(who, walk_back);  // something to undo
            run_step(who, default_pose);
            EXPECT_EQ(players[who].next_motion, nullptr);
            shape[standing] = snapshot();
        }
        const int base = 330 * who;
        for (int r = 0; r <= 37; ++r) {
            EXPECT_NEAR(shape[0][base + r][0], shape[1][base + r][0], 1e-4) << r;
            EXPECT_NEAR(shape[0][base + r][1], shape[1][base + r][1], 1e-4) << r;
            EXPECT_NEAR(shape[0][base + r][2], shape[1][base + r][2] - 17, 1e-4) << r;
        }
        const auto r0 = synthetic_pose(0);
        const float sign = who == 0 ? 1.0f : -1.0f;  // fighter 2 faces -x
        EXPECT_NEAR(shape[1][base + 0][0], players[who].pos_x + sign * r0[0][0], 1e-3);
        EXPECT_NEAR(shape[1][base + 0][1], sign * r0[0][1], 1e-3);
        int legs_differ = 0;
        for (int r = 288; r < N; ++r) legs_differ += shape[0][base + r] != shape[1][base + r];
        EXPECT_GT(legs_differ, 30);
    }
}

// Without a second body (the editor builds one) contact, circling and pushes
// do nothing instead of reading vertices that are not there.
TEST(MotionOneBody, StrikesAndSideStepsNeedTheOtherBody) {
    test_support::ScratchFolder dir("motion-one-body");
    dir.enter();
    write_library("POSE_NEW.DAT", 4);
    reset_store();
    ASSERT_TRUE(load_start_body());
    PP = 0;
    distance = 70;
    PLAYER me{}, other{};
    me.standing = other.standing = 1;
    me.dir_x = other.dir_x = 1;
    me.opponent = &other;
    other.guarding = 1;

    const P3 apex = pos(37);
    walk_left(&me);
    EXPECT_EQ(pos(37)[0], apex[0]);
    EXPECT_EQ(pos(37)[1], apex[1]);
    other.guarding = 0;
    left_zap(&me);
    right_zap(&me);
    upper_kick_2(&me);
    EXPECT_EQ(other.hit_kind, 0);
    other.guarding = 1;
    upper_kick_3(&me);
    EXPECT_EQ(other.hit_kind, 0);
    distance = 120;
}

TEST(MotionNames, EveryStepHasItsName) {
    for (const auto& e : motion_steps) EXPECT_EQ(find_motion_step(e.name), e.step) << e.name;
    EXPECT_STREQ(motion_step_name(nullptr), "");
    EXPECT_EQ(find_motion_step("sit_down"), nullptr);
}

}  // namespace
