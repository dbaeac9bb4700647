// What the editor shows outside the frame. One line for the window's title
// bar: the loaded pose, the highlighted entry in words and, for a joint, its
// counter; the view modes say which keys they take. And the status record
// (platform/status_record.h), filled here from the editor's state each frame.
#pragma once
#include <string>

std::string status_line();

// Fills the editor's part of the status record and tells the back end.
void publish_status();

// The editor's mode changed between frames (editor/mode.h): the record says so at once.
void publish_mode();

// Whole records in POSE_NEW.DAT and the number the next save gets (a torn
// last record is filled up first); -1, -1 when the library cannot be read.
struct LibraryCount {
    int records = -1, next = -1;
};
LibraryCount library_count();

// A joint turned by the menu, a nudge or a drag, in the history: the joint,
// the degrees and the counter after; a run of turns of one joint reads as
// one line. `typed`: in the place of its prompt's question and answer.
void note_turn(int joint, int degrees, bool typed);

// A turn, or a tool's step, not made because a joint counter cannot hold it
// (counter_holds): said in the panel and, in a plain headless run, on standard
// error. `english` begins with what was not done ("not turned: ").
void refuse_beyond_counter(const std::string& english);
// "r_elbow at 32760 degrees cannot count 10 more (its counter holds -32768 to 32767)"
std::string beyond_counter_text(const char* joint, int counter, int degrees);

// The pose save that gave `record` went through.
void note_saved_record(int record);

// Joint turns the files do not hold: turned since the last pose save,
// motion export or pose load (a sequence's playback and entry load poses).
// The close question, the panel's warning and the page's leave question
// read it; the undo steps carry it.
bool unsaved_turns();
void note_turned();
// A save or an export landed: the body as it is now is in a file.
void note_body_saved();
void set_unsaved_turns(bool unsaved);
