// The headless back end: no display, keys from a script (after any posted
// into the event queue), screenshots and page flips saved as PNG files.
// Interactive (--interactive) it behaves as the window does: Left and Right
// come with their modifiers, a close is a request the editor answers, saves
// can be taken back.
#include <cstdio>
#include <filesystem>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

struct Headless final : Backend {
    std::deque<ScriptToken> queue;
    std::string frames_dir;
    long flips = 0;
    bool failed = false;  // a shot, a frame or a save could not be written
    bool as_window = false;

    bool output_failed() const override { return failed; }
    void save_failed(const std::string& file, const std::string& cause) override {
        std::fprintf(stderr, "pose-editor: %s not saved: %s\n", file.c_str(), cause.c_str());
        failed = true;
    }
    bool interactive() const override { return as_window; }

    int set_mode(int mode) override { return mode == 0x13 || mode == 3 ? 0 : -1; }
    void wait_retrace() override {}

    void frame_shown() override {
        if (frames_dir.empty()) return;
        char name[32];
        std::snprintf(name, sizeof name, "%06ld.png", ++flips);
        std::string path = (std::filesystem::path(frames_dir) / name).string();
        if (const std::string why = save_frame_png(path); !why.empty()) {
            std::fprintf(stderr, "pose-editor: cannot write %s: %s\n", path.c_str(), why.c_str());
            failed = true;
        }
    }

    void shoot(const std::string& path) {
        if (const std::string why = save_frame_png(path); !why.empty()) {
            std::fprintf(stderr, "pose-editor: cannot write shot %s: %s\n", path.c_str(), why.c_str());
            failed = true;
        }
    }

    // A gesture's events go to the queue here, where the script has come to.
    void gesture(const std::vector<PointerEvent>& events) {
        for (const PointerEvent& e : events) platform_post_pointer(e);
    }

    // As the window, a close is a request the editor answers; anywhere else
    // the run ends at it, as at the end of the script.
    void close() {
        if (!as_window) platform_quit();
        platform_post_close();
    }

    // As the window, Left and Right wait with their modifiers, whose meaning
    // the editor decides when it reads them.
    int as_posted(int code) const {
        return as_window && (code == KEY_LEFT || code == KEY_RIGHT) ? arrow_code(code == KEY_RIGHT, 0) : code;
    }

    // Keys posted from outside (a test, or the editor putting keys back) are
    // read before the script's next token.
    void wait_event() override {
        while (platform_events().empty()) {
            if (queue.empty()) platform_quit();
            ScriptToken t = std::move(queue.front());
            queue.pop_front();
            switch (t.kind) {
                case ScriptToken::KEY: platform_post_key(as_posted(t.code)); break;
                case ScriptToken::SHOT: shoot(t.path); break;
                case ScriptToken::POINTER: gesture(t.pointer); break;
                case ScriptToken::CLOSE: close(); break;
                case ScriptToken::WAIT: break;
            }
        }
    }

    // The script up to its next key or close, or one poll of a wait:N. A
    // plain run leaves the key in the script, as it always did, so a key
    // posted meanwhile is still read first.
    bool playback_wait() override {
        while (!platform_events().key_or_close_queued()) {
            if (queue.empty()) platform_quit();
            ScriptToken& t = queue.front();
            switch (t.kind) {
                case ScriptToken::KEY:
                    if (!as_window) return true;
                    platform_post_key(as_posted(t.code));
                    queue.pop_front();
                    break;
                case ScriptToken::SHOT:
                    shoot(t.path);
                    queue.pop_front();
                    break;
                case ScriptToken::POINTER: {
                    const std::vector<PointerEvent> events = std::move(t.pointer);
                    queue.pop_front();
                    gesture(events);
                } break;
                case ScriptToken::CLOSE:
                    queue.pop_front();
                    close();
                    break;
                case ScriptToken::WAIT:
                    if (t.count > 0) {
                        if (--t.count == 0) queue.pop_front();
                        return false;
                    }
                    queue.pop_front();
                    break;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(std::deque<ScriptToken> keys, std::string frames_dir, bool interactive) {
    auto b = std::make_unique<Headless>();
    b->as_window = interactive;
    b->queue = std::move(keys);
    b->frames_dir = std::move(frames_dir);
    if (!b->frames_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(b->frames_dir, ec);
    }
    return b;
}
