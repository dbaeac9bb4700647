// pose-tool reach, balance and limits on copies of the sample files.
#include <cmath>

#include "body/reach.h"
#include "pose_tool_fixture.h"
#include "poses/pose_records.h"

using namespace pose_tool_test;

namespace {

using Posing = ToolFolder;

TEST_F(Posing, ReachAppendsThePoseWithTheFistOnThePoint) {
    ASSERT_EQ(tool("reach 0 --part r_hand --to 25,-10,95 -o POSE_NEW.DAT --name fist"), 0) << err_;
    EXPECT_NE(out_.find("reached: "), std::string::npos) << out_;
    EXPECT_NE(out_.find("pitch_r_arm "), std::string::npos) << out_;
    EXPECT_NE(out_.find("record " + std::to_string(records()) + " \"fist\" appended"), std::string::npos) << out_;
    const Bytes now = lib();
    ASSERT_EQ(now.size(), library_.size() + RECORD);
    EXPECT_TRUE(std::equal(library_.begin(), library_.end(), now.begin()));  // every old record as it was
    PoseRecord made;
    std::copy(now.end() - long(RECORD), now.end(), made.begin());
    const BodyPoint fist = limb_point(record_positions(made), LIMB_R_HAND);
    EXPECT_LE(std::hypot(fist.x - 25, fist.y + 10, fist.z - 95), REACHED_WITHIN);

    // Out of reach: the nearest the arm comes, said as a shortfall, and appended all the same.
    ASSERT_EQ(tool("reach 0 --part l_foot --to 100,0,0 -o OTHER.DAT"), 0) << err_;
    EXPECT_NE(out_.find("out of reach: "), std::string::npos) << out_;
    EXPECT_EQ(read_bytes(dir_ / "OTHER.DAT").size(), RECORD);
}

TEST_F(Posing, ReachRefusesWhatItCannotDo) {
    const Refusal cases[] = {
        {"reach 0 --part nose --to 1,2,3 -o X.DAT", 2, "--part must be"},
        {"reach 0 --part r_hand --to 1,2 -o X.DAT", 2, "--to must be three numbers"},
        {"reach 0 --part r_hand --to 1,2,nan -o X.DAT", 2, "--to must be three numbers"},
        {"reach 0 --part r_hand --to 1,2,3", 2, "-o OUT"},
        {"reach 99 --part r_hand --to 1,2,3 -o X.DAT", 1, "99"},
    };
    for (const Refusal& c : cases) expect_refused(c);
    EXPECT_FALSE(fs::exists(dir_ / "X.DAT"));
}

TEST_F(Posing, BalanceAndLimitsSayWhatThePanelSays) {
    ASSERT_EQ(tool("balance 0"), 0) << err_;
    EXPECT_NE(out_.find("stands: the centre is "), std::string::npos) << out_;
    ASSERT_EQ(tool("limits 0"), 0) << err_;
    EXPECT_NE(out_.find("r_elbow               0.0   -126 to   24   elbow flexion"), std::string::npos) << out_;
    EXPECT_NE(out_.find("0 joints past their range"), std::string::npos) << out_;
    // The T-pose's arms are straight out: each shoulder's two hinges far
    // round, but the arms where arms go.
    ASSERT_EQ(tool("limits 11"), 0) << err_;
    EXPECT_NE(out_.find("pitch_r_arm         -99.5   (r_shoulder)   shoulder flexion"), std::string::npos) << out_;
    for (const char* ball :
         {"\nr_shoulder        raised  93 toward   18, up to 180 there   the upper arm against the trunk\n",
          "\nl_shoulder        raised  95 toward  -19,", "\nr_hip             raised   2 toward   30,",
          "\nl_hip             raised   1 toward  -95,"})
        EXPECT_NE(out_.find(ball), std::string::npos) << ball << out_;
    // The kick leans the trunk back 60 degrees: past the 25 a trunk extends.
    ASSERT_EQ(tool("limits 10"), 0) << err_;
    EXPECT_NE(out_.find("pitch_body           60.0    -80 to   25   trunk extension (negative: flexion)   PAST BY 35"),
              std::string::npos)
        << out_;
}

}  // namespace
