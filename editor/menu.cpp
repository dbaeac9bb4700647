// The command menu: the panel at the right edge and the dispatch of the
// highlighted entry by what its row in menu_entries.h runs.
#include "editor/menu.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "body/joints.h"
#include "display/320x200.h"
#include "editor/mode.h"
#include "editor/posing.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/undo.h"
#include "editor/undo_files.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/projection.h"
#include "platform/platform.h"
#include "poses/motion_export.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/line_input.h"
#include "text/message_line.h"

namespace {

// Columns where the typed text starts, right behind each prompt.
constexpr int16_t FIELD_AFTER_4_SYLLABLES = 134;  // "동작 번호는? ", "동작 이름은? "
constexpr int16_t FIELD_AFTER_5_SYLLABLES = 150;  // "동작 함수명은? ", "회전할 각도는? "

constexpr int LINE_SIZE = 32;

// A prompt and the line typed behind it at `field`; the editor is at the
// prompt meanwhile. False when Esc cancelled it (where a person works), said
// in the panel.
bool ask(PromptFor prompt, const char* text, int16_t field, char (&line)[LINE_SIZE], bool number = false) {
    const ModeScope at_prompt(EditorMode::prompt, prompt);
    show_prompt(text);
    const LineEnd end =
        number ? get_number(field, PROMPT_Y, line, sizeof line) : get_char(field, PROMPT_Y, line, sizeof line);
    if (!line_cancelled(end)) return true;
    note_cancelled();
    return false;
}

// The entry a question about unsaved turns was asked for, -1 for none.
int asked_entry = -1;

// A command that would lose joint turns no file holds asks first, where a
// person works: the first choice says so in the panel and does nothing; the
// same entry chosen again, with nothing turned meanwhile, goes ahead.
bool asks_before_losing_turns(int entry, const char* korean, const char* english) {
    if (!platform_interactive() || !unsaved_turns() || asked_entry == entry) {
        asked_entry = -1;
        return false;
    }
    asked_entry = entry;
    status_add_message({korean, english, MessageTone::refused, ""});
    return true;
}

void joint_item(int k) {
    char line[LINE_SIZE];
    if (!ask(PromptFor::angle, TXT_ASK_ANGLE.c_str(), FIELD_AFTER_5_SYLLABLES, line, true)) return;
    turn_joint(k, s_to_value(line), true);
}
}  // namespace

void note_cancelled() {
    // The question Esc ended says nothing the cancel does not.
    std::vector<StatusMessage>& history = message_history();
    if (!history.empty() && history.back().topic.rfind(ANSWER_TOPIC, 0) == 0) history.pop_back();
    status_add_message({"취소했습니다: 아무것도 바꾸지 않았습니다", "cancelled: nothing was written or changed",
                        MessageTone::refused, ""});
}

// The product in extended precision, stored back as the camera's float. A step
// that would leave the positive normal floats is not taken: from infinity, zero
// or a subnormal no later step brings the body back.
bool scale_zoom(double factor) {
    const long double scaled = static_cast<long double>(zoom) * static_cast<long double>(factor);
    if (!(scaled >= FLT_MIN && scaled <= FLT_MAX)) return false;
    zoom = static_cast<float>(scaled);
    return true;
}

bool turn_joint(int joint, int32_t degrees, bool typed) {
    const JointEntry& j = joint_list[joint];
    // The export writes the counter, so a turn the counter cannot hold is not
    // made: the pose on the screen stays one the export reproduces.
    if (j.counter != nullptr && !counter_holds(*j.counter, degrees)) {
        refuse_beyond_counter("not turned: " + beyond_counter_text(j.name, *j.counter, degrees));
        return false;
    }
    const BeforeTurn before = posing_before_turn();
    // One conversion for every turn the joint makes.
    const float angle = deg_to_rad(degrees);
    if (j.perform != nullptr) j.perform(angle);
    // The counter takes the number as typed, also for joints that turn the
    // other way.
    if (j.counter != nullptr) add_to_counter(*j.counter, degrees);
    // A partner's or a pinned leg's turn that does not fit takes this one back.
    if (!posing_after_turn(before, joint, degrees)) return false;
    if (degrees != 0) note_turned();
    asked_entry = -1;
    note_turn(joint, degrees, typed);
    return true;
}

namespace {
// The panel for the first row shown and the highlighted entry.
void draw_panel(int top, int cursor) {
    Box(MENU_PANEL.x1, MENU_PANEL.y1, MENU_PANEL.x2, MENU_PANEL.y2, MENU_PANEL_COLOUR);
    for (int r = 0; r < MENU_ROWS; ++r) {
        int entry = top + r;
        if (entry < 0 || entry >= MENU_ENTRIES) continue;
        houttextxy(MENU_TEXT_X, static_cast<int16_t>(menu_row_y(r)), moving[entry], MENU_TEXT_COLOUR);
    }
    int k = cursor - top;
    if (k >= 0 && k < MENU_ROWS) {
        const MenuBox b = menu_cursor_box(k);
        Box(b.x1, b.y1, b.x2, b.y2, MENU_CURSOR_COLOUR);
    }
}
}  // namespace

void draw_menu() { draw_panel(t_menu, c_menu); }

void menu_go() {
    const MenuEntry* entry = menu_entry(c_menu);
    if (entry == nullptr) return;
    char line[LINE_SIZE];
    switch (entry->runs) {
        case Command::view_mode: view_angle = 1; break;
        case Command::zoom_in: scale_zoom(1.1); break;
        case Command::zoom_out: scale_zoom(0.9); break;
        case Command::centre_mode: view_angle = 2; break;
        case Command::load_pose:
            if (asks_before_losing_turns(entry->number,
                                         "저장하지 않은 관절 회전이 있습니다: 다시 고르면 그 위에 읽습니다",
                                         "joint turns are not saved: choose the load again to load over them"))
                break;
            if (!ask(PromptFor::pose_number, TXT_ASK_POSE_NUMBER.c_str(), FIELD_AFTER_4_SYLLABLES, line, true)) break;
            read_pose_data(0, s_to_value(line), 0, 0, 0);
            reset_value();  // also when there was no such pose
            break;
        case Command::save_pose:
            if (!ask(PromptFor::pose_name, TXT_ASK_POSE_NAME.c_str(), FIELD_AFTER_4_SYLLABLES, line)) break;
            show_message(TXT_ADDING_TO_POSE_FILE.c_str(), PROMPT_COLOUR);
            {
                const SaveReport saved = output_data_to_file(line, 0, LAST_BODY_VERTEX, file_steps_enabled());
                // A failed save leaves the library as it was.
                if (saved.saved()) {
                    note_saved_record(saved.record);
                    note_body_saved();
                    file_step_saved(saved, std::string(entry->undo_file) + " " + std::to_string(saved.record) + " in " +
                                               saved.path);
                }
            }
            break;
        case Command::export_motion:
            if (!ask(PromptFor::function_name, TXT_ASK_FUNCTION_NAME.c_str(), FIELD_AFTER_5_SYLLABLES, line)) break;
            show_message(TXT_ADDING_TO_MOTION_FILE.c_str(), PROMPT_COLOUR);
            {
                const SaveReport exported = put_motion(line, file_steps_enabled());
                if (exported.saved()) {
                    note_body_saved();
                    file_step_saved(exported, std::string(entry->undo_file) + " " + exported.path);
                }
            }
            break;
        case Command::play_sequence: {
            const ModeScope playing(EditorMode::playback);
            follow_pose_go(draw_frame);
        }
            reset_value();
            break;
        case Command::enter_sequence: {
            int32_t held[FOLLOW_ENTRIES];
            std::copy(std::begin(follow), std::end(follow), held);
            bool entered;
            {
                const ModeScope entering(EditorMode::sequence_entry);
                entered = follow_pose_set(draw_frame);
            }
            if (!entered) {
                // Cancelled: the sequence, the body and the pose as they were.
                std::copy(std::begin(held), std::end(held), follow);
                undo_cancel_command();
                note_cancelled();
                break;
            }
        }
            reset_value();
            break;
        case Command::load_sequence: {
            const ModeScope at_prompt(EditorMode::prompt, PromptFor::sequence_file_load);
            if (!read_follow_pose()) note_cancelled();
        } break;
        case Command::save_sequence: {
            const ModeScope at_prompt(EditorMode::prompt, PromptFor::sequence_file_save);
            const SaveReport saved = write_follow_pose(file_steps_enabled());
            if (saved.cancelled) note_cancelled();
            file_step_saved(saved, std::string(entry->undo_file) + " " + saved.path);
        } break;
        case Command::exit:
            if (asks_before_losing_turns(entry->number, "저장하지 않은 관절 회전이 있습니다: 다시 고르면 나갑니다",
                                         "joint turns are not saved: choose exit again to quit"))
                break;
            editor_running = 0;
            break;
        case Command::turn_joint: joint_item(entry->joint); break;
    }
}
