// Paints the information panel's lines in the window, in GNU Unifont at the
// window's own resolution, and outlines over the frame. Only the window back
// end uses it.
#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/panel_lines.h"
#include "platform/status_record.h"
#include "platform/window_layout.h"

typedef struct _TTF_Font TTF_Font;

class PanelPainter {
public:
    PanelPainter() = default;
    PanelPainter(const PanelPainter&) = delete;
    PanelPainter& operator=(const PanelPainter&) = delete;
    ~PanelPainter();

    void paint(SDL_Renderer* renderer, const PanelBox& box, int scale, const std::vector<PanelLine>& lines);
    // Textures die with their renderer: call before it goes or after a reset.
    void forget_textures();
    void close();

private:
    struct Glyphs {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    TTF_Font* font_for(int scale);
    // A line cut to the width, one texture per piece: measured, cut and
    // drawn once, and again only when its text, tone, font or width change.
    const std::vector<Glyphs>& pieces(SDL_Renderer* renderer, TTF_Font* font, int width, const PanelLine& line);

    TTF_Font* fonts_[3] = {};
    bool ttf_started_ = false, font_missing_ = false;
    std::unordered_map<std::string, std::vector<Glyphs>> cache_;
};

// The line cut into pieces that fit `width` in the font, at the last blank
// that fits where there is one; the pieces after the first are indented.
std::vector<std::string> wrap_panel_line(TTF_Font* font, const std::string& line, int width);

// Frame-pixel segments drawn over the picture the plan lays out.
void paint_outline(SDL_Renderer* renderer, const ScalePlan& plan, const std::vector<FrameSegment>& segments,
                   SDL_Color colour);
