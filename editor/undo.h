// Taking back joint turns and pose loads in the menu. Ctrl+Z restores the
// body, the joint counters, the loaded pose number and name and the title as
// they were before the last command that changed them; Ctrl+Y (the window
// also gives it for Ctrl+Shift+Z) makes that change again. In the window a
// pose save, a motion export or a sequence save is a step too: its file goes
// back to its bytes before the save (editor/undo_files.h). Headless, files are
// never touched: a saved pose or motion stays saved. Each step taken back or
// made again says so in the status record.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// Room for the longest words with their zero: a turn under symmetry names two
// joints ("the turn of right_finger1 and left_finger1").
constexpr size_t UNDO_WORDS_ROOM = 48;

// How Ctrl+Z and Ctrl+Y name a step ("took back the turn of r_lap"): held in
// the step itself, so the words are those of whatever made it.
struct UndoWords {
    char text[UNDO_WORDS_ROOM]{};
    constexpr UndoWords() = default;
    constexpr UndoWords(const char* a, const char* b = "", const char* c = "", const char* d = "") {
        size_t n = 0;
        for (const char* s : {a, b, c, d})
            for (; *s != 0; ++s) {
                if (n + 1 >= UNDO_WORDS_ROOM) throw "no room for the words";
                text[n++] = *s;
            }
    }
    constexpr const char* c_str() const { return text; }
};

// Called around every command the menu runs; a command that changed what a
// step holds becomes one step, and whatever was undone can no longer be redone.
// The menu's step is named by the highlighted entry's words (menu_entries.h);
// a posing tool or a gesture, which acts wherever the cursor is, names its own.
void undo_before_command();
void undo_before_command(const UndoWords& what);
void undo_after_command();

// The command under way was cancelled: everything a step holds goes back to
// what it was before the command (no file is touched).
void undo_cancel_command();

// Ctrl+Z or Ctrl+Y in menu mode, known by the character whatever the scan
// code (layouts differ). True when the key was one of them.
bool undo_key(int key);

// What Ctrl+Z or Ctrl+Y says in the panel's history of the step it took back
// or made again, by the step's words ("took back the turn of r_lap", "made
// again: the turn of r_lap"), or with no step to take (`what` empty) that
// there was none `where` ("nothing to take back in the timeline"). The
// timeline, whose steps are its own, says its steps in the same words.
void say_undo(bool undo, const std::string& what, const std::string& where = "");

// Forgets every step (a test starting afresh).
void undo_forget();

// How many steps are kept: older ones are dropped.
constexpr int UNDO_DEPTH = 500;
