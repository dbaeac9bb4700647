// pose-tool motion FILE.motion: the frame lines, the frame data, the
// pictures and the game source of the sample jab, and what it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "pose_tool_fixture.h"

namespace {

using namespace pose_tool_test;

using MotionFileTool = ToolFolder;

// The counts split the jab's 16 frames: 1 to 4 lead up, 5 to 10 can hit and 11 to 16 recover, so 4
// + 6 + 6 must agree with the frame lines and the numbered pictures checked further down.
TEST_F(MotionFileTool, FramesFrameDataPicturesAndSource) {
    ASSERT_EQ(tool("motion jab.motion --frame-data"), 0) << err_;
    EXPECT_EQ(out_, "startup 4 active 6 recovery 6\n");
    // At this distance no frame hits, so active is 0 and the other two counts, having nothing to
    // be measured from, print as dashes.
    ASSERT_EQ(tool("motion jab.motion --frame-data --distance 81"), 0) << err_;
    EXPECT_EQ(out_, "startup - active 0 recovery -\n");

    ASSERT_EQ(tool("motion jab.motion --sheet sheet.png --gif jab.gif --out frames"), 0) << err_;
    const std::string lines = out_;
    EXPECT_EQ(lines.substr(0, lines.find('\n')), "01 jab (right_hand on left_arm)");
    // The newlines at both ends make this match one whole line. Frame 5 is the first after the
    // four of startup, and the number in front counts game frames, which is why it differs from
    // the one in the name.
    EXPECT_NE(lines.find("\n05 jab_4 hit_kind=2 (left_hand on torso, right_hand on left_arm)\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\n16 jab_12 (right_hand on left_arm)\n"), std::string::npos) << lines;
    EXPECT_TRUE(fs::exists(dir_ / "frames" / "jab_01.png"));
    EXPECT_TRUE(fs::exists(dir_ / "frames" / "jab_16.png"));
    // Frame 16 is the last, so a seventeenth picture would mean the export ran past the end.
    EXPECT_FALSE(fs::exists(dir_ / "frames" / "jab_17.png"));
    EXPECT_EQ(read_text(dir_ / "jab.gif").substr(0, 6), "GIF89a");
    EXPECT_TRUE(fs::exists(dir_ / "sheet.png"));

    ASSERT_EQ(tool("motion jab.motion --source -o jab.c"), 0) << err_;
    const std::string source = read_text(dir_ / "jab.c");
    // Without -o the same source goes to standard output, byte for byte.
    ASSERT_EQ(tool("motion jab.motion --source"), 0);
    EXPECT_EQ(out_, source);
    // The line breaks and indents are part of the match, so the order of the calls is checked too.
    // The angle is in radians: 50 * pi / 180 = 0.87266463.
    EXPECT_NE(
        source.find("void jab( PLAYER *pp ) /* frame 1 */\n{\n     read_pose_data( PP, 0, pp->pos_x, pp->pos_y, 0 );\n"
                    "     gz_rotation( PP, PP + 329, PP + 37, pp->heading );\n"
                    "     pitch_r_arm( 0.87266463f ); /* 50 degrees */\n"),
        std::string::npos)
        << source;
}

// One key per game frame at the file's 70 a second, the last frame held for
// its own frame time: the morph target each key shows follows the jab's
// frames (the first pose is the mesh itself, -1), and the rig's keys step.
TEST_F(MotionFileTool, ExportIsAClipInTheGamesTiming) {
    SKIP_IF_MISSING(std::system("node --version > /dev/null 2>&1") != 0 ? "no node (Debian's nodejs) to read the glb"
                                                                        : "");
    ASSERT_EQ(tool("export --motion jab.motion -o jab.glb"), 0) << err_;
    // The quotes keep a path with spaces as one shell word. POSE_SOURCE_DIR has to be a string
    // literal, since it is joined to its neighbours at compile time.
    const std::string probe = "node '" POSE_SOURCE_DIR "/tests/gltf_probe.js' '" + (dir_ / "jab.glb").string() + "'";
    FILE* p = popen(probe.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string shown;
    char line[1 << 16];
    // Reading on to the end lets the probe finish writing before pclose. A line longer than the
    // buffer would arrive in pieces, and only the first would carry the prefix.
    while (std::fgets(line, sizeof line, p) != nullptr)
        if (std::strncmp(line, "keys ", 5) == 0) shown = line + 5;
    pclose(p);
    std::istringstream keys(shown);
    std::vector<int> targets;
    std::string key;
    for (int k = 0; keys >> key; ++k) {
        // The comparison is exact, so the division is done in double and rounded once to float, as
        // the parsed time is.
        EXPECT_EQ(std::stof(key.substr(0, key.find(':'))), static_cast<float>(k / 70.0)) << k;
        targets.push_back(std::stoi(key.substr(key.find(':') + 1)));
    }
    // Sixteen frames give seventeen keys: the last pose is repeated at 16/70 s so that frame 16
    // lasts its full time. An empty probe result also fails here.
    EXPECT_EQ(targets, (std::vector<int>{-1, -1, -1, 0, 1, 2, 2, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1}));

    ASSERT_EQ(tool("export --motion jab.motion --rig -o rig.glb"), 0) << err_;
    EXPECT_NE(out_.find("rig.glb: 16 frames at 70 a second as rigid parts"), std::string::npos) << out_;
    // STEP holds each key's value until the next, so the parts do not glide between frames.
    EXPECT_NE(read_text(dir_ / "rig.glb").find("\"interpolation\":\"STEP\""), std::string::npos);
    EXPECT_EQ(tool("export --motion jab.motion --fps 8 -o x.glb"), 2);
    EXPECT_FALSE(fs::exists(dir_ / "x.glb"));
}

// A sequence in: the guard's counters are found, the punches and the kick
// stay cuts, each named; the motion file made runs like any other.
TEST_F(MotionFileTool, ASequenceBecomesAMotionFile) {
    ASSERT_EQ(tool("motion --from FIGHT.SEQ -o fight.motion"), 0) << err_;
    EXPECT_EQ(out_, "fight.motion: 5 keys, 3 of them cuts\n");
    // These records are reported on the error stream although the command succeeds.
    for (const char* n : {"8", "9", "10"})
        EXPECT_NE(err_.find(std::string("record ") + n + " is no turn of record 0"), std::string::npos) << err_;
    const std::string text = read_text(dir_ / "fight.motion");
    EXPECT_EQ(text.substr(0, text.find('\n')), "motion fight");
    EXPECT_NE(text.find("key hold 1 move 6 linear\n  pitch_r_arm 50\n"), std::string::npos) << text;
    // A cut names its record on the key line, where a turned key lists its angles below.
    EXPECT_NE(text.find("key hold 1 move 6 linear record 8\n"), std::string::npos) << text;
    ASSERT_EQ(tool("motion fight.motion --frame-data --distance 60"), 0) << err_;
    // Status 1 is for input that cannot be used, 2 for options that are wrong in themselves.
    EXPECT_EQ(tool("motion --from 1,99 -o x.motion"), 1);
    EXPECT_EQ(tool("motion --from 1,2 --hold 0 -o x.motion"), 2);
    EXPECT_FALSE(fs::exists(dir_ / "x.motion"));
}

TEST_F(MotionFileTool, RefusesBadFilesAndOptionsThatDoNotFit) {
    write_text(dir_ / "bad.motion", "motion jab\nkey hold 2 move 1 slow\nkey\n");
    const Refusal refusals[] = {
        {"motion bad.motion", 1,
         "bad.motion:2: a key takes hold N, move N, record N and step, linear or eased, not \"slow\""},
        {"motion missing.motion --frame-data", 1, "missing.motion: No such file"},
        {"motion jab.motion --source -o MOTION.DAT", 1, "MOTION.DAT"},
        {"motion jab.motion --source -o jab.motion", 1, "jab.motion"},
        {"motion jab.motion --guarding", 2, "--guarding is for the built-in motions"},
        {"motion left_zap --frame-data", 2, "for motion files"},
        {"motion jab.motion -o x.c", 2, "-o names the file of --source"},
    };
    for (const Refusal& r : refusals) expect_refused(r);
    // Neither name exists beforehand, so a file here could only come from a refused command.
    EXPECT_FALSE(fs::exists(dir_ / "MOTION.DAT"));
    EXPECT_FALSE(fs::exists(dir_ / "x.c"));
}

}  // namespace
