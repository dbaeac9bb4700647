#include "editor/input.h"

#include <variant>
#include <vector>

#include "editor/closing.h"
#include "editor/pointer.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

// The first of the keys a pointer event stands for now; the rest go back
// ahead of the queue, so a prompt the first opens reads them. 0: none.
int keys_of(const PointerEvent& event) {
    const std::vector<int> keys = pointer_event(event);
    if (keys.empty()) return 0;
    unread_keys({keys.begin() + 1, keys.end()});
    return keys.front();
}

}  // namespace

int next_key() {
    pointer_catch_up(platform_events().pointer());
    for (;;) {
        const InputEvent event = platform_next_event();
        if (const int* key = std::get_if<int>(&event)) return *key;
        if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
            if (const int key = keys_of(*pointer)) return key;
        } else {
            take_close_request();
        }
    }
}

bool playback_interrupted() {
    if (platform_playback_wait()) return true;
    EventQueue& events = platform_events();
    while (const InputEvent* first = events.front()) {
        const auto* pointer = std::get_if<PointerEvent>(first);
        if (!pointer) return true;
        const PointerEvent heard = *pointer;
        events.take();
        const std::vector<int> keys = pointer_event(heard);
        unread_keys(keys);
    }
    return false;
}

void take_interrupting_key() {
    const InputEvent* first = platform_events().front();
    if (first && std::holds_alternative<int>(*first)) platform_events().take();
}
