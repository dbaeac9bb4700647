// Paints the information panel's lines in the window, in GNU Unifont at the
// window's own resolution, and outlines over the frame. Only the window back
// end uses it.
#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/show.h"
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
    // A piece of a line: a row of a wrapped line, or a run of a strip's
    // characters, on a coloured cell or not.
    struct Glyphs {
        SDL_Texture* texture = nullptr;
        int x = 0, row = 0;  // from the line's start: pixels across, rows down
        int w = 0, h = 0;
        bool on_cell = false;
        SDL_Color cell{};
    };
    TTF_Font* font_for(int scale);
    // A line cut to the width (a strip cut into its runs of cells), one
    // texture per piece: measured, cut and drawn once, and again only when its
    // text, tone, cells, font or width change.
    const std::vector<Glyphs>& pieces(SDL_Renderer* renderer, TTF_Font* font, int width, const PanelLine& line);

    TTF_Font* fonts_[3] = {};
    bool ttf_started_ = false, font_missing_ = false;
    std::unordered_map<std::string, std::vector<Glyphs>> cache_;
};

// The line cut into pieces that fit `width` in the font, at the last blank
// that fits where there is one; the pieces after the first are indented.
std::vector<std::string> wrap_panel_line(TTF_Font* font, const std::string& line, int width);

// A strip's characters cut into runs: those outside its cells in the line's
// own tone, each span of cells on its own. Byte ranges of the line, in order.
struct StripRun {
    size_t begin = 0, end = 0;
    const CellSpan* cell = nullptr;
};
std::vector<StripRun> strip_runs(const std::string& line, const std::vector<CellSpan>& cells);

// Frame-pixel segments drawn over the picture the plan lays out.
void paint_outline(SDL_Renderer* renderer, const ScalePlan& plan, const std::vector<FrameSegment>& segments,
                   SDL_Color colour);
