/*
 * Draws the frame, outlines and panel into the window and decides when that happens. at() sends
 * each moment to present(), at once or only when redraw_ or changed() asks for it, or just notes a
 * flip. present() uploads the palette frame, draws the layers from the bottom up and then records
 * the pixels and palette shown, which changed() compares with the live frame next time. open()
 * must succeed first, and close() also releases what a failed open() had made.
 */
#include "platform/window_present.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/frame_size.h"
#include "platform/png.h"
#include "platform/show.h"

bool Presenter::open(SDL_Window* window, std::string& error) {
    window_ = window;
    // Target textures are needed for the smooth fit; a renderer without them still shows the frame
    // stretched directly, and software is the last resort.
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        return false;
    }
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT);
    if (!texture_) {
        error = std::string("cannot create the frame texture (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    shown_valid_ = false;
    return true;
}

// SDL_DestroyRenderer() frees its remaining textures, so they go first; destroying them afterwards
// would use dead pointers.
void Presenter::close() {
    painter_.close();
    if (blocks_) SDL_DestroyTexture(blocks_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    blocks_ = texture_ = nullptr;
    blocks_w_ = blocks_h_ = 0;
    renderer_ = nullptr;
    window_ = nullptr;
}

void Presenter::at(Moment moment) {
    switch (moment) {
        case Moment::FLIPPED: flip_pending_ = true; return;
        case Moment::RETRACE:
        case Moment::MESSAGE: present(); return;
        // Changed pixels alone do not count here; they wait for one of the other moments.
        case Moment::REPAINT:
            if (redraw_) present();
            return;
        case Moment::KEY_TEST:
            // Showing a freshly flipped page here as well as at the next
            // retrace would make every played-back frame wait for two refreshes.
            if (flip_pending_) return;
            [[fallthrough]];
        case Moment::KEY_WAIT:
        case Moment::PLAYBACK:
            if (changed()) present();
            return;
    }
}

WindowLayout Presenter::layout() const {
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) SDL_GetWindowSize(window_, &out_w, &out_h);
    return layout_window(out_w, out_h, scale_, panel_wish_);
}

FramePoint Presenter::frame_point(int window_x, int window_y) const {
    if (!renderer_) return {window_x, window_y};
    int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) SDL_GetWindowSize(window_, &out_w, &out_h);
    const ScalePlan p = layout_window(out_w, out_h, scale_, panel_wish_).frame;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    // In a window 960 wide with 1920 output pixels, 100 becomes 200. Points in the black borders
    // give frame coordinates outside the picture.
    int x = win_w > 0 ? int(int64_t(window_x) * out_w / win_w) : window_x;
    int y = win_h > 0 ? int(int64_t(window_y) * out_h / win_h) : window_y;
    return window_to_frame(p, x, y);
}

// The target texture for the whole-number enlargement; false when the
// renderer cannot give one (then the frame is stretched directly).
bool Presenter::ensure_blocks(const ScalePlan& plan) {
    // Blocks of 3 x 4 make a 960 x 800 texture, which is kept until the block size changes.
    int w = FRAME_WIDTH * plan.block_w, h = FRAME_HEIGHT * plan.block_h;
    if (blocks_ && blocks_w_ == w && blocks_h_ == h) return true;
    if (blocks_) SDL_DestroyTexture(blocks_);
    blocks_ = nullptr;
    blocks_w_ = blocks_h_ = 0;
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    blocks_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!blocks_) return false;
    // Linear, because the last step shrinks the blocks to a size that is no whole multiple of the
    // frame.
    SDL_SetTextureScaleMode(blocks_, SDL_ScaleModeLinear);
    blocks_w_ = w;
    blocks_h_ = h;
    return true;
}

void Presenter::upload() {
    const uint8_t* frame = frame_pixels();
    uint8_t rgb[768];
    expand_palette(frame_palette(), rgb);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        // The pitch may exceed four bytes per pixel times the width, so rows are found by it.
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const uint8_t* c = &rgb[frame[y * FRAME_WIDTH + x] * 3];
            row[x] = 0xFF000000u | (Uint32(c[0]) << 16) | (Uint32(c[1]) << 8) | Uint32(c[2]);
        }
    }
    SDL_UnlockTexture(texture_);
}

void Presenter::present() {
    if (!texture_) return;
    upload();
    const WindowLayout where = layout();
    const ScalePlan& p = where.frame;
    SDL_Rect dst{p.x, p.y, p.w, p.h};
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Any failure here falls back to one direct stretch, in which rows or columns can differ in
    // thickness.
    if (p.smooth && ensure_blocks(p) && SDL_SetRenderTarget(renderer_, blocks_) == 0) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, blocks_, nullptr, &dst);
    } else {
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    // Over the picture in the window's own pixels: the frame stays as the editor drew it.
    const Showing& showing = platform_showing();
    for (const Outline& outline : showing.outlines)
        paint_outline(renderer_, p, outline.lines,
                      SDL_Color{Uint8(outline.rgb >> 16), Uint8(outline.rgb >> 8), Uint8(outline.rgb), outline.alpha});
    painter_.paint(renderer_, where.panel, where.text_scale,
                   help_shown_ ? platform_help_lines() : window_panel_lines(showing.lines, screenshot_note_));
    SDL_RenderPresent(renderer_);
    shown_dirty_ = false;
    std::memcpy(shown_.data(), frame_pixels(), shown_.size());
    std::memcpy(shown_palette_.data(), frame_palette(), shown_palette_.size());
    shown_valid_ = true;
    // Whatever moment led here, the flipped page is now on screen, so KEY_TEST may show changes
    // again.
    flip_pending_ = false;
    redraw_ = false;
}

// The palette is compared too, since a palette change recolours the picture without touching a
// pixel. The flags come first, sparing the byte comparison when the answer is known.
bool Presenter::changed() const {
    return !shown_valid_ || redraw_ || shown_dirty_ || std::memcmp(shown_.data(), frame_pixels(), shown_.size()) != 0 ||
           std::memcmp(shown_palette_.data(), frame_palette(), shown_palette_.size()) != 0;
}

// Works on a copy, leaving the shown lines as handed in; a note "a.png" adds "F12 saved a.png"
// last.
std::vector<PanelLine> window_panel_lines(const std::vector<PanelLine>& shown, const std::string& screenshot_note) {
    std::vector<PanelLine> lines = shown;
    if (!screenshot_note.empty()) lines.push_back({"F12 saved " + screenshot_note, PanelTone::quiet});
    return lines;
}
