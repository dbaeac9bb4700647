// MOTION.DAT as the game developer gets it: the exact bytes of a block, a
// failed write that leaves the file as it was, and the block compiled as C and
// run against our own joints.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "body/joints.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/store.h"
#include "poses/motion_export.h"
#include "poses/pose_file.h"
#include "synthetic_body.h"
#include "test_support.h"
#include "text/hangul.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Each test runs in a folder of its own, as the editor runs in its data folder.
class MotionExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir.enter();
        reset_value();
        pose_num = 0;
    }
    void TearDown() override { reset_value(); }
    test_support::ScratchFolder dir{"motion-export-" + test_support::current_test_name()};
};

TEST_F(MotionExport, AllZeroCountersGiveAnEmptyFunctionAppendedEachTime) {
    write_all("MOTION.DAT", "earlier\r\n");
    put_motion("stand");
    put_motion("_stand2");
    EXPECT_EQ(read_all("MOTION.DAT"),
              "earlier\r\n"
              "\r\n//pose number = 0\r\nvoid stand( PLAYER *pp )\r\n{\r\n}\r\n"
              "\r\n//pose number = 0\r\nvoid _stand2( PLAYER *pp )\r\n{\r\n}\r\n");
}

// The design writes any typed name; one that is no C identifier (an empty
// one gives "void ( PLAYER *pp )"), a keyword or a name the function's body
// calls would break the game's build, so it is refused and nothing is written.
TEST_F(MotionExport, ANameThatCannotNameTheFunctionWritesNothing) {
    v_r_elbow = -45;
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"", "is no C identifier"},
        {"jab 1", "is no C identifier"},
        {"1jab", "is no C identifier"},
        {"jab-1", "is no C identifier"},
        {"int", "is a keyword of C"},
        {"r_elbow", "is a name the function itself uses"},
        {"pi", "is a name the function itself uses"},
    };
    for (const auto& c : cases) {
        put_motion(c.name);
        EXPECT_FALSE(std::filesystem::exists("MOTION.DAT")) << c.name;
        EXPECT_NE(motion_name_problem(c.name).find(c.why), std::string::npos) << motion_name_problem(c.name);
    }
    EXPECT_EQ(motion_name_problem("jab_1"), "");
}

TEST_F(MotionExport, MovedJointsAreWrittenInTableOrderWithSignedValues) {
    pose_num = 12;
    v_left_finger5 = -32768;
    v_r_elbow = -45;
    v_yaw_head = 10;
    v_move_side_player = 90;
    put_motion("jab1");
    EXPECT_EQ(read_all("MOTION.DAT"),
              "\r\n//pose number = 12\r\n"
              "void jab1( PLAYER *pp )\r\n"
              "{\r\n"
              "     yaw_head( 10*pi/180 );\r\n"
              "     r_elbow( -45*pi/180 );\r\n"
              "     move_side_player( 90*pi/180 );\r\n"
              "     left_finger5( -32768*pi/180 );\r\n"
              "}\r\n");
    // The export reads the counters and leaves them.
    EXPECT_EQ(v_r_elbow, -45);
    EXPECT_EQ(v_left_finger5, -32768);
}

TEST_F(MotionExport, AFailedWriteLeavesTheFileAsItWas) {
    const std::string before = "\r\n//pose number = 3\r\nvoid kept( PLAYER *pp )\r\n{\r\n}\r\n";
    write_all("MOTION.DAT", before);
    v_r_hand = 15;
    // The file may grow by only a few bytes, so the block is cut off part way.
    // Done in a child process, whose file size limit cannot touch the runner.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must never return into the test runner.
        try {
            for (const char* font : {"HANGUL.FNT", "ENGLISH.FNT"}) fs::copy_file(fs::path(POSE_DATA_DIR) / font, font);
            read_font();
            static uint8_t frame[PAGE_BYTES];
            std::fill(std::begin(frame), std::end(frame), uint8_t(8));
            screen = frame;

            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = before.size() + 10;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            put_motion("lost");

            // The user is told on the message line (x 30, y 164).
            bool told = false;
            for (int y = 164; y < 180; ++y)
                for (int x = 30; x < PAGE_WIDTH; ++x) told = told || frame[y * PAGE_WIDTH + x] != 8;
            ::_exit(told ? 0 : 3);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no message on the message line";
    EXPECT_EQ(read_all("MOTION.DAT"), before);
}

// The editor goes on with the counters it has: the export can be tried again
// once the file is in order.
TEST_F(MotionExport, AFileThatCannotBeOpenedChangesNothing) {
    fs::create_directory("MOTION.DAT");
    v_r_hand = 15;
    put_motion("x");
    EXPECT_TRUE(fs::is_directory("MOTION.DAT"));
    EXPECT_TRUE(fs::is_empty("MOTION.DAT"));
    EXPECT_EQ(v_r_hand, 15);
}

// The block compiles as C beside the game's declarations and, called on the
// body, does what the same joints do when performed one after the other with
// the angles the C expressions compute.
TEST_F(MotionExport, ExportedSourceReplaysTheJointsWhenCompiledAndRun) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    const int16_t degrees[JOINT_COUNT] = {12,  -7, 30, 0,  -45, 20, 25, 0,  -60, 15, 40, -10, 35,
                                          -20, 8,  0,  14, 50,  -5, 9,  11, 0,   6,  45, -30, 17,
                                          -12, 22, 0,  5,  0,   -9, 13, 18, 0,   7,  -4, 0,   16};
    for (int k = 0; k < JOINT_COUNT; ++k) *joint_list[k].counter = degrees[k];
    pose_num = 4;
    put_motion("replay_pose");

    std::ofstream(dir / "motion.c", std::ios::binary) << "#include \"motion_game.h\"\n" << read_all("MOTION.DAT");
    const std::string compile =
        "cc -std=c99 -pedantic -Wall -Wextra -Wno-unused-parameter -Werror"
        " -shared -fPIC -I'" POSE_SOURCE_DIR "/tests' -I'" POSE_SOURCE_DIR "' -o '" +
        (dir / "motion.so").string() + "' '" + (dir / "motion.c").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;

    void* lib = ::dlopen((dir / "motion.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto replay = reinterpret_cast<void (*)(PLAYER*)>(::dlsym(lib, "replay_pose"));
    ASSERT_NE(replay, nullptr) << ::dlerror();

    // The default body of the sample library as the editor holds it, and a
    // two-body scene in which move_side_player has a partner to circle.
    reset_store();
    ASSERT_TRUE(load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT"));
    const std::vector<Pos> default_body = body_positions(330);
    std::vector<Pos> two_bodies = scattered_positions(330);
    for (Pos p : scattered_positions(330, 99)) two_bodies.push_back({p.x + 120, p.y, p.z});
    PP = 0;

    for (const std::vector<Pos>& scene : {default_body, two_bodies}) {
        const int count = int(scene.size());
        build_body(scene);
        for (int k = 0; k < JOINT_COUNT; ++k)
            if (degrees[k] != 0) joint_list[k].perform(static_cast<float>(degrees[k]) * pi / 180);
        const std::vector<Pos> want = body_positions(count);
        ASSERT_NE(want, scene);

        build_body(scene);
        replay(nullptr);
        EXPECT_EQ(body_positions(count), want) << count << " vertices";
    }
    ::dlclose(lib);
}

}  // namespace
