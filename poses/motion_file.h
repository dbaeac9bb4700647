// The motion file (NAME.motion), a text file of ours, one fact to a line:
//
//   motion jab              the game functions' name (a C identifier)
//   base 0                  the library record every key starts from (default 0)
//   fps 70                  game frames a second (default 70)
//   opponent 0              the record the opponent stands in (default 0)
//   distance 70             how far apart the fighters stand (default 70)
//   key hold 2 move 3 linear
//     r_elbow -60           a joint and its counter, whole degrees
//   key hold 4              the last key is only held
//
// `#` starts a comment; blank lines and indentation do not count. The header
// facts come before the first key, each at most once, `motion` among them.
// A key's words (hold N, move N, and step, linear or eased) come in any
// order, each at most once: hold 1 and linear unless given; `record N` makes
// the key start from record N instead of the base (a cut: no in-betweens
// lead to or from a key of another record). A joint not named
// under a key keeps 0. Everything else is refused with its line and reason.
#pragma once
#include <string>
#include <string_view>

#include "platform/write_file.h"
#include "poses/motion_timeline.h"

// Files larger than this are refused unread.
constexpr long MOTION_FILE_MAX_BYTES = 1 << 20;

struct MotionParse {
    bool ok = false;
    int line = 0;        // the line a refusal is about (from 1; 0 for the file as a whole)
    std::string reason;  // why it was refused
    Motion motion;
};

MotionParse parse_motion(std::string_view text);
// The file's text for a motion, in the form parse_motion reads back to it.
std::string format_motion(const Motion& m);

// Reads the whole file (through open_for_reading): a refusal with line 0 says
// why it could not be read.
MotionParse read_motion_file(const char* path);
// Writes the file whole through the safe write path (never over one of the
// editor's data files).
SaveResult write_motion_file(const char* path, const Motion& m);

// "FILE:LINE: reason" (or "FILE: reason") for a refusal.
std::string motion_refusal_text(const char* path, const MotionParse& p);
