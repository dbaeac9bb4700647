#include "platform/events.h"

void EventQueue::post_key(int code) {
    ++keys_posted_;
    if (answer_)
        answer_->push_back(code);
    else
        events_.push_back(code);
}

void EventQueue::post_pointer(const PointerEvent& event) {
    pointer_ = event;
    events_.push_back(event);
}

bool EventQueue::key_waiting() {
    while (!events_.empty()) {
        const auto* event = std::get_if<PointerEvent>(&events_.front());
        if (!event) return true;
        PointerEvent heard = *event;
        events_.pop_front();
        // A listener must not read keys; if it does, what it passes over is dropped, not heard twice.
        if (!listener_ || answer_) continue;
        std::vector<int> keys;
        answer_ = &keys;
        listener_(heard);
        answer_ = nullptr;
        events_.insert(events_.begin(), keys.begin(), keys.end());
    }
    return false;
}

void EventQueue::unread_keys(const std::vector<int>& keys) { events_.insert(events_.begin(), keys.begin(), keys.end()); }

int EventQueue::take_key() {
    int code = std::get<int>(events_.front());
    events_.pop_front();
    return code;
}

EventQueue& platform_events() {
    static EventQueue queue;
    return queue;
}

void platform_post_key(int code) { platform_events().post_key(code); }

void platform_post_pointer(const PointerEvent& event) { platform_events().post_pointer(event); }

void platform_set_pointer_listener(PointerListener listener) {
    platform_events().set_pointer_listener(std::move(listener));
}
