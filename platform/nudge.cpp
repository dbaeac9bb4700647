/*
 * Turns a nudge into ordinary key presses at the moment it is read. next() first hands out the
 * keys held back from an earlier nudge, then takes one from the platform queue; a nudge code is
 * expanded with the status record of that moment, its first key returned and the others kept.
 */
#include "platform/nudge.h"

#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/us_layout.h"

int nudge_degrees(bool right, unsigned mods) {
    const int step = (mods & MOD_CTRL) ? 15 : (mods & MOD_SHIFT) ? 1 : 5;
    return right ? step : -step;
}

std::vector<int> typed_keys(const std::string& text) {
    std::vector<int> keys;
    for (char c : text) keys.push_back(us_key_code(c));
    return keys;
}

std::vector<int> nudge_keys(const StatusRecord& status, bool right, unsigned mods) {
    if (status.mode != InputMode::menu || !status.entry_is_joint) return {right ? KEY_RIGHT : KEY_LEFT};
    // Ctrl with Left gives Enter, '-', '1', '5', Enter.
    std::vector<int> keys{KEY_ENTER};
    for (int k : typed_keys(std::to_string(nudge_degrees(right, mods)))) keys.push_back(k);
    keys.push_back(KEY_ENTER);
    return keys;
}

bool NudgingKeys::ready() { return !rest_.empty() || platform_events().key_waiting(); }

int NudgingKeys::next() {
    if (!rest_.empty()) {
        int code = rest_.front();
        rest_.pop_front();
        return code;
    }
    int code = platform_events().take_key();
    if (!is_nudge_code(code)) return code;
    std::vector<int> keys = keys_of_nudge_code(status_record(), code);
    // nudge_keys gives at least one key, so begin() + 1 and front() are valid; a plain arrow
    // leaves rest_ empty.
    rest_.assign(keys.begin() + 1, keys.end());
    return keys.front();
}

std::vector<int> keys_of_nudge_code(const StatusRecord& status, int code) {
    return nudge_keys(status, (code & NUDGE_RIGHT) != 0, static_cast<unsigned>(code) & (MOD_SHIFT | MOD_CTRL));
}
