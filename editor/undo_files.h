// What a save, an export or a sequence save wrote, kept so that Ctrl+Z can
// put the file back as it was (or remove the file the save made) and Ctrl+Y
// can write it again: only while the file is byte for byte as the editor left
// it, checked and written under the file's lock, so nothing another program
// or another save wrote is ever lost.
#pragma once
#include <cstdint>
#include <string>

#include "poses/save_report.h"

// On in the window (and --interactive); plain headless runs keep files as
// they were written, whatever the keys after the save.
void file_steps_enable(bool on);
bool file_steps_enabled();

// Around a command: its save, as the save reported it, becomes a step, which
// file_steps_done gives; 0 when it saved nothing (or steps are off, or the
// file was too large to keep).
void file_steps_begin();
void file_step_saved(const SaveReport& report, std::string what);
uint32_t file_steps_done();

// Takes step `id` back (undo) or makes it again (redo). On success `note`
// says what was done; otherwise why not, and no file changed.
bool file_step_apply(uint32_t id, bool undo, std::string& note);

void file_steps_forget();
