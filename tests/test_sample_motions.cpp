// The game's motions on two of our sample fighters, as the sample data ships:
// the strikes land on an opponent in front, the kick pushes a guard back,
// nothing lands beyond the contact range, and every motion ends standing as
// the default pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "geometry/draw.h"
#include "geometry/store.h"
#include "poses/motion_library.h"
#include "poses/two_body.h"

namespace {

struct P {
    double x, y, z;
};

P at(int i) { return {v_address[i]->x, v_address[i]->y, v_address[i]->z}; }

class SampleMotions : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(POSE_DATA_DIR);
        static uint8_t visible[PAGE_BYTES];
        screen = visible;
        quit_round = 0;
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        distance = 120;
    }
    // Both fighters `d` apart, standing, the second one guarding or not.
    void scene(float d, bool guarding = false) {
        distance = d;
        ASSERT_TRUE(build_two_body_scene());
        players[1].guarding = guarding ? 1 : 0;
    }
    // The first fighter's strike; the opponent's hit_kind afterwards.
    int strike(const char* first) {
        run_motion(0, find_motion_step(first), 16);
        return players[1].hit_kind;
    }
    std::filesystem::path old_;
};

TEST_F(SampleMotions, StrikesLandOnAStandingOpponentAtSeventy) {
    struct Case {
        const char* motion;
        std::vector<int> kinds;
    };
    for (const Case& c : {Case{"left_zap", {1, 2}}, Case{"right_zap", {1, 2}}, Case{"upper_kick", {4}}}) {
        scene(70);
        const int kind = strike(c.motion);
        EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), kind), c.kinds.end()) << c.motion << " gave " << kind;
    }
}

// The kick meets the guard twice: 10 back on the throw, 15 on the recoil.
TEST_F(SampleMotions, KickPushesAGuardingOpponentBack) {
    scene(70, true);
    std::vector<P> before;
    for (int i = 330; i < 660; ++i) before.push_back(at(i));
    EXPECT_EQ(strike("upper_kick"), 0);
    for (int i = 330; i < 660; ++i) {
        // The opponent faces -x: back is +x.
        EXPECT_NEAR(at(i).x - before[i - 330].x, 25, 1e-3) << i;
        EXPECT_NEAR(at(i).y, before[i - 330].y, 1e-3) << i;
        EXPECT_EQ(at(i).z, before[i - 330].z) << i;
    }
}

TEST_F(SampleMotions, NothingLandsBeyondEighty) {
    for (float d : {80.5f, 85.0f, 90.0f})
        for (const char* motion : {"left_zap", "right_zap", "upper_kick"})
            for (bool guarding : {false, true}) {
                scene(d, guarding);
                const P opponent = at(330 + 37);
                EXPECT_EQ(strike(motion), 0) << motion << " at " << d;
                EXPECT_EQ(at(330 + 37).x, opponent.x) << motion << " at " << d;
            }
}

// Every motion leaves the fighter in the default pose: the shape of record
// 0, moved to where the motion took it and, for the side steps, turned by
// the circling about the opponent. The motions that end by loading pose 0
// give it exactly. The side steps and the guard instead undo their turns in
// reverse order; a turn takes its pair pointing upwards, so a pair that an
// earlier turn has tipped downwards is not turned back about the same line
// (walk_left's pitch_r_foot after r_lap, the guard's roll_r_arm after the
// pitch) and those two come back a few units off at the foot and the hand.
TEST_F(SampleMotions, EveryMotionEndsInTheDefaultPose) {
    scene(120);
    std::vector<P> stance;
    for (int i = 0; i < 330; ++i) stance.push_back({at(i).x - at(37).x, at(i).y - at(37).y, at(i).z - at(329).z});
    struct Case {
        const char* motion;
        double turn;  // radians about the vertical
        double within;
    };
    for (const Case& c : {Case{"walk_forward", 0, 0}, Case{"walk_back", 0, 0}, Case{"walk_left", -40.0 / 120, 4},
                          Case{"walk_right", 40.0 / 120, 0.01}, Case{"left_zap", 0, 0}, Case{"right_zap", 0, 0},
                          Case{"upper_kick", 0, 0}, Case{"down_hited", 0, 0}, Case{"guard", 0, 4}}) {
        scene(120);
        run_motion(0, find_motion_step(c.motion), 16);
        EXPECT_EQ(players[0].next_motion, nullptr) << c.motion;
        const double cs = std::cos(c.turn), sn = std::sin(c.turn);
        double worst = 0;
        for (int i = 0; i < 330; ++i) {
            const P q{at(i).x - at(37).x, at(i).y - at(37).y, at(i).z - at(329).z};
            const P want{cs * stance[i].x - sn * stance[i].y, sn * stance[i].x + cs * stance[i].y, stance[i].z};
            worst = std::max({worst, std::fabs(q.x - want.x), std::fabs(q.y - want.y), std::fabs(q.z - want.z)});
        }
        if (c.within == 0)
            EXPECT_LT(worst, 1e-4) << c.motion;
        else
            EXPECT_LT(worst, c.within) << c.motion;
    }
}

}  // namespace
