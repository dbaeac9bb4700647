// Left and Right on a joint entry in the menu: the joint turned by a few
// degrees, as the keys Enter, the number, Enter would turn it. The window
// gives these; headless, and wherever the menu is not on a joint, an arrow
// stays the arrow the design reads.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/status_record.h"

// The degrees of one nudge: 5, or 1 with Shift, 15 with Ctrl; negative to the left.
int nudge_degrees(bool right, unsigned mods);

// The keys a nudge stands for in this state: Enter, the typed number, Enter
// on a joint entry in menu mode; the plain arrow otherwise.
std::vector<int> nudge_keys(const StatusRecord& status, bool right, unsigned mods);

// Left and Right wait in the window's queue as these codes, which no keyboard
// gives: whether one is a nudge or the plain arrow is decided when the editor
// reads it, by the state it is in by then. The modifiers (MOD_SHIFT,
// MOD_CTRL) are in the low bits.
constexpr int NUDGE_CODE = 0xE000, NUDGE_RIGHT = 0x100;
constexpr bool is_nudge_code(int code) { return (code & 0xFE00) == NUDGE_CODE; }
constexpr int nudge_code(bool right, unsigned mods) {
    return NUDGE_CODE | (right ? NUDGE_RIGHT : 0) | static_cast<int>(mods & (MOD_SHIFT | MOD_CTRL));
}
// The keys a waiting nudge code stands for now.
std::vector<int> keys_of_nudge_code(const StatusRecord& status, int code);

// The keyboard service's next key as the window and the page give it: a
// nudge code becomes its keys when it is read, the first at once, the rest
// on the reads after.
class NudgingKeys {
public:
    bool ready();  // a key waits
    int next();    // call only when ready() said so

private:
    std::deque<int> rest_;  // the keys of a nudge after the one already read
};

// The keys that type `text` (printable ASCII), each with its US scan code, as
// a key script's "text" gives them.
std::vector<int> typed_keys(const std::string& text);
