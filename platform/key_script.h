// The headless back end's key script: white-space separated tokens, '#' to the
// end of a line is a comment.
//   Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp PgDn F1..F12
//   Ctrl+A..Ctrl+Z  one control key (its letter's scan code, character 1..26)
//   "text"    one key per printable ASCII character (\" and \\ escaped)
//   0xHHHH    one raw key code
//   shot:PATH save the visible screen as a PNG when the program gets here
//   wait:N    the next N key polls report no key
//   close     the window's close button
// Pointer gestures, in frame pixels (a drag may start or end off the frame):
//   click:X,Y                   the left button pressed and let go at (X, Y)
//   drag:X1,Y1:X2,Y2[:STEPS]    the left button held from (X1, Y1) to (X2, Y2),
//                               moving there in STEPS equal moves (1 unless given)
//   rdrag:... mdrag:...         the same with the right or the middle button
//   wheel:N@X,Y                 N notches of the wheel at (X, Y), negative away from the user
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/events.h"

struct ScriptToken {
    enum Kind { KEY, SHOT, WAIT, POINTER, CLOSE } kind = KEY;
    int code = 0;                       // KEY
    long count = 0;                     // WAIT
    std::string path;                   // SHOT
    std::vector<PointerEvent> pointer;  // POINTER: the gesture's events in order
};

// Appends the tokens of text to out. On a fault returns false and says where
// in error ("line 3: unknown key name 'Entr'").
bool parse_key_script(const std::string& text, std::deque<ScriptToken>& out, std::string& error);

// Code of a key name of the script ("Enter", "F12", ...), 0 when unknown.
int key_name_code(const std::string& name);
