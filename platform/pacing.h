// When a page reaches the screen and how long it stays there, for the window
// and the page alike: the retrace's pace, a message held up, the playback's
// pace. Each back end supplies only its clock (milliseconds) and its way of
// waiting; headless nothing waits.
#pragma once

constexpr double RETRACE_MS = 1000.0 / 70;  // the refresh of mode 13h, where nothing else paces the frames
constexpr double MESSAGE_HOLD_MS = 1500;    // a message line stays up this long, or until the next act

struct Pacing {
    double last_retrace = 0, last_playback_frame = 0;
    bool holding = false;  // a message line is up: the next page waits
    double hold_since = 0;
    unsigned long acts_at_message = 0;

    // acts_posted: the event queue's count of keys, closes, presses and wheel turns.
    void message_shown(double now, unsigned long acts_posted) {
        holding = true;
        hold_since = now;
        acts_at_message = acts_posted;
    }
    // At a retrace: whether a message holds the page back, until `deadline`
    // or until an act comes after the count `acts`. The hold is used up.
    bool take_hold(double& deadline, unsigned long& acts) {
        if (!holding) return false;
        holding = false;
        deadline = hold_since + MESSAGE_HOLD_MS;
        acts = acts_at_message;
        return true;
    }
    // How long the retrace waits yet, so pages come no faster than the old refresh.
    double retrace_wait(double now) const {
        return now - last_retrace < RETRACE_MS ? RETRACE_MS - (now - last_retrace) : 0;
    }
    // When the next playback frame is due, at `fps` frames a second.
    double playback_due(int fps) const { return last_playback_frame + 1000.0 / fps; }
};

// Frames a second of playback: --playback-fps, the page's own choice, or the default.
int playback_fps(int asked);
