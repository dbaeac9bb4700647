// The window's presentation: the 320 x 200 frame drawn into it, each source
// pixel one equal block (window_scale.h), letterboxed; and the one rule of
// when a page reaches the screen.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/frame_size.h"
#include "platform/window_layout.h"
#include "platform/window_panel.h"
#include "platform/window_scale.h"

// The moments at which the back end may show the frame. The editor draws
// into its page, then Page_flip waits for the retrace and copies the page
// into the frame, as the VGA did: what the retrace shows is the frame as it
// was, the page flipped before. The page just copied is shown when the editor
// next waits for a key, or by the next retrace when it goes on drawing.
enum class Moment {
    RETRACE,   // the editor waits for the vertical blank: show the frame now
    FLIPPED,   // a page was copied into the frame: it is due at the next retrace
    KEY_WAIT,  // bioskey waits for a key: show what changed
    KEY_TEST,  // kbhit between frames: show what changed, unless a flipped page waits for its retrace
    PLAYBACK,  // kbhit in paced playback: show what changed, the caller holds it up
    MESSAGE,   // a message line was drawn: show it now, the caller holds it up
    REPAINT,   // the window was exposed, resized or full-screened meanwhile: paint it again
};

class Presenter {
public:
    // The renderer and the frame's texture for the window; false with `error` set.
    bool open(SDL_Window* window, std::string& error);
    void close();

    // The one place that decides whether the frame reaches the screen.
    void at(Moment moment);
    // The window needs painting again (exposed, resized, its renderer reset).
    void damaged() { redraw_ = true; }
    // The renderer lost its textures.
    void renderer_reset() {
        painter_.forget_textures();
        redraw_ = true;
    }
    // What to show changed (platform/show.h): the panel and the outlines are drawn again.
    void shown_changed() { shown_dirty_ = true; }
    // F2: away where it shows, back where it does not; on a small window
    // where it gave way, in what the frame at 1:1 leaves.
    void toggle_panel() {
        if (panel_visible()) {
            panel_wish_ = PanelWish::hidden;
        } else {
            panel_wish_ = PanelWish::automatic;
            if (!panel_visible()) panel_wish_ = PanelWish::shown;
        }
        redraw_ = true;
    }
    void toggle_help() {
        help_shown_ = !help_shown_;
        redraw_ = true;
    }
    void show_panel() {
        if (!panel_visible()) toggle_panel();
    }
    // Where F12's screenshot went, or why it did not: the window's own line,
    // below what it is handed to show.
    void screenshot_taken(std::string note) {
        screenshot_note_ = std::move(note);
        shown_dirty_ = true;
    }

    // The frame pixel under a point in the window's coordinates (which SDL
    // gives the pointer in; they differ from the drawable's pixels on
    // high-density displays).
    FramePoint frame_point(int window_x, int window_y) const;

    explicit Presenter(const ScaleOptions& scale) : scale_(scale) {}

private:
    void present();
    bool changed() const;
    void upload();
    bool ensure_blocks(const ScalePlan& plan);
    WindowLayout layout() const;
    bool panel_visible() const {
        const PanelBox box = layout().panel;
        return box.w > 0 && box.h > 0;
    }

    ScaleOptions scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the 320 x 200 frame
    SDL_Texture* blocks_ = nullptr;   // the frame enlarged by whole numbers, for the smooth fit
    int blocks_w_ = 0, blocks_h_ = 0;
    bool flip_pending_ = false;  // the frame holds a flipped page the next retrace will show
    bool redraw_ = false;
    // What the screen shows, to tell whether the frame changed since.
    std::array<uint8_t, FRAME_BYTES> shown_{};
    std::array<uint8_t, 768> shown_palette_{};
    bool shown_valid_ = false;
    PanelPainter painter_;
    PanelWish panel_wish_ = PanelWish::automatic;
    bool help_shown_ = false;
    bool shown_dirty_ = true;  // what to show changed since the panel was painted
    std::string screenshot_note_;
};

// The panel's lines as the window paints them: those it is handed, then its
// own screenshot line (when F12 has been pressed).
std::vector<PanelLine> window_panel_lines(const std::vector<PanelLine>& shown, const std::string& screenshot_note);
