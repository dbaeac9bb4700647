#include "editor/status.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "body/joints.h"
#include "body/mesh.h"
#include "editor/joint_hints.h"
#include "editor/menu.h"
#include "editor/mode.h"
#include "editor/pointer.h"
#include "editor/state.h"
#include "geometry/store.h"
#include "platform/status_record.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "text/text_words.h"

namespace {

// The record's name field may hold any bytes; the title takes printable ASCII.
void add_printable_name(std::string& line) {
    for (size_t i = 0; i < sizeof pose_name && pose_name[i] != 0; ++i) {
        unsigned char c = static_cast<unsigned char>(pose_name[i]);
        line += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
    }
}

void add_entry_words(std::string& line) {
    if (c_menu < 0 || c_menu > EXIT_ENTRY) return;
    if (!is_joint_entry(c_menu)) {
        line += words_of(moving[c_menu]).english;
        return;
    }
    const JointEntry& joint = joint_list[c_menu - FIRST_JOINT_ENTRY];
    line += "joint ";
    line += joint.name;
    line += " at ";
    line += std::to_string(*joint.counter);
    line += " degrees";
}

using Positions = std::array<float, 3 * BODY_VERTICES>;

Positions body_positions() {
    Positions p{};
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i)) {
            p[3 * i] = v->x;
            p[3 * i + 1] = v->y;
            p[3 * i + 2] = v->z;
        }
    return p;
}

// The body last saved, exported or loaded; unset until the first frame.
Positions saved_body{};
bool saved_body_known = false;

// The editor's mode in the record's words: a sequence entry types pose numbers.
InputMode shown_mode() {
    switch (editor_mode()) {
        case EditorMode::view: return InputMode::view_angle;
        case EditorMode::centre: return InputMode::centre_move;
        case EditorMode::prompt:
        case EditorMode::sequence_entry: return InputMode::typing;
        case EditorMode::playback: return InputMode::playback;
        case EditorMode::menu:
        case EditorMode::exiting: break;
    }
    return InputMode::menu;
}

}  // namespace

// Plain ASCII: under the C locale X11 takes no other title (SDL then keeps the old one).
// Built in one string: it is made every frame.
std::string status_line() {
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

LibraryCount library_count() {
    struct stat s;
    if (stat("POSE_NEW.DAT", &s) != 0 || !S_ISREG(s.st_mode)) return {};
    const long long records = s.st_size / POSE_RECORD_SIZE;
    const bool torn = s.st_size % POSE_RECORD_SIZE != 0;
    return {static_cast<int>(records), static_cast<int>(records + (torn ? 1 : 0))};
}

void note_saved_record(int record) {
    status_record().saved_record = record;
    status_add_message({"", "saved as record " + std::to_string(record), false});
}

void publish_mode() {
    status_record().mode = shown_mode();
    status_record_changed();
}

void note_body_saved() {
    saved_body = body_positions();
    saved_body_known = true;
}

void publish_status() {
    StatusRecord& status = status_record();
    status.mode = shown_mode();
    status.entry = c_menu;
    status.entry_is_joint = is_joint_entry(c_menu);
    status.entry_korean.clear();
    status.entry_english.clear();
    status.joint_counter = 0;
    status.joint_hint.clear();
    if (status.entry_is_joint) {
        const JointEntry& joint = joint_list[c_menu - FIRST_JOINT_ENTRY];
        status.entry_english = joint.name;
        status.joint_counter = *joint.counter;
        status.joint_hint = joint_hint(joint.name);
    } else if (c_menu >= 0 && c_menu <= EXIT_ENTRY) {
        status.entry_korean = utf8_of_johab(moving[c_menu]);
        status.entry_english = words_of(moving[c_menu]).english;
    }
    status.pose_number = pose_num;
    status.pose_name.clear();
    add_printable_name(status.pose_name);
    const LibraryCount library = library_count();
    status.library_records = library.records;
    status.next_record = library.next;
    static_assert(FOLLOW_ENTRIES == STATUS_SEQUENCE_SIZE);
    std::copy(std::begin(follow), std::end(follow), status.sequence.begin());
    status.azimuth = view_azimuth;
    status.polar = view_polar;
    status.zoom = zoom;
    status.centre_x = tx;
    status.centre_y = ty;
    const Positions body = body_positions();
    if (!saved_body_known) note_body_saved();
    status.unsaved_turns = std::memcmp(body.data(), saved_body.data(), sizeof body) != 0;
    if (!status.unsaved_turns) status.close_asked = false;  // nothing left to lose: a close quits
    publish_pointer_status(status);
    status_record_changed();
}
