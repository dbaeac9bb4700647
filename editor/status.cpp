/*
 * Puts the editor's state into words and numbers for what stands outside the frame: the title
 * line, the status record, and history lines about turns and saves. publish_status copies the
 * menu, pose, library, sequence and camera state into the record, lets the pointer and posing code
 * add theirs, then hands it on through status_record_changed. The unsaved flag is settled lazily:
 * no load clears it directly, so poses_loaded is compared with the count last seen whenever the
 * flag is read or set.
 */
#include "editor/status.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "body/joints.h"
#include "body/mesh.h"
#include "editor/menu.h"
#include "editor/menu_entries.h"
#include "editor/mode.h"
#include "editor/pointer.h"
#include "editor/posing.h"
#include "editor/state.h"
#include "editor/status_record.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "text/message_line.h"

namespace {

// The record's name field may hold any bytes; the title takes printable ASCII.
void add_printable_name(std::string& line) {
    // The array's size bounds the loop, so a name with no closing 0 ends with the array.
    for (size_t i = 0; i < sizeof pose_name && pose_name[i] != 0; ++i) {
        unsigned char c = static_cast<unsigned char>(pose_name[i]);
        line += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
    }
}

// Adds nothing when c_menu has no entry. An entry with joint below 0 gives its English words; a
// joint gives its name and live counter, as in "joint r_elbow at 30 degrees".
void add_entry_words(std::string& line) {
    const MenuEntry* entry = menu_entry(c_menu);
    if (entry == nullptr) return;
    if (entry->joint < 0) {
        line += entry->english;
        return;
    }
    const JointEntry& joint = joint_list[entry->joint];
    line += "joint ";
    line += joint.name;
    line += " at ";
    line += std::to_string(*joint.counter);
    line += " degrees";
}

// Read it through unsaved_turns(), which first takes in the loads made since it was set.
bool unsaved = false;
uint32_t loads_seen = 0;  // poses_loaded when the flag was last set

// A pose load since the flag was set leaves a library pose on the screen.
void take_loads() {
    if (poses_loaded == loads_seen) return;
    loads_seen = poses_loaded;
    unsaved = false;
}

}  // namespace

// Plain ASCII: under the C locale X11 takes no other title (SDL then keeps the old one).
// Built in one string: it is made every frame.
std::string status_line() {
    // Pose 7 reads "007"; a longer number is not cut, and 16 bytes hold a 32-bit int with its
    // sign.
    char pose[16];
    std::snprintf(pose, sizeof pose, "%03d", static_cast<int>(pose_num));
    std::string line;
    line.reserve(160);
    line += "Pose editor - pose ";
    line += pose;
    line += ' ';
    add_printable_name(line);
    line += " - ";
    line += std::to_string(c_menu);
    line += ' ';
    add_entry_words(line);
    if (view_angle == 1) line += " - arrows turn the view, Enter returns to the menu";
    if (view_angle == 2) line += " - arrows move the body, Enter returns to the menu";
    return line;
}

// A missing file, or a name that is not a regular file, gives the struct's own -1, -1. Three whole
// records give 3 and 3; three and part of a fourth give 3 and 4, since the torn one takes number 3
// when it is filled up.
LibraryCount library_count() {
    struct stat s;
    if (stat("POSE_NEW.DAT", &s) != 0 || !S_ISREG(s.st_mode)) return {};
    const long long records = s.st_size / POSE_RECORD_SIZE;
    const bool torn = s.st_size % POSE_RECORD_SIZE != 0;
    return {static_cast<int>(records), static_cast<int>(records + (torn ? 1 : 0))};
}

// The statics carry the current run from call to call: +5 and then +5 on one joint read "+10 in 2
// turns". The counter is read here, so the turn must already be in it.
void note_turn(int joint, int degrees, bool typed) {
    static int last_joint = -1, run_degrees = 0, run_turns = 0;
    std::vector<StatusMessage>& history = message_history();
    // Taken out before the run is looked at: with the answer gone, the last line may again be this
    // joint's turn, and the run goes on. rfind from position 0 tests for a prefix.
    if (typed && !history.empty() && history.back().topic.rfind(ANSWER_TOPIC, 0) == 0) history.pop_back();
    const JointEntry& j = joint_list[joint];
    const std::string topic = std::string("turn ") + j.name;
    // The topic is checked as well as the joint because another message in between, or an emptied
    // history, ends the run.
    if (joint == last_joint && !history.empty() && history.back().topic == topic) {
        run_degrees += degrees;
        ++run_turns;
    } else {
        last_joint = joint;
        run_degrees = degrees;
        run_turns = 1;
    }
    std::string line = std::string(j.name) + " turned " + (run_degrees > 0 ? "+" : "") + std::to_string(run_degrees);
    if (run_turns > 1) line += " in " + std::to_string(run_turns) + " turns";
    line += ", counter " + std::to_string(*j.counter);
    status_add_message({"", line, MessageTone::done, topic});
}

void note_saved_record(int record) {
    status_record().saved_record = record;
    status_add_message({"", "saved as record " + std::to_string(record), MessageTone::done, ""});
}

namespace {
void take_mode(StatusRecord& status) {
    status.mode = editor_mode();
    status.in_timeline = editor_within(EditorMode::timeline);
}
}  // namespace

// The fields that publish_status fills from the menu, pose and camera keep their last values here;
// the mode alone is read anew from the editor.
void publish_mode() {
    take_mode(status_record());
    status_record_changed();
}

bool unsaved_turns() {
    take_loads();
    return unsaved;
}

void refuse_beyond_counter(const std::string& english) {
    status_add_message(
        {"회전하지 않았습니다: 관절 각도는 -32768도에서 32767도까지입니다", english, MessageTone::refused, ""});
    if (!platform_interactive()) std::fprintf(stderr, "pose-editor: %s\n", english.c_str());
}

std::string beyond_counter_text(const char* joint, int counter, int degrees) {
    return std::string(joint) + " at " + std::to_string(counter) + " degrees cannot count " + std::to_string(degrees) +
           " more (its counter holds -32768 to 32767)";
}

// Loads are taken in before the flag goes up. Otherwise, after a load and then a turn, the next
// reader would still find the load unseen and clear the flag the turn had set.
void note_turned() {
    take_loads();
    unsaved = true;
}

void note_body_saved() { set_unsaved_turns(false); }

// Counts the loads so far as seen, so the value given stands until the next load or turn.
void set_unsaved_turns(bool now) {
    loads_seen = poses_loaded;
    unsaved = now;
}

// The timeline calls this too, then puts its own unsaved_turns and mode lines over the record and
// shows it again.
void publish_status() {
    StatusRecord& status = status_record();
    take_mode(status);
    status.entry = c_menu;
    const MenuEntry* entry = menu_entry(c_menu);
    status.entry_is_joint = entry != nullptr && entry->joint >= 0;
    // The record outlives the frame, so both texts are emptied first: a joint sets no Korean, and
    // a null entry sets neither.
    status.entry_korean.clear();
    status.entry_english.clear();
    status.joint_counter = 0;
    status.joint_hint.clear();
    if (status.entry_is_joint) {
        // A joint's text is its name, which is no Korean.
        status.entry_english = entry->english;
        status.joint_counter = *joint_list[entry->joint].counter;
        status.joint_hint = entry->hint;
    } else if (entry != nullptr) {
        status.entry_korean = entry->korean;
        status.entry_english = entry->english;
    }
    status.pose_number = pose_num;
    status.pose_name.clear();
    add_printable_name(status.pose_name);
    const LibraryCount library = library_count();
    status.library_records = library.records;
    status.next_record = library.next;
    // The copy below takes its length from follow and does not check the target, so the two sizes
    // must agree.
    static_assert(FOLLOW_ENTRIES == STATUS_SEQUENCE_SIZE);
    std::copy(std::begin(follow), std::end(follow), status.sequence.begin());
    status.azimuth = view_azimuth;
    status.polar = view_polar;
    status.zoom = zoom;
    status.centre_x = tx;
    status.centre_y = ty;
    status.unsaved_turns = unsaved_turns();
    if (!status.unsaved_turns) status.close_asked = false;  // nothing left to lose: a close quits
    publish_pointer_status(status);
    publish_posing_status(status);
    status_record_changed();
}
