/*
 * Turns an arrow on a joint entry into the keystrokes that would type the same turn. read_menu_key
 * returns the first and pushes the rest back for later reads.
 */
#include "editor/nudge.h"

#include "editor/input.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/us_layout.h"

// Ctrl is tested before Shift, so both together give 15.
int nudge_degrees(bool right, unsigned mods) {
    const int step = (mods & MOD_CTRL) ? 15 : (mods & MOD_SHIFT) ? 1 : 5;
    return right ? step : -step;
}

std::vector<int> typed_keys(const std::string& text) {
    std::vector<int> keys;
    for (char c : text) keys.push_back(us_key_code(c));
    return keys;
}

// Left with Shift on a joint gives Enter, '-', '1', Enter.
std::vector<int> nudge_keys(const StatusRecord& status, bool right, unsigned mods) {
    if (!menu_shown(status.mode) || !status.entry_is_joint) return {right ? KEY_RIGHT : KEY_LEFT};
    std::vector<int> keys{KEY_ENTER};
    for (int k : typed_keys(std::to_string(nudge_degrees(right, mods)))) keys.push_back(k);
    keys.push_back(KEY_ENTER);
    return keys;
}

std::vector<int> keys_of_arrow_code(const StatusRecord& status, int code) {
    if (!is_arrow_code(code)) return {code};
    return nudge_keys(status, arrow_code_right(code), arrow_code_mods(code));
}

int read_menu_key() {
    const int code = next_key();
    if (!is_arrow_code(code)) return code;
    std::vector<int> keys = keys_of_arrow_code(status_record(), code);
    // The rest go back under the keyboard service, so the prompt the first opens reads them.
    unread_keys({keys.begin() + 1, keys.end()});
    // There is at least one key here, since nudge_keys never returns an empty list.
    return keys.front();
}
