// A motion file's game source: compiled as C beside the game's declarations,
// its chain run step by step on the two-body store builds, frame by frame,
// the bodies the timeline shows; and the frame data of the sample jab.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "display/320x200.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "poses/motion_file.h"
#include "poses/motion_frames.h"
#include "poses/motion_recover.h"
#include "poses/motion_source.h"
#include "poses/two_body.h"
#include "test_support.h"

namespace {

using namespace test_support;

std::vector<float> body_at(int first) {
    std::vector<float> v;
    for (int i = first; i < first + BODY_VERTICES; ++i)
        v.insert(v.end(), {v_address[i]->x, v_address[i]->y, v_address[i]->z});
    return v;
}

class MotionChain : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.enter();
        screen = visible_;  // a pose load shows its failures there
    }

    Motion sample_jab() {
        const MotionParse p = read_motion_file("jab.motion");
        EXPECT_TRUE(p.ok) << motion_refusal_text("jab.motion", p);
        return p.motion;
    }

    // The motion's chain compiled into a shared object; its first step.
    motion_step compile(const Motion& m) {
        write_text("motion.c", "#include \"motion_game.h\"\n" + motion_source(m));
        const std::string so = (dir_.path() / (m.name + ".so")).string();
        const std::string cc = "cc -std=c99 -pedantic -Wall -Wextra -Werror -shared -fPIC -I'" POSE_SOURCE_DIR
                               "/tests' -I'" POSE_SOURCE_DIR "' -o '" +
                               so + "' motion.c";
        if (std::system(cc.c_str()) != 0) {
            ADD_FAILURE() << cc;
            return nullptr;
        }
        lib_ = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib_ == nullptr) {
            ADD_FAILURE() << ::dlerror();
            return nullptr;
        }
        return reinterpret_cast<motion_step>(::dlsym(lib_, m.name.c_str()));
    }

    void TearDown() override {
        if (lib_ != nullptr) ::dlclose(lib_);
    }

    ScratchFolder dir_{"motion-chain", ScratchFolder::sample_data};
    uint8_t visible_[PAGE_BYTES] = {};
    void* lib_ = nullptr;
};

TEST_F(MotionChain, CompiledChainBuildsTheTimelinesBodyFrameByFrame) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    Motion jab = sample_jab();
    // A second motion whose holds and stepped moves run past what one delay
    // count holds, so the chain cuts them into runs.
    Motion long_hold = jab;
    long_hold.name = "long_hold";
    long_hold.keys = {jab.keys[0], jab.keys[1]};
    long_hold.keys[0].hold = MOTION_MAX_HOLD;
    long_hold.keys[0].move = MOTION_MAX_MOVE;
    long_hold.keys[0].ease = Ease::step;
    long_hold.keys[1].move = 0;
    // A cut: the middle key starts from another record, so no in-betweens
    // lead to or from it.
    Motion cut = jab;
    cut.name = "cut";
    cut.keys[1].record = 8;
    cut.keys[1].turns = {};
    cut.keys[1].turns[0] = 15;

    for (const Motion& m : {jab, long_hold, cut}) {
        SCOPED_TRACE(m.name);
        const motion_step first = compile(m);
        ASSERT_NE(first, nullptr);
        MotionRecords records;
        std::string why;
        ASSERT_TRUE(build_motion_scene(m, records, why)) << why;
        const int frames = motion_frame_count(m);
        // Both fighters: the second one faces the other way from the far side.
        for (int who = 0; who < 2; ++who) {
            SCOPED_TRACE(who);
            const std::vector<float> opponent = body_at(BODY_VERTICES * (1 - who));
            std::vector<std::vector<float>> want;
            PP = static_cast<int16_t>(BODY_VERTICES * who);
            for (int f = 0; f < frames; ++f) {
                pose_turns(records.at(frame_record(m, f)), frame_turns(m, f), players[who].pos_x, players[who].pos_y,
                           players[who].heading);
                want.push_back(body_at(PP));
            }
            PP = 0;
            std::vector<std::vector<float>> got;
            run_motion(who, first, 10 * frames, 2,
                       [&](int, motion_step) { got.push_back(body_at(BODY_VERTICES * who)); });
            ASSERT_EQ(got.size(), want.size());
            for (int f = 0; f < frames; ++f) ASSERT_EQ(got[f], want[f]) << "frame " << f + 1;
            EXPECT_EQ(body_at(BODY_VERTICES * (1 - who)), opponent);
            EXPECT_EQ(players[who].next_motion, nullptr);
        }
        ::dlclose(lib_);
        lib_ = nullptr;
    }
}

// The sample records are made from record 0 with the joints, some in the
// joints' order (the guard, the walk), some not (the punches turn joints out
// of that order, the kick turns some twice): the first come back as the
// counters they were made with, the others stay cuts of their own records.
TEST_F(MotionChain, RecordsBecomeKeysWhereTheirCountersAreFound) {
    MotionRecords records;
    std::FILE* f = std::fopen("POSE_NEW.DAT", "rb");
    for (const int n : {0, 1, 4, 8, 10}) ASSERT_TRUE(read_record(f, n, records[n]));
    std::fclose(f);
    ASSERT_TRUE(build_two_body_scene(1));
    std::vector<std::string> notes;
    const Motion m = motion_from_records("fight", {1, 8, 4, 10}, records, 0, 2, 3, notes);
    ASSERT_EQ(m.keys.size(), 4u);
    JointTurns want{};
    for (const auto& [name, degrees] : {std::pair{"pitch_r_arm", 50},
                                        {"roll_r_arm", 20},
                                        {"pitch_l_arm", 30},
                                        {"roll_l_arm", -30},
                                        {"pitch_body", -10}})
        want[joint_by_name(name)] = static_cast<int16_t>(degrees);
    EXPECT_EQ(m.keys[0].turns, want);
    EXPECT_EQ(m.keys[0].record, -1);
    EXPECT_EQ(m.keys[2].record, -1) << "the walk's first pose";
    EXPECT_EQ(m.keys[1].record, 8);
    EXPECT_EQ(m.keys[3].record, 10);
    EXPECT_EQ(m.keys[3].move, 0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("record 8 is no turn of record 0"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("record 10 is no turn of record 0"), std::string::npos) << notes[1];
}

// The sample jab at its distance of 70 against the stance: the left fist
// reaches the torso on the last in-between out (frame 5), the three held
// frames of the key and the first two frames back (to frame 10); the guard
// hands touch only the opponent's arm, which stops a punch.
TEST_F(MotionChain, FrameDataOfTheSampleJab) {
    const Motion m = sample_jab();
    MotionRecords records;
    std::string why;
    ASSERT_TRUE(build_motion_scene(m, records, why)) << why;
    const std::vector<FrameContact> contacts = motion_contacts(m, records);
    ASSERT_EQ(contacts.size(), 16u);
    for (int f = 0; f < 16; ++f) {
        const bool lands = f >= 4 && f <= 9;
        EXPECT_EQ(frame_lands(contacts[f]), lands) << "frame " << f + 1 << ": " << contact_text(contacts[f]);
        EXPECT_EQ(frame_hit_kind(contacts[f]), lands ? 2 : 0) << "frame " << f + 1;
        if (lands) {
            EXPECT_EQ(contacts[f].code[0], 2) << "the left hand on the torso";
        }
    }
    const FrameData d = frame_data(contacts);
    EXPECT_EQ(frame_data_line(d), "startup 4 active 6 recovery 6");
    EXPECT_EQ(d.startup + d.active + d.recovery, motion_frame_count(m));

    // Out of reach nothing lands; the contact test is the library's, which
    // gives up beyond 80.
    Motion far = m;
    far.distance = 80.5f;
    ASSERT_TRUE(build_motion_scene(far, records, why));
    EXPECT_EQ(frame_data_line(frame_data(motion_contacts(far, records))), "startup - active 0 recovery -");
}

}  // namespace
