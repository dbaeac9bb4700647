/*
 * Queues input from the platform_post functions in one deque, which is drained either event by
 * event with take or as a keyboard with key_waiting, then take_key. Both paths consume the same
 * events. The posting counters never fall when events are taken.
 */
#include "platform/events.h"

#include <algorithm>

#include "platform/keyboard.h"

void EventQueue::post_key(int code) {
    ++keys_posted_, ++acts_posted_;
    events_.push_back(code);
}

void EventQueue::post_pointer(const PointerEvent& event) {
    pointer_ = event;
    if (event.kind == PointerEvent::DOWN || event.kind == PointerEvent::WHEEL) ++acts_posted_;
    events_.push_back(event);
}

void EventQueue::post_close() {
    ++keys_posted_, ++acts_posted_;
    events_.push_back(CloseRequest{});
}

void EventQueue::unread_keys(const std::vector<int>& keys) {
    // Inserting the whole range keeps its order: {a, b} ahead of a waiting c reads a, b, c.
    events_.insert(events_.begin(), keys.begin(), keys.end());
}

InputEvent EventQueue::take() {
    InputEvent event = events_.front();
    events_.pop_front();
    return event;
}

bool EventQueue::key_waiting() {
    while (!events_.empty() && std::holds_alternative<PointerEvent>(events_.front())) events_.pop_front();
    return !events_.empty();
}

int EventQueue::take_key() {
    // Not popped, so keys behind the close stay unreachable here until take() removes it.
    if (std::holds_alternative<CloseRequest>(events_.front())) return KEY_ESC;
    // std::get throws on a pointer event, hence key_waiting() first.
    const int code = std::get<int>(events_.front());
    events_.pop_front();
    return code;
}

bool EventQueue::key_or_close_queued() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](const InputEvent& e) { return !std::holds_alternative<PointerEvent>(e); });
}

EventQueue& platform_events() {
    static EventQueue queue;
    return queue;
}

void platform_post_key(int code) { platform_events().post_key(code); }

void platform_post_pointer(const PointerEvent& event) { platform_events().post_pointer(event); }

void platform_post_close() { platform_events().post_close(); }
