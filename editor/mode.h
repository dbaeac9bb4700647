// What the editor is doing now, in one place: the design's three input modes
// of the main loop (view_angle: menu, view angle, centre move) and what a
// command holds the keyboard for while it runs (a prompt, the entry of a
// sequence, its playback), and the end of the run. The status record, the
// panel, the pointer and the back ends ask here; nothing else keeps it.
#pragma once
#include <cstdint>

enum class EditorMode : uint8_t {
    menu,            // arrows move the cursor, Enter runs the entry
    view,            // view_angle 1: arrows turn the camera
    centre,          // view_angle 2: arrows move the body on the screen
    prompt,          // a command waits for a typed line (which one: editor_prompt())
    sequence_entry,  // entry 8 reads pose numbers one after another
    playback,        // entry 7 plays the sequence until a key
    timeline,        // F6: the keys of a motion (a mode of ours, editor/timeline.h)
    exiting,         // the exit entry has run: no frame follows
};

// The line a prompt waits for.
enum class PromptFor : uint8_t {
    none,
    pose_number,         // entry 4
    pose_name,           // entry 5
    function_name,       // entry 6
    sequence_file_load,  // entry 9
    sequence_file_save,  // entry 10
    angle,               // a joint entry
};

EditorMode editor_mode();
PromptFor editor_prompt();

// Whether a command holds the keyboard for `mode`, now or under the one that
// holds it now: the timeline, while a prompt of its own waits for a line.
bool editor_within(EditorMode mode);

// The menu as the panel and the nudges take it: after the exit entry has run
// the menu is what stays on the screen.
constexpr bool menu_shown(EditorMode mode) { return mode == EditorMode::menu || mode == EditorMode::exiting; }

// Pointer gestures act in the main loop's own modes only: during a prompt, a
// sequence entry or a playback they would stand for keys the command reads
// as its own (a click's Enter would end the line).
constexpr bool gestures_act(EditorMode mode) {
    return mode == EditorMode::menu || mode == EditorMode::view || mode == EditorMode::centre;
}

// Held by a command for as long as it holds the keyboard; the mode before it
// comes back when it ends.
class ModeScope {
public:
    explicit ModeScope(EditorMode mode, PromptFor prompt = PromptFor::none);
    ~ModeScope();
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    EditorMode outer_mode_;
    PromptFor outer_prompt_;
    bool outer_held_;
};
