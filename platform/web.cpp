// The page back end: the 320 x 200 frame in a <canvas>, each source pixel one
// equal block and then fitted to 4:3 as in the window (see window_scale.h);
// keys and the pointer through the event queue. The blocking main loop runs
// as it is: ASYNCIFY turns every wait for a key or a retrace into an
// asynchronous sleep, so the browser keeps running in between. The page's script (web/page.js) owns the
// canvas, the keyboard listener, the files and the panel; this file only
// talks to it through the few calls below.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/frame_size.h"
#include "platform/keyboard.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/show.h"
#include "platform/web_keys.h"
#include "platform/window_scale.h"

// clang-format off
EM_JS(int, page_present_here, (), { return typeof Page !== 'undefined' && Page.ready ? 1 : 0; });
EM_JS(void, page_draw, (const uint8_t* frame, const uint8_t* rgb, int block_w, int block_h,
                        int x, int y, int w, int h, int smooth), {
    Page.draw(HEAPU8.subarray(frame, frame + 64000), HEAPU8.subarray(rgb, rgb + 768),
              { blockW: block_w, blockH: block_h, x: x, y: y, w: w, h: h, smooth: !!smooth });
});
EM_JS(int, page_area_w, (), { return Page.areaWidth(); });
EM_JS(int, page_area_h, (), { return Page.areaHeight(); });
EM_JS(void, page_status, (const char* text), { Page.status(UTF8ToString(text)); });
EM_JS(void, page_panel, (const char* json), { Page.panel(JSON.parse(UTF8ToString(json))); });
EM_JS(void, page_closed, (), { Page.closed(); });
EM_JS(void, page_files_may_have_changed, (), { Page.filesMayHaveChanged(); });
EM_JS(double, page_now, (), { return performance.now(); });
// Resolves after ms milliseconds, or at once when a key comes first.
EM_ASYNC_JS(void, page_wait, (int ms), { await Page.wait(ms); });
// clang-format on

namespace {

struct Page final : Backend {
    PlatformOptions options;
    bool open = false;
    std::string error;
    ScalePlan plan;  // how the picture was laid out last, for the pointer
    bool redraw = false;
    std::array<uint8_t, FRAME_BYTES> shown{};
    std::array<uint8_t, 768> shown_palette{};
    bool shown_valid = false;
    Pacing pacing;
    std::string status, panel_json;

    explicit Page(const PlatformOptions& o) : options(o) {}

    std::string last_error() const override { return error; }

    int set_mode(int mode) override {
        if (mode == 3) {
            if (open) page_closed();
            open = false;
            return 0;
        }
        if (mode != 0x13) return -1;
        if (!page_present_here()) {
            error = "no page to draw in (outside a browser, run with --headless)";
            return -1;
        }
        open = true;
        shown_valid = false;
        pacing.last_retrace = page_now();
        return 0;
    }

    void present() {
        uint8_t rgb[768];
        expand_palette(frame_palette(), rgb);
        plan = plan_scale(std::max(1, page_area_w()), std::max(1, page_area_h()), options.scale);
        page_draw(frame_pixels(), rgb, plan.block_w, plan.block_h, plan.x, plan.y, plan.w, plan.h, plan.smooth);
        std::memcpy(shown.data(), frame_pixels(), shown.size());
        std::memcpy(shown_palette.data(), frame_palette(), shown_palette.size());
        shown_valid = true;
        redraw = false;
    }

    // The line input echoes straight into the visible frame, so what counts
    // is whether the frame changed, not whether a page was flipped.
    void present_if_changed() {
        if (!shown_valid || redraw || std::memcmp(shown.data(), frame_pixels(), shown.size()) != 0 ||
            std::memcmp(shown_palette.data(), frame_palette(), shown_palette.size()) != 0)
            present();
    }

    // Sleeps until the time is up or the count `posted` gives moves past `received`.
    void wait_until(double deadline, unsigned long (EventQueue::*posted)() const, unsigned long received) {
        for (;;) {
            if ((platform_events().*posted)() != received) return;
            if (redraw) present();
            double left = deadline - page_now();
            if (left <= 0) return;
            page_wait(int(left) + 1);
        }
    }

    void message_shown() override {
        present();
        pacing.message_shown(page_now(), platform_events().acts_posted());
    }

    void set_title(const std::string& text) override {
        if (text == status) return;
        status = text;
        page_status(status.c_str());
    }

    void shown_changed() override {
        // Handed every frame; the panel is drawn again only when something in it changed.
        const std::string& text = platform_showing().page_text;
        if (text == panel_json) return;
        panel_json = text;
        page_panel(panel_json.c_str());
    }

    void wait_retrace() override {
        double deadline;
        unsigned long acts_then;
        if (pacing.take_hold(deadline, acts_then)) {
            // A message comes with every file the editor writes, and the first
            // retrace after it comes once the write is done: store it now, not
            // only after the hold.
            page_files_may_have_changed();
            wait_until(deadline, &EventQueue::acts_posted, acts_then);
        }
        present_if_changed();
        // Every retrace gives the browser its turn, also when the frame took longer.
        page_wait(int(pacing.retrace_wait(page_now())));
        pacing.last_retrace = page_now();
    }

    // The page shows the frame when its bytes change (present_if_changed), flipped or not.
    void frame_shown() override {}

    void wait_event() override {
        // The editor waits for input only once it is done with the last, so
        // whatever that wrote is whole: the page may store it now.
        page_files_may_have_changed();
        while (platform_events().empty()) {
            present_if_changed();
            page_wait(250);
        }
    }

    // A person works in the page, as in the window (platform_interactive).
    bool interactive() const override { return true; }

    bool playback_wait() override {
        // Only playback waits between frames: the new frame is shown now and
        // kept up for its share of the second, as in the window.
        present_if_changed();
        if (!platform_events().key_or_close_queued())
            wait_until(pacing.playback_due(playback_fps(options.playback_fps)), &EventQueue::keys_posted,
                       platform_events().keys_posted());
        pacing.last_playback_frame = page_now();
        return false;
    }
};

Page* g_page = nullptr;

}  // namespace

std::unique_ptr<Backend> make_window_backend(const PlatformOptions& options) {
    auto page = std::make_unique<Page>(options);
    g_page = page.get();
    return page;
}

// Called by the page's keyboard listener; 1 when the editor takes the key
// (the page then keeps the browser from acting on it too).
extern "C" EMSCRIPTEN_KEEPALIVE int page_key(const char* code, const char* key, int ctrl, int shift, int alt) {
    if (!g_page || !g_page->open) return 0;
    int bios = dom_key_code({code, key, ctrl != 0, shift != 0, alt != 0});
    if (bios == 0) return 0;
    // Left and Right wait with their modifiers, as in the window: what they
    // mean is the editor's to decide when it reads them.
    if ((bios == KEY_LEFT || bios == KEY_RIGHT) && !alt)
        bios = arrow_code(bios == KEY_RIGHT, (shift ? MOD_SHIFT : 0) | (ctrl ? MOD_CTRL : 0));
    platform_post_key(bios);
    return 1;
}

// Called by the page's pointer listeners with the position in the room's
// device pixels (kind as PointerEvent::Kind; buttons and mods as events.h sets them).
extern "C" EMSCRIPTEN_KEEPALIVE void page_pointer(int kind, int x, int y, int button, int buttons, int mods,
                                                  double wheel_x, double wheel_y) {
    if (!g_page || !g_page->open || kind < PointerEvent::MOVE || kind > PointerEvent::LEAVE) return;
    PointerEvent p;
    p.kind = PointerEvent::Kind(kind);
    FramePoint at = window_to_frame(g_page->plan, x, y);
    p.x = at.x;
    p.y = at.y;
    p.button = unsigned(button);
    p.buttons = unsigned(buttons);
    p.mods = unsigned(mods);
    p.wheel_x = static_cast<float>(wheel_x);
    p.wheel_y = static_cast<float>(wheel_y);
    platform_post_pointer(p);
}

// The help lines the window's F1 shows, for the page's help.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_help() { return platform_help_text().c_str(); }

// Called by the page when the canvas's room changed size.
extern "C" EMSCRIPTEN_KEEPALIVE void page_resized() {
    if (!g_page || !g_page->open) return;
    g_page->redraw = true;
    g_page->present();
}
#endif
