// The runtime's keyboard operations, as the editor calls them.
#pragma once

#include <vector>

#include "platform/events.h"

int bioskey(int cmd);  // cmd 0: blocking read of the next key; Left and Right as plain arrows
int kbhit();           // non-zero when a key waits; the key stays queued

// Key codes the editor compares.
constexpr int KEY_ENTER = 0x1C0D;
constexpr int KEY_ESC = 0x011B;
constexpr int KEY_BACKSPACE = 0x0E08;
constexpr int KEY_TAB = 0x0F09;
constexpr int KEY_HOME = 0x4700;
constexpr int KEY_UP = 0x4800;
constexpr int KEY_PGUP = 0x4900;
constexpr int KEY_LEFT = 0x4B00;
constexpr int KEY_RIGHT = 0x4D00;
constexpr int KEY_END = 0x4F00;
constexpr int KEY_DOWN = 0x5000;
constexpr int KEY_PGDN = 0x5100;
constexpr int KEY_F5 = 0x3F00;  // reset view: the design's editor ignores it
constexpr int KEY_F6 = 0x4000;  // the timeline: the design's editor ignores it too
// The posing tools' keys, which the design's editor ignores too.
constexpr int KEY_F4 = 0x3E00, KEY_F7 = 0x4100, KEY_F8 = 0x4200, KEY_F9 = 0x4300, KEY_F10 = 0x4400;

// Character codes (the low byte) of the control keys the editor reads; their
// scan code is the letter's key, which depends on the layout.
constexpr int CTRL_Y = 0x19, CTRL_Z = 0x1A;

// Left and Right, as the window and the page report them, wait in the queue
// as these codes, which no keyboard gives, with the modifiers held
// (MOD_SHIFT, MOD_CTRL) in the low bits: what they mean is the editor's to
// decide when it reads them (platform_next_event gives them so). bioskey
// gives them as the plain arrows, which is all the design's readers know.
constexpr int ARROW_CODE = 0xE000, ARROW_RIGHT = 0x100;
constexpr bool is_arrow_code(int code) { return (code & 0xFE00) == ARROW_CODE; }
constexpr int arrow_code(bool right, unsigned mods) {
    return ARROW_CODE | (right ? ARROW_RIGHT : 0) | static_cast<int>(mods & (MOD_SHIFT | MOD_CTRL));
}
constexpr bool arrow_code_right(int code) { return (code & ARROW_RIGHT) != 0; }
constexpr unsigned arrow_code_mods(int code) { return static_cast<unsigned>(code) & (MOD_SHIFT | MOD_CTRL); }
constexpr int plain_key(int code) {
    return is_arrow_code(code) ? (arrow_code_right(code) ? KEY_RIGHT : KEY_LEFT) : code;
}

// Keys to be read before any waiting event, in this order: the keys one key
// read stands for, after the first.
void unread_keys(const std::vector<int>& keys);
