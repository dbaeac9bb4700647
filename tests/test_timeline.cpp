// The timeline (F6): its strip, and the editor driven headless with
// --interactive: every timeline key and gesture, saves and opens, the game
// source, undo, and the editor given back as it was; a plain headless run
// ignores F6.
#include <gtest/gtest.h>

#include <set>

#include "editor/timeline_strip.h"
#include "poses/motion_file.h"
#include "poses/motion_source.h"
#include "test_support.h"

namespace {

using namespace test_support;

Motion sample_jab() {
    const MotionParse p = read_motion_file(POSE_DATA_DIR "/jab.motion");
    EXPECT_TRUE(p.ok) << p.reason;
    return p.motion;
}

// One character a frame: each key's number and '=' for its held frames, the
// in-betweens by their ease ('-' linear, '~' eased), the frames that land,
// the bands, the playhead; the four rows are strips, the frames that land, the
// bands and the playhead on cells of their own colours, column for column.
TEST(TimelineStrip, KeysAsBlocksWithHitsBandsAndThePlayhead) {
    const Motion m = sample_jab();
    std::vector<FrameContact> contacts(16);
    for (int f = 4; f <= 9; ++f) contacts[f].code[0] = 2;  // the left hand on the torso, as the sample jab lands
    StripState s;
    s.frame = 4;
    s.key = 0;
    s.joint = joint_by_name("l_elbow");
    const std::vector<ModeLine> lines = timeline_lines(m, s, contacts);
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0].text, "jab: frame 5 of 16, key 1 of 3, 70 frames a second");
    EXPECT_EQ(lines[1].text, "key 1: hold 3, move 2 linear, from record 0");
    EXPECT_EQ(lines[2].text, "joint l_elbow in this key: 0 degrees");
    EXPECT_EQ(lines[3].text, "+ bends the left elbow, forearm back and up");  // what [ and ] do to it
    EXPECT_EQ(lines[3].tone, PanelTone::quiet);
    EXPECT_EQ(lines[4].text, "keys   1==--2==~~~~3===");
    EXPECT_EQ(lines[5].text, "hits   ....xxxxxx......");
    EXPECT_EQ(lines[6].text, "bands  ssssAAAAAArrrrrr");
    EXPECT_EQ(lines[7].text, "           ^            5");
    EXPECT_EQ(lines[8].text, "startup 4 active 6 recovery 6 (frames)");
    EXPECT_EQ(lines[9].text, "this frame: left_hand on torso");
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].strip, i >= 4 && i <= 7) << lines[i].text;

    // Frame f stands in column 7 + f. Three colours for the bands, none of
    // them the hits' or the playhead's.
    EXPECT_TRUE(lines[4].cells.empty());
    ASSERT_EQ(lines[5].cells.size(), 1u);
    EXPECT_EQ(lines[5].cells[0].first, 7 + 4);
    EXPECT_EQ(lines[5].cells[0].count, 6);
    const std::vector<CellSpan>& bands = lines[6].cells;
    ASSERT_EQ(bands.size(), 3u);
    const int spans[3][2] = {{7, 4}, {11, 6}, {17, 6}};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(bands[b].first, spans[b][0]) << "band " << b;
        EXPECT_EQ(bands[b].count, spans[b][1]) << "band " << b;
    }
    ASSERT_EQ(lines[7].cells.size(), 1u);
    EXPECT_EQ(lines[7].cells[0].first, 7 + 4);
    EXPECT_EQ(lines[7].cells[0].count, 1);
    const std::set<uint32_t> colours = {bands[0].rgb, bands[1].rgb, bands[2].rgb, lines[5].cells[0].rgb,
                                        lines[7].cells[0].rgb};
    EXPECT_EQ(colours.size(), 5u);

    // A long motion scrolls: the playhead stays in view, marks at the cut ends.
    // Nothing lands: no bands, and no cells but the playhead's.
    Motion long_one = m;
    long_one.keys[0].hold = 100;
    s.frame = 60;
    const std::vector<ModeLine> scrolled = timeline_lines(long_one, s, {});
    EXPECT_EQ(scrolled[4].text.substr(0, 7), "keys  <");
    EXPECT_EQ(scrolled[4].text.back(), '>');
    const size_t head = scrolled[7].text.find('^');
    EXPECT_EQ(head, 6u + 1 + STRIP_FRAMES / 2);
    EXPECT_TRUE(scrolled[5].cells.empty());
    EXPECT_TRUE(scrolled[6].cells.empty());
    ASSERT_EQ(scrolled[7].cells.size(), 1u);
    EXPECT_EQ(scrolled[7].cells[0].first, static_cast<int>(head));
    EXPECT_EQ(scrolled[8].text, "nothing lands at distance 70");
}

class TimelineRun : public ::testing::Test {
protected:
    Outcome run(const std::string& script, bool interactive = true) {
        return run_script(dir_.path(), script, interactive ? "--interactive" : "");
    }
    ScratchFolder dir_{"timeline-" + current_test_name(), ScratchFolder::sample_data};
};

// Without --interactive F6 is a key the design's editor ignores: the same
// frames and files as without it. With it, leaving the timeline gives the
// editor's body, counters and camera back: the frame is the one before.
TEST_F(TimelineRun, PlainRunsIgnoreF6AndLeavingGivesTheEditorBack) {
    const std::string turn = downs(15) + " Enter" + quoted("25") + "Enter ";  // r_elbow
    ASSERT_EQ(run(turn + "shot:plain.png End Enter", false).status, 0);
    ASSERT_EQ(run(turn + "F6 shot:f6.png F6 End Enter", false).status, 0);
    EXPECT_EQ(read_bytes(dir_ / "plain.png"), read_bytes(dir_ / "f6.png"));

    const Outcome r = run(turn + "shot:before.png F6 shot:in.png Right \"a\" F6 shot:after.png \"s\"");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_bytes(dir_ / "before.png"), read_bytes(dir_ / "after.png"));
    EXPECT_NE(read_bytes(dir_ / "before.png"), read_bytes(dir_ / "in.png"));
}

// A motion made in the timeline: the first key is the editor's pose (r_elbow
// turned 25), a key added from it, its joint turned by typed degrees and
// nudges, its hold set, the first key's move and ease set, a third key added
// and deleted, saved, the keys' order changed; the files hold what was done
// and the game source is the chain of the saved motion.
TEST_F(TimelineRun, KeysEditAMotionThatIsSavedAndWrittenAsSource) {
    const std::string script = downs(15) + " Enter" + quoted("25") + "Enter F6" +        // r_elbow 25: the first key
                               " \"a\" " +                                               // key 2, a copy of it
                               repeat("Down", 4) + " Enter" + quoted("-60") + "Enter" +  // r_elbow is joint 4
                               " \"]\" \"]\" \"{\" \"H\" \"H\"" +                        // 25 - 60 + 5 + 5 - 1; hold 5
                               " PgUp \"m\" \"e\" PgDn" +                                // key 1: move 4 - 1, eased
                               " \"a\" \"x\"" +                                          // a third key, deleted
                               " \"s\"" + quoted("one.motion") + "Enter" + " \"g\"" + quoted("one.c") + "Enter" +
                               " \"<\" \"s\"" + quoted("two.motion") + "Enter F6 End Enter";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const MotionParse one = read_motion_file((dir_ / "one.motion").c_str());
    ASSERT_TRUE(one.ok) << one.reason;
    ASSERT_EQ(one.motion.keys.size(), 2u);
    const int elbow = joint_by_name("r_elbow");
    EXPECT_EQ(one.motion.keys[0].turns[elbow], 25);
    EXPECT_EQ(one.motion.keys[0].hold, 3);
    EXPECT_EQ(one.motion.keys[0].move, 3);
    EXPECT_EQ(one.motion.keys[0].ease, Ease::eased);
    EXPECT_EQ(one.motion.keys[1].turns[elbow], -26);
    EXPECT_EQ(one.motion.keys[1].hold, 5);
    EXPECT_EQ(read_text(dir_ / "one.c"), motion_source(one.motion));

    const MotionParse two = read_motion_file((dir_ / "two.motion").c_str());
    ASSERT_TRUE(two.ok) << two.reason;
    EXPECT_EQ(two.motion.keys[0].turns[elbow], -26) << "the key moved before the first";
    EXPECT_EQ(two.motion.keys[1].turns[elbow], 25);
}

// Undo takes back every timeline edit, redo does it again; an open that is
// refused says why and changes nothing.
TEST_F(TimelineRun, UndoRedoAndARefusedOpen) {
    write_text(dir_ / "bad.motion", "motion jab\nkey hold 0\n");
    const std::string open = " \"o\"" + quoted("jab.motion") + "Enter";
    const Outcome r = run("F6" + open + " \"H\" \"a\" \"]\" Ctrl+Z Ctrl+Z Ctrl+Z \"s\"" + quoted("undone.motion") +
                          "Enter Ctrl+Y \"s\"" + quoted("redone.motion") + "Enter \"o\"" + quoted("bad.motion") +
                          "Enter \"s\"" + quoted("still.motion") + "Enter \"s\"" + quoted("esc.motion") + "Esc F6");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_text(dir_ / "undone.motion"), format_motion(sample_jab()));
    Motion held = sample_jab();
    held.keys[0].hold += 1;
    EXPECT_EQ(read_text(dir_ / "redone.motion"), format_motion(held));
    EXPECT_EQ(read_text(dir_ / "still.motion"), format_motion(held));
    EXPECT_FALSE(fs::exists(dir_ / "esc.motion")) << "Esc at the prompt cancels the save";

    // The opponent's record stays within the library: none below 0, none past the last.
    ASSERT_EQ(run("F6" + open + " \"p\" " + repeat("\"P\"", 40) + "\"s\"" + quoted("far.motion") + "Enter F6").status,
              0);
    const MotionParse far = read_motion_file((dir_ / "far.motion").c_str());
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.motion.opponent, static_cast<int>(fs::file_size(dir_ / "POSE_NEW.DAT") / POSE_RECORD_SIZE) - 1);
}

// A key's counter holds -32768 to 32767: a nudge or typed degrees beyond it
// leave the key as it was (the game source writes the counter), those within
// it still count.
TEST_F(TimelineRun, AKeysCounterIsNeverTurnedBeyondWhatItHolds) {
    const std::string script = downs(15) + " Enter" + quoted("32765") + "Enter F6 " + repeat("Down", 4) +
                               " \"]\" Enter" + quoted("10") + "Enter \"}\" \"}\" \"}\" \"s\"" + quoted("top.motion") +
                               "Enter" + " Enter" + quoted("-32767") + "Enter Enter" + quoted("-32766") +
                               "Enter \"[\" \"s\"" + quoted("bottom.motion") + "Enter F6 End Enter Enter";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const int elbow = joint_by_name("r_elbow");
    for (const auto& [file, want] : {std::pair{"top.motion", 32767}, std::pair{"bottom.motion", -32766}}) {
        const MotionParse m = read_motion_file((dir_ / file).c_str());
        ASSERT_TRUE(m.ok) << file << ": " << m.reason;
        EXPECT_EQ(m.motion.keys[0].turns[elbow], want) << file;
    }
}

// Each gesture is the keys it stands for: the wheel and a sideways drag step
// frames, a drag from the fighter turns the joint, a right click goes to the
// next key.
TEST_F(TimelineRun, GesturesAreTheirKeys) {
    const std::string open = "F6 \"o\"" + quoted("jab.motion") + "Enter ";
    ASSERT_EQ(run(open + "Right Right Right shot:keys3.png PgDn shot:keys_next.png").status, 0);
    ASSERT_EQ(run(open + "wheel:-3@100,100 shot:wheel.png rdrag:100,100:100,100 shot:rclick.png").status, 0);
    ASSERT_EQ(run(open + "drag:100,100:112,100:3 shot:drag.png").status, 0);
    // From the fighter a drag turns the joint in the key, a degree a pixel.
    ASSERT_EQ(run(open + "Down Down \"}\" \"}\" \"}\" \"}\" \"}\" \"}\" shot:turned.png").status, 0);
    ASSERT_EQ(run(open + "Down Down drag:120,110:126,110:3 shot:dragged.png").status, 0);
    EXPECT_EQ(read_bytes(dir_ / "turned.png"), read_bytes(dir_ / "dragged.png"));
    ASSERT_EQ(run(open + "Down Down shot:unturned.png").status, 0);
    EXPECT_NE(read_bytes(dir_ / "turned.png"), read_bytes(dir_ / "unturned.png"));
    EXPECT_EQ(read_bytes(dir_ / "keys3.png"), read_bytes(dir_ / "wheel.png"));
    EXPECT_EQ(read_bytes(dir_ / "keys3.png"), read_bytes(dir_ / "drag.png"));
    EXPECT_EQ(read_bytes(dir_ / "keys_next.png"), read_bytes(dir_ / "rclick.png"));
}

// A drag from the fighter is one undo step however many pixels it turned:
// one Ctrl+Z gives the key as before the drag, Ctrl+Y the whole turn again;
// each drag is a step of its own.
TEST_F(TimelineRun, ADragFromTheFighterIsOneUndoStep) {
    const auto save_as = [](const char* file) { return " \"s\"" + quoted(file) + "Enter"; };
    const Outcome r =
        run("F6 \"o\"" + quoted("jab.motion") + "Enter Down Down drag:120,110:126,110:3 Ctrl+Z" +
            save_as("undone.motion") + " Ctrl+Y" + save_as("redone.motion") +
            " drag:120,110:130,110:2 drag:120,110:114,110:2 Ctrl+Z" + save_as("back.motion") + " F6 End Enter Enter");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Motion turned = sample_jab();
    EXPECT_EQ(read_text(dir_ / "undone.motion"), format_motion(turned));
    turned.keys[0].turns[2] += 6;
    EXPECT_EQ(read_text(dir_ / "redone.motion"), format_motion(turned));
    turned.keys[0].turns[2] += 10;  // the second drag's -6 taken back
    EXPECT_EQ(read_text(dir_ / "back.motion"), format_motion(turned));
}

}  // namespace
