// What the back ends deliver, in the order it happened: keys, and the pointer
// in frame pixels. The keyboard service (bioskey, kbhit) reads keys only;
// pointer events go to whoever listens for them, at the moment the keyboard
// service looks past them, so they never count as a waiting key and a
// sequence playback that polls kbhit runs on while the mouse moves.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "platform/frame_size.h"

// Buttons held, as a set.
constexpr unsigned BUTTON_LEFT = 1, BUTTON_MIDDLE = 2, BUTTON_RIGHT = 4;
// Modifier keys held, as a set.
constexpr unsigned MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4;

struct PointerEvent {
    enum Kind : uint8_t {
        MOVE,   // the pointer moved to (x, y)
        DOWN,   // `button` went down at (x, y)
        UP,     // `button` came up at (x, y)
        WHEEL,  // the wheel turned by wheel_x, wheel_y steps with the pointer at (x, y)
        LEAVE,  // the pointer left the window; (x, y) is where it was last
    };
    Kind kind = MOVE;
    // Frame pixels: 0..319, 0..199 on the frame; beyond them on the window's
    // border around it (never clamped, so a drag can leave the frame and come back).
    int x = 0, y = 0;
    unsigned button = 0;   // DOWN, UP: the one button that changed
    unsigned buttons = 0;  // the buttons held after the event
    unsigned mods = 0;     // the modifier keys held
    // WHEEL: notches, fractions of one from a trackpad; y > 0 away from the user, x > 0 to the right.
    float wheel_x = 0, wheel_y = 0;

    bool on_frame() const { return x >= 0 && x < FRAME_WIDTH && y >= 0 && y < FRAME_HEIGHT; }
    bool operator==(const PointerEvent&) const = default;
};

using InputEvent = std::variant<int, PointerEvent>;  // int: a key, BIOS code as bioskey returns it

// Hears the pointer events; what it posts as keys while it runs takes the
// pointer event's place in the queue, ahead of keys that came after it, so a
// click that stands for a key sequence is read where the click happened.
using PointerListener = std::function<void(const PointerEvent&)>;

class EventQueue {
public:
    void post_key(int code);
    void post_pointer(const PointerEvent& event);
    // Ahead of everything waiting; not counted as posted, since no one typed them.
    void unread_keys(const std::vector<int>& keys);

    // Hands the pointer events ahead of the first key to the listener (or
    // drops them without one), then tells whether a key waits.
    bool key_waiting();
    // The first key; call only when key_waiting() said so.
    int take_key();

    void set_pointer_listener(PointerListener listener) { listener_ = std::move(listener); }
    // The pointer as last posted (all zero before any pointer event).
    const PointerEvent& pointer() const { return pointer_; }
    // Keys posted so far, taken or not: a wait can tell that one came.
    unsigned long keys_posted() const { return keys_posted_; }
    bool empty() const { return events_.empty(); }

private:
    std::deque<InputEvent> events_;
    PointerListener listener_;
    PointerEvent pointer_;
    unsigned long keys_posted_ = 0;
    std::vector<int>* answer_ = nullptr;  // while the listener runs: its keys
};

// The one queue under the keyboard service; both back ends post into it.
EventQueue& platform_events();
void platform_post_key(int code);
void platform_post_pointer(const PointerEvent& event);
void platform_set_pointer_listener(PointerListener listener);
