// Taking back joint turns and pose loads in the menu. Ctrl+Z restores the
// body, the joint counters, the loaded pose number and name and the title as
// they were before the last command that changed them; Ctrl+Y (the window
// also gives it for Ctrl+Shift+Z) makes that change again. In the window a
// pose save, a motion export or a sequence save is a step too: its file goes
// back to its bytes before the save (editor/undo_files.h). Headless, files are
// never touched: a saved pose or motion stays saved. Each step taken back or
// made again says so in the status record.
#pragma once

// Called around every command the menu runs; a command that changed what a
// step holds becomes one step, and whatever was undone can no longer be redone.
void undo_before_command();
void undo_after_command();

// The command under way was cancelled: everything a step holds goes back to
// what it was before the command (no file is touched).
void undo_cancel_command();

// Ctrl+Z or Ctrl+Y in menu mode, known by the character whatever the scan
// code (layouts differ). True when the key was one of them.
bool undo_key(int key);

// Forgets every step (a test starting afresh).
void undo_forget();

// How many steps are kept: older ones are dropped.
constexpr int UNDO_DEPTH = 500;
