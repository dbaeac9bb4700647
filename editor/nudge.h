// Left and Right on a joint entry in the menu: the joint turned by a few
// degrees, as the keys Enter, the number, Enter would turn it. The window,
// the page and an interactive headless run report the arrows with their
// modifiers; a plain headless run gives the plain arrows, which stay the
// arrows the design reads, as they do wherever the menu is not on a joint.
#pragma once
#include <string>
#include <vector>

#include "editor/status_record.h"

// The degrees of one nudge: 5, or 1 with Shift, 15 with Ctrl; negative to the left.
int nudge_degrees(bool right, unsigned mods);

// The keys a nudge stands for in this state: Enter, the typed number, Enter
// on a joint entry in menu mode; the plain arrow otherwise.
std::vector<int> nudge_keys(const StatusRecord& status, bool right, unsigned mods);

// The keys an arrow code (platform/keyboard.h) stands for now; any other key itself.
std::vector<int> keys_of_arrow_code(const StatusRecord& status, int code);

// The menu's next key: a nudge becomes its keys when it is read, by the
// state the editor is in by then, the first returned at once and the rest
// read next, ahead of any key typed after it.
int read_menu_key();

// The keys that type `text` (printable ASCII), each with its US scan code, as
// a key script's "text" gives them.
std::vector<int> typed_keys(const std::string& text);
