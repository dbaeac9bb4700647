// The headless back end: no display, keys from a script (after any posted
// into the event queue), screenshots and page flips saved as PNG files.
#include <cstdio>
#include <filesystem>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/platform.h"

namespace {

struct Headless final : Backend {
    std::deque<ScriptToken> queue;
    std::string frames_dir;
    long flips = 0;
    bool failed = false;  // a shot or a frame could not be written

    bool output_failed() const override { return failed; }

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

    // Keys posted from outside (a test, or a pointer listener answering a
    // posted pointer event) come before the script's next one.
    int bioskey() override {
        if (platform_events().key_waiting()) return platform_events().take_key();
        for (;;) {
            if (queue.empty()) platform_quit();
            ScriptToken& t = queue.front();
            if (t.kind == ScriptToken::KEY) {
                int code = t.code;
                queue.pop_front();
                return code;
            }
            if (t.kind == ScriptToken::SHOT) shoot(t.path);
            queue.pop_front();
        }
    }

    int kbhit() override {
        if (platform_events().key_waiting()) return 1;
        for (;;) {
            if (queue.empty()) platform_quit();
            ScriptToken& t = queue.front();
            switch (t.kind) {
                case ScriptToken::KEY: return 1;
                case ScriptToken::SHOT:
                    shoot(t.path);
                    queue.pop_front();
                    break;
                case ScriptToken::WAIT:
                    if (t.count > 0) {
                        if (--t.count == 0) queue.pop_front();
                        return 0;
                    }
                    queue.pop_front();
                    break;
            }
        }
    }
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(std::deque<ScriptToken> keys, std::string frames_dir) {
    auto b = std::make_unique<Headless>();
    b->queue = std::move(keys);
    b->frames_dir = std::move(frames_dir);
    if (!b->frames_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(b->frames_dir, ec);
    }
    return b;
}
