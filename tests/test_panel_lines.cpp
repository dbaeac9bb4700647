// The panel's lines from a status record: what a user must be able to read
// (the typed line in full, a failure as a failure, the saved record, the
// sequence with its end mark or the room left) and nothing cut off.
#include <gtest/gtest.h>

#include "editor/mode.h"
#include "editor/panel_lines.h"
#include "editor/status_record.h"

namespace {

// The first line holding `text`, or null.
const PanelLine* line_with(const std::vector<PanelLine>& lines, const std::string& text) {
    // The match is a case-sensitive substring, so a test can name just the telling part of a line.
    // The pointer goes into the caller's vector and is good only while that vector lives.
    for (const PanelLine& l : lines)
        if (l.text.find(text) != std::string::npos) return &l;
    return nullptr;
}

TEST(PanelLines, ShowWhatTheRecordSays) {
    StatusRecord s;
    s.mode = EditorMode::prompt;
    s.entry = 5;  // its words are the menu table's
    s.prompt_korean = "동작 이름은? ";
    s.prompt_english = "pose name?";
    s.typed = "a_name_longer_than_the_frame_has_room_for";
    s.messages = {{"파일에 쓰지 못했습니다!", "could not write the file; it is as it was", MessageTone::failed, ""},
                  {"", "saved as record 12", MessageTone::done, ""}};
    s.saved_record = 12;
    s.library_records = 13;
    s.next_record = 13;
    s.sequence = {3, 7, 12, -1};
    s.close_asked = true;
    const std::vector<PanelLine> lines = panel_lines(s);
    struct Want {
        std::string text;
        PanelTone tone;
    };
    const Want wants[] = {
        {"Typing:", PanelTone::heading},
        {"Entry 5: 동작 쓰기 - save pose", PanelTone::plain},
        {"동작 이름은? a_name_longer_than_the_frame_has_room_for" + std::string(CARET), PanelTone::typed},
        {"FAILED: 파일에 쓰지 못했습니다! - could not write the file", PanelTone::failure},
        {"saved as record 12", PanelTone::good},
        {"13 records; the next save is record 13", PanelTone::plain},
        {"Last save: record 12", PanelTone::good},
        {"Sequence: 3 7 12  [end]", PanelTone::plain},
        {"Close the window again to quit", PanelTone::warning},
    };
    for (const Want& w : wants) {
        const PanelLine* l = line_with(lines, w.text);
        ASSERT_NE(l, nullptr) << w.text;
        EXPECT_EQ(l->tone, w.tone) << w.text;
    }
    EXPECT_EQ(line_with(lines, "entries 1 to 10"), nullptr) << "three poses fit a file";
}

TEST(PanelLines, TheSequenceWhileEnteredAndWithoutAnEndMark) {
    StatusRecord s;
    s.sequence = {4, 5, 6};
    // Counts the entries already given: with 2 in, the line shows 4 5 and leaves out the 6, and
    // the prompt asks for entry 3 with 20 - 2 = 18 places left.
    s.sequence_entering = 2;
    const auto entering = panel_lines(s);
    EXPECT_NE(line_with(entering, "Sequence: 4 5 ..."), nullptr);
    EXPECT_NE(line_with(entering, "Entering entry 3 of 20, room for 18"), nullptr);
    s.sequence_entering = -1;
    // No -1 is left, so all 20 entries play. That is past the ten a file keeps, so the note that
    // three poses did not bring must appear.
    s.sequence.fill(1);
    const auto full = panel_lines(s);
    EXPECT_NE(line_with(full, "[no end mark: all 20 play]"), nullptr);
    EXPECT_NE(line_with(full, "A sequence file keeps entries 1 to 10 only"), nullptr);
}

TEST(PanelLines, AJointEntryWithItsCounterHintAndNudge) {
    StatusRecord s;
    s.entry = 13;
    s.joint_counter = -90;
    s.dragging = true;
    s.drag_degrees = 23;
    const auto lines = panel_lines(s);
    EXPECT_NE(line_with(lines, "Entry 13: joint pitch_r_arm, counter -90"), nullptr);
    EXPECT_NE(line_with(lines, "+ raises the right arm forward"), nullptr);
    EXPECT_NE(line_with(lines, "Left/Right turn it by 5"), nullptr);
    EXPECT_NE(line_with(lines, "pitch_r_arm by +23"), nullptr);
    s.mode = EditorMode::view;
    EXPECT_EQ(line_with(panel_lines(s), "Left/Right turn it"), nullptr) << "the view mode has the arrows";
}

// In the timeline, and at a prompt of its own, the panel is the timeline's:
// its lines, the typed line and the messages, what a close would lose in its
// words, and none of the menu's entry, library, sequence or camera.
TEST(PanelLines, TheTimelineShowsItsOwnLinesNotTheMenus) {
    StatusRecord s;
    s.in_timeline = true;
    s.entry = 13;  // a joint entry, with its range and a drag on it: the menu's
    s.joint_range = "Range: within";
    s.dragging = true;
    s.sequence = {3, 7, -1};
    s.mode_lines = {{"jab: frame 1 of 16"}, {"keys   1==", true, {}}, {"F1 all keys", false, {}, PanelTone::quiet}};
    s.messages = {{"", "opened jab.motion", MessageTone::done, ""}};
    s.unsaved_turns = true;
    s.close_asked = true;
    for (const EditorMode mode : {EditorMode::timeline, EditorMode::prompt}) {
        s.mode = mode;
        if (mode == EditorMode::prompt) s.prompt_korean = "회전할 각도는? ", s.typed = "-4";
        const std::vector<PanelLine> lines = panel_lines(s);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0].text.rfind("Timeline", 0), 0u) << lines[0].text;
        EXPECT_EQ(lines[0].tone, PanelTone::heading);
        EXPECT_EQ(lines[1].text, "jab: frame 1 of 16");
        EXPECT_TRUE(lines[2].strip);
        EXPECT_EQ(lines[3].tone, PanelTone::quiet);
        const PanelLine* said = line_with(lines, "opened jab.motion");
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->tone, PanelTone::good);
        const PanelLine* asked = line_with(lines, "The motion or the editor's joint turns are not saved. Close");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->tone, PanelTone::warning);
        for (const char* menu : {"Entry ", "pitch_r_arm", "Range:", "Sequence:", "POSE_NEW.DAT", "Camera:", "F5"})
            EXPECT_EQ(line_with(lines, menu), nullptr) << menu;
    }
    EXPECT_NE(line_with(panel_lines(s), "회전할 각도는? -4" + std::string(CARET)), nullptr);
}

// The record knows the timeline under a prompt of its own, and forgets it
// when the timeline ends.
TEST(PanelLines, APromptInTheTimelineKeepsTheTimelinesPanel) {
    {
        const ModeScope in_timeline(EditorMode::timeline);
        {
            const ModeScope at_prompt(EditorMode::prompt, PromptFor::angle);
            EXPECT_EQ(status_record().mode, EditorMode::prompt);
            EXPECT_TRUE(status_record().in_timeline);
        }
        EXPECT_TRUE(status_record().in_timeline);
    }
    EXPECT_FALSE(status_record().in_timeline);
    const ModeScope at_menu_prompt(EditorMode::prompt, PromptFor::pose_name);
    EXPECT_FALSE(status_record().in_timeline);
}

}  // namespace
