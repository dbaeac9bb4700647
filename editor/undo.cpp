// The steps are whole snapshots (330 positions, 39 counters, the pose's number,
// name and title: about 4 KB), held in two fixed rings so that editing never
// allocates.
#include "editor/undo.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "body/joints.h"
#include "body/mesh.h"
#include "editor/menu.h"
#include "editor/menu_entries.h"
#include "editor/posing.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/undo_files.h"
#include "geometry/store.h"
#include "platform/keyboard.h"

namespace {

struct Snapshot {
    std::array<std::array<float, 3>, BODY_VERTICES> position{};
    std::array<int16_t, JOINT_COUNT> counter{};
    int32_t number = 0;
    std::array<char, sizeof pose_name> name{};
    std::array<char, sizeof title> heading{};
    uint32_t file_step = 0;    // the file a save wrote with this step (undo_files.h), 0: none
    UndoWords what{};          // what made the step ("": unknown)
    bool unsaved = false;      // joint turns no file held then
    int32_t saved_record = 0;  // the record the last pose save got then, plus one (0: none)
};

// Byte for byte, so that a step is kept exactly when some bit changed.
template <typename T>
bool same_bytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const Snapshot& a, const Snapshot& b) {
    return same_bytes(a.position, b.position) && same_bytes(a.counter, b.counter) && a.number == b.number &&
           same_bytes(a.name, b.name) && same_bytes(a.heading, b.heading);
}

Snapshot capture() {
    Snapshot s;
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i)) s.position[i] = {v->x, v->y, v->z};
    for (int k = 0; k < JOINT_COUNT; ++k) s.counter[k] = *joint_list[k].counter;
    s.number = pose_num;
    std::memcpy(s.name.data(), pose_name, sizeof pose_name);
    std::memcpy(s.heading.data(), title, sizeof title);
    s.unsaved = unsaved_turns();
    s.saved_record = status_record().saved_record + 1;
    return s;
}

// A save taken back or made again also takes its record number with it.
void restore(const Snapshot& s, bool with_file) {
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (Vertex* v = vertex_slot(PP + i)) {
            v->x = s.position[i][0];
            v->y = s.position[i][1];
            v->z = s.position[i][2];
        }
    for (int k = 0; k < JOINT_COUNT; ++k) *joint_list[k].counter = s.counter[k];
    pose_num = s.number;
    std::memcpy(pose_name, s.name.data(), sizeof pose_name);
    std::memcpy(title, s.heading.data(), sizeof title);
    set_unsaved_turns(s.unsaved);
    if (with_file) status_record().saved_record = s.saved_record - 1;
}

// Last in, first out; when full the oldest step gives way. Every field starts
// at zero, so the rings (2 MB each) take zero-initialised storage, not room
// in the program file.
struct Ring {
    std::array<Snapshot, UNDO_DEPTH> at;
    int next = 0, count = 0;  // next: the slot the next step takes

    void push(const Snapshot& s) {
        at[next] = s;
        next = (next + 1) % UNDO_DEPTH;
        if (count < UNDO_DEPTH) ++count;
    }
    bool pop(Snapshot& s) {
        if (count == 0) return false;
        next = (next + UNDO_DEPTH - 1) % UNDO_DEPTH;
        s = at[next];
        --count;
        return true;
    }
    void clear() { next = 0, count = 0; }
};

Ring undo_steps, redo_steps;
Snapshot before;

// What a step did, for the panel.
std::string what_changed(const Snapshot& s) { return s.what.c_str()[0] == 0 ? "the last change" : s.what.c_str(); }

// A file step's own words, in the history where it happened: done, or
// refused with nothing changed.
void say(const std::string& note, bool done) {
    status_add_message({"", note, done ? MessageTone::done : MessageTone::refused, ""});
}

// Moves one step from `from` to the state, keeping the present in `to`. A
// step with a file puts the file back first; when the file is no longer as
// the step left it, the step is dropped and nothing changes.
void step(Ring& from, Ring& to, bool undo) {
    Snapshot target;
    if (!from.pop(target)) return say_undo(undo, "");
    Snapshot present = capture();
    present.file_step = target.file_step;
    present.what = target.what;
    std::string note;
    if (target.file_step != 0 && !file_step_apply(target.file_step, undo, note)) {
        say(note, false);
        return;
    }
    to.push(present);
    restore(target, target.file_step != 0);
    if (target.file_step != 0)
        say(note, true);
    else
        say_undo(undo, what_changed(target));
}

}  // namespace

void say_undo(bool undo, const std::string& what, const std::string& where) {
    if (what.empty())
        say(std::string(undo ? "nothing to take back" : "nothing to make again") + where, false);
    else
        say((undo ? "took back " : "made again: ") + what, true);
}

void undo_before_command() {
    const MenuEntry* entry = menu_entry(c_menu);
    if (entry == nullptr) return undo_before_command(UndoWords{});
    // A joint's turn is named with the partner symmetry turns too.
    undo_before_command(entry->joint >= 0 ? turn_step_words(entry->joint) : entry->undo);
}

void undo_before_command(const UndoWords& what) {
    before = capture();
    before.what = what;
    file_steps_begin();
}

void undo_after_command() {
    // Commands that change none of it (zoom, views, sequence loads) leave the
    // steps as they are; so do saves, unless the window takes them back too.
    before.file_step = file_steps_done();
    if (before.file_step == 0 && same(capture(), before)) return;
    undo_steps.push(before);
    redo_steps.clear();
}

void undo_cancel_command() { restore(before, false); }

bool undo_key(int key) {
    switch (key & 0xFF) {
        case CTRL_Z: step(undo_steps, redo_steps, true); return true;
        case CTRL_Y: step(redo_steps, undo_steps, false); return true;
        default: return false;
    }
}

void undo_forget() {
    undo_steps.clear();
    redo_steps.clear();
    file_steps_forget();
}
