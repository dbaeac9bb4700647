// The two back ends behind platform.h. Only platform/ sees this.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/key_script.h"
#include "platform/platform.h"

struct Backend {
    virtual ~Backend() = default;
    virtual int set_mode(int mode) = 0;  // 0x13 opens the frame, 3 closes it
    virtual void palette_changed() {}
    virtual void wait_retrace() = 0;
    virtual void frame_shown() = 0;
    // Returns once the event queue holds an event; never returns when the input has ended.
    virtual void wait_event() = 0;
    // Between two frames of a playback: input taken into the queue, the
    // frame held up for its share of the second unless a key or a close
    // request comes first. True when a key waits that is not queued yet (a
    // plain headless script's next key stays in the script until it is read).
    virtual bool playback_wait() = 0;
    virtual void show_panel() {}
    virtual std::string last_error() const { return {}; }
    virtual void message_shown() {}
    virtual void set_title(const std::string&) {}
    virtual void shown_changed() {}  // platform_show was handed something new (platform/show.h)
    virtual bool output_failed() const { return false; }
    virtual void save_failed(const std::string&, const std::string&) {}
    virtual bool interactive() const { return false; }
};

// Tells the back end of platform_show (platform.cpp).
void backend_shown_changed();

// The frame and palette both back ends show (platform.cpp).
uint8_t* frame_pixels();
const uint8_t* frame_palette();

std::unique_ptr<Backend> make_headless_backend(std::deque<ScriptToken> keys, std::string frames_dir,
                                               bool interactive = false);
std::unique_ptr<Backend> make_window_backend(const PlatformOptions& options);

// Saves the visible frame as an indexed PNG with the palette expanded to 8 bits,
// through write_output; returns why not, or an empty text when it is written.
std::string save_frame_png(const std::string& path);
