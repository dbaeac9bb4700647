// The window title's line: pose, highlighted entry in words, joint counter, mode.
#include <cstring>

#include "body/joints.h"
#include "editor/status.h"
#include "test_menu_support.h"

using namespace menu_test;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("status"));

TEST(StatusLine, FollowsThePoseTheEntryAndTheCounter) {
    c_menu = 0;
    EXPECT_EQ(status_line(), "Pose editor - pose 000 default - 0 adjust view angle");
    c_menu = 4;
    EXPECT_EQ(status_line(), "Pose editor - pose 000 default - 4 load pose");
    c_menu = 12;
    v_pitch_head = -30;
    EXPECT_EQ(status_line(), "Pose editor - pose 000 default - 12 joint pitch_head at -30 degrees");
    c_menu = 50;
    pose_num = 7;
    std::memcpy(pose_name, "wa\x01k\xC3", 6);  // a record's name field holds any bytes
    EXPECT_EQ(status_line(), "Pose editor - pose 007 wa?k? - 50 exit");
    c_menu = 0;
    view_angle = 1;
    EXPECT_NE(status_line().find("arrows turn the view"), std::string::npos);
    c_menu = 3;
    view_angle = 2;
    EXPECT_NE(status_line().find("arrows move the body"), std::string::npos);
    view_angle = 0;
}

}  // namespace
