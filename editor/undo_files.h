// What a save, an export or a sequence save wrote, kept so that Ctrl+Z can
// put the file back as it was (or remove the file the save made) and Ctrl+Y
// can write it again: only while the file is byte for byte as the editor left
// it, so nothing another program or another save wrote is ever lost.
#pragma once
#include <cstdint>
#include <string>

// On in the window; headless runs keep files as they were written, whatever
// the keys after the save.
void file_steps_enable(bool on);
bool file_steps_enabled();

// Around a command: which files its saves are about to write, and then a step
// for the one it changed; 0 when it changed none (or steps are off).
void file_steps_watch(int entry);
uint32_t file_steps_done();

// Takes step `id` back (undo) or makes it again (redo). On success `note`
// says what was done; otherwise why not, and no file changed.
bool file_step_apply(uint32_t id, bool undo, std::string& note);

void file_steps_forget();

// Files larger than this are not kept (their save cannot be taken back).
constexpr size_t MOST_KEPT_FILE = 64u << 20;
