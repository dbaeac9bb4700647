#include "editor/mode.h"

#include "editor/state.h"
#include "editor/status.h"

namespace {
// What the command running now holds the keyboard for; the main loop's own
// modes are view_angle's.
bool held = false;
EditorMode held_mode = EditorMode::menu;
PromptFor held_prompt = PromptFor::none;
int holding[int(EditorMode::exiting) + 1] = {};  // the scopes open for each mode
}  // namespace

EditorMode editor_mode() {
    if (!editor_running) return EditorMode::exiting;
    if (held) return held_mode;
    switch (view_angle) {
        case 1: return EditorMode::view;
        case 2: return EditorMode::centre;
        default: return EditorMode::menu;
    }
}

PromptFor editor_prompt() { return held && held_mode == EditorMode::prompt ? held_prompt : PromptFor::none; }

bool editor_within(EditorMode mode) { return mode == editor_mode() || holding[int(mode)] > 0; }

ModeScope::ModeScope(EditorMode mode, PromptFor prompt)
    : outer_mode_(held_mode), outer_prompt_(held_prompt), outer_held_(held) {
    held = true;
    ++holding[int(mode)];
    held_mode = mode;
    held_prompt = prompt;
    publish_mode();
}

ModeScope::~ModeScope() {
    --holding[int(held_mode)];
    held = outer_held_;
    held_mode = outer_mode_;
    held_prompt = outer_prompt_;
    publish_mode();
}
