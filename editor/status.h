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

// The pose save that gave `record` went through.
void note_saved_record(int record);

// The body as it is now counts as saved (a save, an export or a load).
void note_body_saved();
