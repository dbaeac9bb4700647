// Undo in the timeline, in-process with --interactive so that what Ctrl+Z and
// Ctrl+Y say in the panel's history can be read: each kind of edit by its
// own words.
#include "editor/state.h"
#include "editor/status_record.h"
#include "platform/platform.h"
#include "test_menu_support.h"

using namespace menu_test;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("timeline-undo"));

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

}  // namespace
