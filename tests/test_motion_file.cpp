// Motions of ours: the motion file read and written, its refusals, the
// in-betweens of each ease against counters worked by hand, and where each
// frame lies.
#include <gtest/gtest.h>

#include "editor/data_files.h"
#include "poses/motion_file.h"
#include "test_support.h"

namespace {

using namespace test_support;

// The issue's example, as a user would type it.
constexpr const char* JAB = R"(motion jab                      # the name of the game functions
base 0                          # the library record every key starts from
fps 70
key hold 2 move 3 linear        # held 2 frames, then 3 frames moving to the next key
  r_elbow -60
  pitch_r_arm 80
key hold 1 move 2 eased         # ease: step, linear or eased
  r_elbow 0
  pitch_r_arm 90
key hold 4                      # the last key is only held
)";

// The round trip is judged on the written text, with single fields checked directly, so a value
// lost both in writing and in reading still shows up.
TEST(MotionFile, ReadsTheDocumentedExampleAndWritesWhatItReadsBack) {
    const MotionParse p = parse_motion(JAB);
    ASSERT_TRUE(p.ok) << p.line << ": " << p.reason;
    const Motion& m = p.motion;
    EXPECT_EQ(m.name, "jab");
    EXPECT_EQ(m.fps, 70);
    ASSERT_EQ(m.keys.size(), 3u);
    EXPECT_EQ(m.keys[0].turns[joint_by_name("r_elbow")], -60);
    EXPECT_EQ(m.keys[0].turns[joint_by_name("pitch_r_arm")], 80);
    EXPECT_EQ(m.keys[1].ease, Ease::eased);
    EXPECT_EQ(m.keys[2].hold, 4);
    // A motion lasts as long as all its holds and moves together, here 12 frames numbered 0 to 11;
    // the last key adds only its hold.
    EXPECT_EQ(motion_frame_count(m), 2 + 3 + 1 + 2 + 4);

    // Everything a motion holds comes back, the extremes of each range too.
    Motion wide = m;
    wide.name = "Wide_2";
    // The largest record number the parser takes; the refusal cases below show 32768 turned down.
    wide.base = 32767;
    wide.opponent = 9;
    wide.fps = 1000;
    // 72.3 has no exact binary form, so the file must carry enough digits for the reader to arrive
    // at the very same float.
    wide.distance = 72.3f;
    wide.keys[0].hold = MOTION_MAX_HOLD;
    wide.keys[0].move = MOTION_MAX_MOVE;
    wide.keys[1].ease = Ease::step;
    // Only key 1 gets a record of its own. Key 0 must come back with -1, which stands for the
    // motion's base record.
    wide.keys[1].record = 12;
    // The 16-bit extremes sit on the first and the last joint, so both ends of the joint table are
    // covered as well.
    wide.keys[2].turns[0] = -32768;
    wide.keys[2].turns[JOINT_COUNT - 1] = 32767;
    const std::string text = format_motion(wide);
    const MotionParse back = parse_motion(text);
    ASSERT_TRUE(back.ok) << back.line << ": " << back.reason << "\n" << text;
    // Equal texts alone would not reveal a field that the writer leaves out, hence the direct
    // checks after this one.
    EXPECT_EQ(format_motion(back.motion), text);
    EXPECT_EQ(back.motion.distance, 72.3f);
    EXPECT_EQ(back.motion.keys[2].turns[0], -32768);
    EXPECT_EQ(back.motion.keys[1].record, 12);
    EXPECT_EQ(back.motion.keys[0].record, -1);
}

TEST(MotionFile, RefusesBadFilesWithTheLineAndTheReason) {
    using namespace std::literals;
    const struct {
        // A view carries its length, so the last case, built with the sv suffix, keeps the text
        // behind its NUL byte.
        std::string_view text;
        int line;
        // Only a part of the expected reason, looked up inside the full text.
        const char* reason;
    } cases[] = {
        {"", 0, "no motion NAME line"},
        {"motion a\n", 0, "no key"},
        {"key\n", 1, "comes before the first key"},
        {"motion 2jab\nkey\n", 1, "no C identifier"},
        {"motion jab-1\nkey\n", 1, "no C identifier"},
        {"motion a b\nkey\n", 1, "wants one value"},
        {"motion a\nmotion b\nkey\n", 2, "given twice"},
        {"motion a\nbase -1\nkey\n", 2, "record number from 0 to 32767"},
        {"motion a\nopponent 32768\nkey\n", 2, "record number"},
        {"motion a\nfps 0\nkey\n", 2, "fps wants"},
        {"motion a\nfps 7.5\nkey\n", 2, "fps wants"},
        {"motion a\ndistance 0.5\nkey\n", 2, "distance wants"},
        {"motion a\ndistance nan\nkey\n", 2, "distance wants"},
        {"motion a\nkey\nfps 60\n", 3, "belongs before the first key"},
        {"motion a\nkey hold 0\n", 2, "hold wants a whole number of frames from 1 to 257"},
        {"motion a\nkey hold 258\n", 2, "from 1 to 257"},
        {"motion a\nkey hold\n", 2, "hold wants a number of frames"},
        {"motion a\nkey hold 2 hold 3\n", 2, "hold is given twice"},
        {"motion a\nkey move 257 linear\nkey\n", 2, "from 0 to 256"},
        {"motion a\nkey move 2 wobbly\nkey\n", 2, "not \"wobbly\""},
        {"motion a\nkey move 2 eased step\nkey\n", 2, "one ease"},
        {"motion a\nkey record -1\n", 2, "record wants a record number"},
        {"motion a\nkey record 1 record 2\n", 2, "record is given twice"},
        {"motion a\nkey move 3\n", 2, "the last key has no next key"},
        {"motion a\nr_elbow 5\nkey\n", 2, "comes before any key"},
        {"motion a\nkey\n  r_elbow 5\n  r_elbow 6\n", 4, "given twice in this key"},
        {"motion a\nkey\n  r_elbow 32768\n", 3, "whole degrees from -32768 to 32767"},
        {"motion a\nkey\n  r_elbow 5 6\n", 3, "whole degrees"},
        {"motion a\nkey\n  r_elbow +5\n", 3, "whole degrees"},
        {"motion a\nkey\n  elbow 5\n", 3, "\"elbow\" is no word of a motion file"},
        {"motion a\nkey\n\n\n  x\0y 1\n"sv, 5, "NUL byte"},
    };
    for (const auto& c : cases) {
        const MotionParse p = parse_motion(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.line, c.line) << c.text;
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << c.text << " -> " << p.reason;
    }
    // The one refusal compared in full: file name, line, reason, and the offending word in quotes.
    EXPECT_EQ(motion_refusal_text("x.motion", parse_motion("motion a\nkey hold 0\n")),
              "x.motion:2: hold wants a whole number of frames from 1 to 257, not \"0\"");
}

TEST(MotionFile, ReadsWholeFilesOnlyAndWritesThroughTheSafePath) {
    ScratchFolder dir("motion-file");
    dir.enter();
    Motion m = parse_motion(JAB).motion;
    ASSERT_EQ(write_motion_file("a.motion", m), SaveResult::saved);
    const MotionParse back = read_motion_file("a.motion");
    ASSERT_TRUE(back.ok) << back.reason;
    EXPECT_EQ(format_motion(back.motion), format_motion(m));
    // CR LF line ends and tabs read as the same facts.
    std::string dos;
    // Every space turns into a tab, so indents and the gaps between words are both put to the
    // test.
    for (char c : format_motion(m))
        dos += c == '\n' ? std::string("\r\n") : c == ' ' ? std::string("\t") : std::string(1, c);
    write_text("dos.motion", dos);
    EXPECT_EQ(format_motion(read_motion_file("dos.motion").motion), format_motion(m));

    protect_data_files();  // as every program that writes beside them does first
    // The result alone would not prove that nothing was created, so the folder is checked too.
    EXPECT_EQ(write_motion_file("MOTION.DAT", m), SaveResult::refused);
    EXPECT_FALSE(fs::exists("MOTION.DAT"));
    fs::create_directory("folder.motion");
    EXPECT_EQ(read_motion_file("folder.motion").reason, "is a folder");
    EXPECT_EQ(read_motion_file("missing.motion").line, 0);
    // One byte over the limit. The content is a single comment, which would otherwise be refused
    // for lacking a motion line, so the reason has to name the size.
    write_text("big.motion", std::string(MOTION_FILE_MAX_BYTES + 1, '#'));
    EXPECT_NE(read_motion_file("big.motion").reason.find("larger than"), std::string::npos);
}

// The in-betweens worked by hand for the example: r_elbow -60 -> 0 and
// pitch_r_arm 80 -> 90 over 3 frames (4 steps), then 0 -> 0 and 90 -> 0 over
// 2 frames (3 steps), eased.
//   linear:  -60 + 60 * 1/4 = -45;  80 + 10 * 1/4 = 82.5 -> 83 (half away from zero)
//            -30, 85;  -15, 87.5 -> 88
//   eased:   s(1/3) = 7/27, 90 - 90 * 7/27 = 90 - 23.33 -> 67;  s(2/3) = 20/27, 90 - 66.67 -> 23
TEST(MotionTimeline, InBetweensOfEachEaseAreTheCountersWorkedByHand) {
    // The eased weights above are values of 3t^2 - 2t^3: at t = 1/3 that is 9/27 - 2/27 = 7/27.
    const Motion m = parse_motion(JAB).motion;
    const int elbow = joint_by_name("r_elbow"), arm = joint_by_name("pitch_r_arm");
    const struct {
        int frame, elbow, arm;
    } frames[] = {{0, -60, 80}, {1, -60, 80}, {2, -45, 83}, {3, -30, 85}, {4, -15, 88}, {5, 0, 90},
                  {6, 0, 67},   {7, 0, 23},   {8, 0, 0},    {11, 0, 0},   {12, 0, 0},   {500, 0, 0}};
    // Frames 12 and 500 lie past the end of the motion, where the last key's counters stay in
    // force.
    for (const auto& f : frames) {
        const JointTurns t = frame_turns(m, f.frame);
        EXPECT_EQ(t[elbow], f.elbow) << "frame " << f.frame;
        EXPECT_EQ(t[arm], f.arm) << "frame " << f.frame;
    }
    // step keeps the key's counters until the next key; a move and its
    // reverse pass the same counters; the 16-bit extremes do not overflow.
    EXPECT_EQ(in_between(10, 50, 3, 4, Ease::step), 10);
    // Step i one way is step 7 - i the other way. Linear from 3 to 40, step 1 gives 3 + 5.29 -> 8;
    // from 40 to 3, step 6 gives 40 - 31.71 -> 8.
    for (int i = 1; i < 7; ++i)
        for (Ease e : {Ease::linear, Ease::eased})
            EXPECT_EQ(in_between(3, 40, i, 7, e), in_between(40, 3, 7 - i, 7, e)) << i;
    // The span of 65535 does not fit in 16 bits. Rounding the sum -0.5 away from zero would give
    // -1, so the expected 0 depends on how this tie is taken.
    EXPECT_EQ(in_between(-32768, 32767, 1, 2, Ease::linear), 0);  // -0.5 -> 0 (from -32768 + 32767.5 -> 32768)
    // Halfway the eased weight is 3/4 - 2/8 = 1/2, so the result matches the linear one.
    EXPECT_EQ(in_between(-32768, 32767, 1, 2, Ease::eased), 0);
    // 257 steps belong to the longest move, 256 frames.
    EXPECT_EQ(in_between(32767, -32768, 1, 257, Ease::linear), 32767 - 255);  // 65535 / 257 = 255

    // A move to or from a key of another record is a cut: no in-betweens.
    Motion cut = m;
    // Keys 0 and 2 stay on base record 0, so the moves on both sides of key 1 become cuts.
    cut.keys[1].record = 4;
    // Without the cut, frame 3 would show the in-between -30 and 85.
    EXPECT_EQ(frame_turns(cut, 3), m.keys[0].turns);
    EXPECT_EQ(frame_record(cut, 3), 0);
    EXPECT_EQ(frame_record(cut, 5), 4);
    // Frame 6 belongs to the move after key 1, so it keeps that key's counters and not the eased
    // 67.
    EXPECT_EQ(frame_turns(cut, 6), m.keys[1].turns);
}

TEST(MotionTimeline, EachFrameLiesOnItsKeyOrBetweenTwo) {
    const Motion m = parse_motion(JAB).motion;
    EXPECT_EQ(key_first_frame(m, 0), 0);
    // A key starts after the holds and moves of the keys before it: 2 + 3 = 5, then 5 + 1 + 2 = 8.
    EXPECT_EQ(key_first_frame(m, 1), 5);
    EXPECT_EQ(key_first_frame(m, 2), 8);
    // step is 0 while a key is held and then counts the frames of its move; steps is the move plus
    // one, the last step being the next key itself. Frame 4 is the third moving frame of key 0, so
    // step 3 of 4. The last key, with no move, has 1.
    const struct {
        int frame, key, step, steps;
    } places[] = {{0, 0, 0, 4}, {1, 0, 0, 4}, {2, 0, 1, 4}, {4, 0, 3, 4},
                  {5, 1, 0, 3}, {7, 1, 2, 3}, {8, 2, 0, 1}, {11, 2, 0, 1}};
    for (const auto& p : places) {
        const FramePlace at = frame_place(m, p.frame);
        EXPECT_EQ(at.key, p.key) << p.frame;
        EXPECT_EQ(at.step, p.step) << p.frame;
        EXPECT_EQ(at.steps, p.steps) << p.frame;
    }
}

}  // namespace
