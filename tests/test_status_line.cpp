// What the editor tells the world outside the frame: the window title's line,
// and the status record that the window's panel and the web page draw.
#include <cstring>

#include "body/joints.h"
#include "display/320x200.h"
#include "editor/menu_entries.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "poses/pose_file.h"
#include "test_menu_support.h"
#include "text/johab.h"
#include "text/text_words.h"

using namespace menu_test;

namespace {

// Runs the editor inside the test process and compares its title line, its text tables and its
// published status record with literal expectations. The title tests set the editor's globals
// directly, while most of the record tests feed key scripts through the main loop and then read
// the record back. Those globals, the camera and the pose library file are shared by the tests, so
// a test either puts back what it changed or first brings the state it depends on to a known
// value.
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
    // Six bytes take in the terminating zero, which cuts off the rest of "default". The control
    // byte 0x01 and the lone 0xC3 each come out as a question mark, giving "wa?k?".
    std::memcpy(pose_name, "wa\x01k\xC3", 6);  // a record's name field holds any bytes
    EXPECT_EQ(status_line(), "Pose editor - pose 007 wa?k? - 50 exit");
    c_menu = 0;
    view_angle = 1;
    EXPECT_NE(status_line().find("arrows turn the view"), std::string::npos);
    c_menu = 3;
    view_angle = 2;
    EXPECT_NE(status_line().find("arrows move the body"), std::string::npos);
    // Back to the start values, because later tests run on the same globals.
    view_angle = 0;
    v_pitch_head = 0;
    pose_num = 0;
    std::strcpy(pose_name, "default");
}

TEST(TextWords, KoreanAsUtf8WithItsEnglishWordsAndFailuresMarked) {
    struct Case {
        const char* johab;
        const char* korean;
        const char* english;
        bool failure;
    };
    const Case cases[] = {
        {TXT_ASK_ANGLE.c_str(), "회전할 각도는? ", "angle to turn?", false},
        {TXT_ADDING_TO_POSE_FILE.c_str(), "POSE_NEW.DAT 파일에 추가합니다.", "adding to POSE_NEW.DAT", false},
        {TXT_SEQUENCE_LOADED.c_str(), "연속 동작을 loading 했습니다.", "sequence loaded", false},
        {TXT_NO_SUCH_POSE.c_str(), "없는 동작 번호입니다.", "no pose with that number", true},
        {TXT_FILE_MISSING.c_str(), "파일이 존재하지 않습니다!", "the file does not exist", true},
        {TXT_CANNOT_OPEN.c_str(), "파일을 열수 없습니다!", "cannot open the file", true},
        {TXT_WRITE_FAILED.c_str(), "파일에 쓰지 못했습니다!", "could not write the file; it is as it was", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_of_johab(c.johab), c.korean);
        EXPECT_STREQ(words_of(c.johab).english, c.english) << c.korean;
        EXPECT_EQ(words_of(c.johab).failure, c.failure) << c.korean;
    }
    // Every menu entry has its words (menu_entries.h), a joint's its name.
    for (const MenuEntry& e : menu_entries) EXPECT_STRNE(e.english, "") << e.number;
    // What is not one of the program's texts, and bytes that are no syllable.
    EXPECT_STREQ(words_of("yaw_head").english, "");
    // The letter passes through, the control byte becomes a question mark, and the lead byte with
    // nothing after it becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(utf8_of_johab("a\x01\x88"), "a?\xEF\xBF\xBD");
    EXPECT_EQ(utf8_of_johab("\x84\x41"), "\xEF\xBF\xBD") << "a fill code, no whole syllable";
}

// The main loop on these keys from the top of the menu, ended by the exit entry.
void loop(const std::string& script) {
    // Home makes the Down counts in a script start from entry 0, wherever the previous run left
    // the cursor.
    keys("Home " + script + " End Enter");
    make_pose();
    // Set again after the exit entry has ended the loop, so that the next call can run it.
    editor_running = 1;
}

// Zoom in, then the view turned right twice and up once, then back to the menu.
const std::string MOVE_THE_CAMERA = downs(1) + " Enter Up Enter Right Right Up Enter ";

TEST(StatusRecord, FollowsTheEntryThePoseTheLibraryAndTheCamera) {
    loop(downs(4) + " Enter \"2\" Enter Home" + MOVE_THE_CAMERA);
    const int records = static_cast<int>(std::filesystem::file_size("POSE_NEW.DAT") / POSE_RECORD_SIZE);
    c_menu = 13;
    publish_status();
    // A reference to the one shared record, so the second publish_status() below shows through it
    // without fetching it again.
    const StatusRecord& s = status_record();
    EXPECT_EQ(s.mode, EditorMode::menu);
    EXPECT_EQ(s.entry, 13);
    EXPECT_TRUE(s.entry_is_joint);
    EXPECT_EQ(s.entry_english, "pitch_r_arm");
    EXPECT_EQ(s.joint_hint, "+ raises the right arm forward");
    EXPECT_EQ(s.pose_number, 2);
    EXPECT_EQ(s.library_records, records);
    // Records count from 0, so the next one to be written has the present count as its number.
    EXPECT_EQ(s.next_record, records);
    // Enter on entry 1 zooms one step, 30 to 33. The Up after it only moves the cursor to entry 0,
    // where two Rights turn the azimuth from 0 to 20 and one Up takes the polar angle from 90 to
    // 80.
    EXPECT_EQ(s.zoom, 33.f);
    EXPECT_EQ(s.azimuth, 20.f);
    EXPECT_EQ(s.polar, 80.f);
    EXPECT_EQ(s.centre_x, 90);
    EXPECT_EQ(s.centre_y, 150);
    c_menu = 5;
    view_angle = 2;
    publish_status();
    EXPECT_EQ(s.mode, EditorMode::centre);
    EXPECT_EQ(s.entry_korean, "동작 쓰기");
    EXPECT_EQ(s.entry_english, "save pose");
    EXPECT_FALSE(s.entry_is_joint);
    EXPECT_EQ(s.joint_hint, "");
    view_angle = 0;
}

TEST(StatusRecord, ResetViewGivesTheStartPictureBackInEveryMode) {
    // An earlier test may have left the camera turned, so the start view is set by hand before the
    // reference picture is drawn.
    set_start_camera();
    view_azimuth = 0;
    view_polar = 90;
    loop("");
    const std::vector<uint8_t> start(screen, screen + PAGE_BYTES);
    for (const char* mode : {"", "Enter", "Down Down Down Enter"}) {  // menu, view angle, centre move
        // The camera script ends on entry 0, so three Downs reach the centre move. F5 is then
        // pressed in the menu or inside a mode; inside one, a further Enter leaves it so that the
        // closing End and Enter act on the menu.
        loop(MOVE_THE_CAMERA + downs(3) + " Enter Left Up Enter Home " + mode + " F5" + (*mode ? " Enter" : ""));
        EXPECT_EQ(std::vector<uint8_t>(screen, screen + PAGE_BYTES), start) << mode;
        EXPECT_EQ(status_record().azimuth, 0.f);
        EXPECT_EQ(status_record().polar, 90.f);
        EXPECT_EQ(status_record().zoom, 30.f);
    }
}

TEST(StatusRecord, KeepsTheAnswerTheMessagesTheSavedRecordAndUnsavedTurns) {
    loop(downs(4) + " Enter \"0\" Enter");
    EXPECT_FALSE(status_record().unsaved_turns);
    loop(downs(13) + " Enter \"-90\" Enter");
    EXPECT_TRUE(status_record().unsaved_turns);
    // Read before the save, which moves next_record on by one.
    const int next = status_record().next_record;
    loop(downs(5) + " Enter \"punch1\" Enter");
    const StatusRecord& s = status_record();
    ASSERT_GE(s.messages.size(), 3u);
    // Points at the third message from the end, so last[0] to last[2] are the newest three in
    // order; the size check above keeps it inside the list.
    const StatusMessage* last = &s.messages.back() - 2;
    EXPECT_EQ(last[0].korean, "동작 이름은? punch1");
    EXPECT_EQ(last[0].english, "pose name? punch1");
    EXPECT_EQ(last[1].english, "adding to POSE_NEW.DAT");
    EXPECT_EQ(last[2].english, "saved as record " + std::to_string(next));
    EXPECT_EQ(s.saved_record, next);
    EXPECT_EQ(s.next_record, next + 1);
    EXPECT_FALSE(s.unsaved_turns);
    EXPECT_EQ(s.prompt_korean, "") << "no prompt open after the line";

    loop(downs(9) + " Enter \"NONE.SEQ\" Enter");
    // The frame's message, then which file and why.
    ASSERT_GE(s.messages.size(), 2u);
    EXPECT_EQ(s.messages.back().tone, MessageTone::failed);
    // The general message comes second to last, just before the line naming the file and the
    // reason.
    EXPECT_EQ((&s.messages.back() - 1)->korean, "파일이 존재하지 않습니다!");
    EXPECT_EQ(s.messages.back().english, "NONE.SEQ: no such file or directory");
    EXPECT_LE(s.messages.size(), size_t{STATUS_MESSAGES});
}

}  // namespace
