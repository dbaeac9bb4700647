// What the back ends deliver, in the order it happened: keys, the pointer in
// frame pixels, and a request to close (the window's close button, a key
// script's `close`). The platform only queues them; what they mean is the
// editor's, which takes them one at a time where it reads (platform_next_event).
//
// The keyboard service (bioskey, kbhit) that the prompts and a playback
// read sees keys only: pointer events ahead of a key are passed
// over, so a moving mouse never counts as a waiting key and never stops a
// playback; a waiting close request reads as Esc and stays queued, so
// whatever a person is in the middle of ends as Esc ends it, and the editor
// takes the close once control is back with it.
#pragma once
#include <cstdint>
#include <deque>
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

// The person asked to close the program.
struct CloseRequest {
    bool operator==(const CloseRequest&) const = default;
};

using InputEvent = std::variant<int, PointerEvent, CloseRequest>;  // int: a key, BIOS code as bioskey returns it

class EventQueue {
public:
    void post_key(int code);
    void post_pointer(const PointerEvent& event);
    void post_close();
    // Ahead of everything waiting; not counted as posted, since no one typed them.
    void unread_keys(const std::vector<int>& keys);

    bool empty() const { return events_.empty(); }
    // The first event, left in place; null when none waits.
    const InputEvent* front() const { return events_.empty() ? nullptr : &events_.front(); }
    // The first event, taken; call only when one waits.
    InputEvent take();

    // The keyboard service's view: drops the pointer events ahead of the
    // first key or close request, then tells whether one waits.
    bool key_waiting();
    // The first key, taken; a close request reads as Esc and stays. Call
    // only when key_waiting() said so.
    int take_key();
    // A key or a close request anywhere in the queue, nothing dropped.
    bool key_or_close_queued() const;

    // The pointer as last posted (all zero before any pointer event).
    const PointerEvent& pointer() const { return pointer_; }
    // Keys and close requests posted so far, taken or not: a playback's wait
    // can tell that one came (the pointer never ends a playback).
    unsigned long keys_posted() const { return keys_posted_; }
    // Those and the pointer's presses and wheel turns: a message held up
    // ends at the next thing a person does, a mere move aside.
    unsigned long acts_posted() const { return acts_posted_; }

private:
    std::deque<InputEvent> events_;
    PointerEvent pointer_;
    unsigned long keys_posted_ = 0, acts_posted_ = 0;
};

// The one queue under the keyboard service; both back ends post into it.
EventQueue& platform_events();
void platform_post_key(int code);
void platform_post_pointer(const PointerEvent& event);
void platform_post_close();
