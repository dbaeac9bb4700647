// Undo in the timeline, in-process with --interactive so that what Ctrl+Z and
// Ctrl+Y say in the panel's history can be read: each kind of edit by its
// own words.
#include "editor/state.h"
#include "editor/status_record.h"
#include "platform/platform.h"
#include "platform/show.h"
#include "poses/motion_file.h"
#include "test_menu_support.h"
#include "text/message_history.h"

using namespace menu_test;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("timeline-undo"));

Motion motion_in(const char* file) {
    const MotionParse p = read_motion_file(file);
    EXPECT_TRUE(p.ok) << file << ": " << p.reason;
    return p.motion;
}

// Each edit taken back and made again at once, so that each one's words are
// those of the motion as the edits before it left it: the sample jab (keys
// of hold 3 move 2 linear, hold 3 move 4 eased, hold 4; distance 70,
// opponent record 0), the cursor on its first joint, yaw_head.
TEST(TimelineUndo, CtrlZAndCtrlYNameEachEditByItsWords) {
    const struct {
        std::string keys;
        std::string words;
    } edits[] = {
        {"\"o\"" + quoted("jab.motion") + "Enter", "the opening of jab.motion"},
        {"\"a\"", "the addition of key 2"},  // after key 1; key 2 is the new one
        {"\"x\"", "the deletion of key 2"},
        {"\"H\"", "key 2's hold from 3 to 4 frames"},
        {"\"m\"", "key 2's move from 4 to 3 frames"},
        {"\"e\"", "key 2's ease from eased to step"},
        {"\"<\"", "the move of key 2 to place 1"},
        {"\"]\"", "the turn of yaw_head in key 1"},
        {"Down Enter" + quoted("-20") + "Enter", "the turn of pitch_head in key 1"},
        {"\"+\"", "the distance from 70 to 75"},
        {"\"P\"", "the opponent's record from 0 to 1"},
        {"drag:120,110:126,110:3", "the turn of pitch_head in key 1"},  // from the fighter
    };
    // One visit to the timeline each (the motion stays for the next), so the
    // panel's history, which keeps only the last few messages, holds them all.
    const auto said = [](const std::string& keys) {
        message_history().clear();
        c_menu = t_menu = view_angle = 0;
        platform_init_headless_script("F6 " + keys + " F6 End Enter Enter", "", true);
        make_pose();
        editor_running = 1;
        std::vector<std::string> out;
        for (const StatusMessage& m : message_history())
            for (const char* start : {"took back ", "made again: ", "nothing to "})
                if (m.english.rfind(start, 0) == 0) out.push_back(m.english);
        return out;
    };
    using Said = std::vector<std::string>;
    EXPECT_EQ(said("Ctrl+Z"), Said{"nothing to take back in the timeline"});
    for (const auto& e : edits)
        EXPECT_EQ(said(e.keys + " Ctrl+Z Ctrl+Y"), (Said{"took back " + e.words, "made again: " + e.words}));
    EXPECT_EQ(said("Ctrl+Y"), Said{"nothing to make again in the timeline"});
}

// The file the panel named as each save prompt came up ("" for none), and
// whether a close would ask first.
struct AtSave {
    std::string file;
    bool unsaved;
    bool operator==(const AtSave&) const = default;
};
std::vector<AtSave> at_saves;
bool at_save_prompt = false;
void note_save_prompts() {
    status_record_changed();
    const bool was = at_save_prompt;
    at_save_prompt = prompt_words().korean == "save the motion as? ";
    if (!at_save_prompt || was) return;
    for (const ModeLine& l : status_record().mode_lines)
        if (l.text.rfind("opponent:", 0) == 0) {
            const size_t named = l.text.find("; file ");
            at_saves.push_back(
                {named == std::string::npos ? "" : l.text.substr(named + 7), status_record().unsaved_turns});
        }
}

std::vector<AtSave> saves_in_timeline(const std::string& keys) {
    at_saves.clear();
    c_menu = t_menu = view_angle = 0;
    platform_set_composer(note_save_prompts);
    platform_init_headless_script("F6 " + keys + " F6 End Enter Enter", "", true);
    make_pose();
    editor_running = 1;
    platform_set_composer(status_record_changed);
    return at_saves;
}

// Ctrl+Z after an open names the file from before it again, so a save where
// the panel says leaves the opened file as it was; Ctrl+Y names the opened
// one again. "Unsaved" is true to the named file, one saved over between the
// open and its undo too.
TEST(TimelineUndo, AnOpenTakenBackNamesTheFileFromBeforeIt) {
    const std::string jab = read_text("jab.motion");
    const auto save_as = [](const char* file) { return "\"s\"" + quoted(file) + "Enter "; };
    const std::string open = "\"o\"" + quoted("jab.motion") + "Enter ";
    using Saves = std::vector<AtSave>;
    // Whatever motion the timeline holds, in mine.motion.
    ASSERT_EQ(saves_in_timeline("\"H\" " + save_as("mine.motion")).size(), 1u);
    const std::string mine = read_text("mine.motion");
    ASSERT_NE(mine, format_motion(motion_in("jab.motion")));

    EXPECT_EQ(saves_in_timeline(open + "Ctrl+Z " + save_as("mine.motion") + "Ctrl+Y " + save_as("jab.motion")),
              (Saves{{"mine.motion", false}, {"jab.motion", false}}));
    EXPECT_EQ(read_text("mine.motion"), mine);
    EXPECT_EQ(read_text("jab.motion"), format_motion(motion_in("jab.motion"))) << "the opened motion, saved";

    write_text("jab.motion", jab);
    EXPECT_EQ(saves_in_timeline(open + save_as("mine.motion") + "Ctrl+Z \"s\" Esc"),
              (Saves{{"jab.motion", false}, {"mine.motion", true}}))
        << "mine.motion holds the jab now, not the motion from before the open";
    EXPECT_EQ(read_text("jab.motion"), jab);
}

}  // namespace
