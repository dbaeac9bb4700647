// The headless back end's key script: white-space separated tokens, '#' to the
// end of a line is a comment.
//   Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp PgDn F1..F12
//   Ctrl+A..Ctrl+Z  one control key (its letter's scan code, character 1..26)
//   "text"    one key per printable ASCII character (\" and \\ escaped)
//   0xHHHH    one raw key code
//   shot:PATH save the visible screen as a PNG when the program gets here
//   wait:N    the next N key polls report no key
#pragma once
#include <cstdint>
#include <deque>
#include <string>

struct ScriptToken {
    enum Kind { KEY, SHOT, WAIT } kind = KEY;
    int code = 0;      // KEY
    long count = 0;    // WAIT
    std::string path;  // SHOT
};

// Appends the tokens of text to out. On a fault returns false and says where
// in error ("line 3: unknown key name 'Entr'").
bool parse_key_script(const std::string& text, std::deque<ScriptToken>& out, std::string& error);

// Code of a key name of the script ("Enter", "F12", ...), 0 when unknown.
int key_name_code(const std::string& name);
