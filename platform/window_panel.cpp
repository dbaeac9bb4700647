/*
 * Paints panel lines as cached textures and draws outlines over the picture. paint() gets a font
 * from font_for(), then asks pieces() for the textures of each non-empty line it reaches; pieces()
 * cuts the text with wrap_panel_line() or strip_runs() and renders only what the cache lacks.
 * Cached textures belong to the renderer that made them and the keys hold font addresses, so
 * forget_textures() must run before the renderer goes, and close() empties the cache before it
 * closes the fonts.
 */
#include "platform/window_panel.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/frame_size.h"

namespace {

// Debian's fonts-unifont; the first that opens is used.
constexpr const char* FONT_PATHS[] = {
    "/usr/share/fonts/opentype/unifont/unifont.otf",
    "/usr/share/fonts/truetype/unifont/unifont.ttf",
};
constexpr int UNIFONT_ROW = 16;
constexpr size_t MOST_CACHED = 512;  // lines kept drawn, for when they are seen again
constexpr SDL_Color BACKGROUND{22, 24, 30, 255};

SDL_Color colour_of(uint32_t rgb) { return {Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255}; }

SDL_Color colour_of(PanelTone tone) {
    switch (tone) {
        case PanelTone::heading: return {120, 200, 255, 255};
        case PanelTone::plain: return {225, 225, 225, 255};
        case PanelTone::quiet: return {150, 155, 165, 255};
        case PanelTone::typed: return {255, 230, 90, 255};
        case PanelTone::good: return {120, 230, 120, 255};
        case PanelTone::failure: return {255, 95, 85, 255};
        case PanelTone::warning: return {255, 170, 60, 255};
    }
    return {255, 255, 255, 255};
}

// Length of the UTF-8 character that starts at s[i].
size_t char_length(const std::string& s, size_t i) {
    // Plain char may be signed, and a negative byte would pass the test below 0x80 as ASCII.
    const auto lead = static_cast<unsigned char>(s[i]);
    // 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A stray continuation byte counts as
    // one, so callers still move on.
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - i);
}

// Bytes of the longest start of `s` that fits `width`, measured in one pass.
size_t fitting_bytes(TTF_Font* font, const std::string& s, int width) {
    int extent = 0, count = 0;
    if (width <= 0) return 0;  // SDL_ttf takes a width of 0 as no limit
    if (TTF_MeasureUTF8(font, s.c_str(), width, &extent, &count) != 0) return s.size();
    size_t bytes = 0;
    for (int n = 0; n < count && bytes < s.size(); ++n) bytes += char_length(s, bytes);
    return bytes;
}

}  // namespace

// `at` and `n` move forward together, so one pass serves all the spans. For "abcdef" with a cell
// at first 2, count 2, the runs are bytes 0-2 plain, 2-4 on the cell and 4-6 plain. The runs point
// into `cells`, which must outlive them.
std::vector<StripRun> strip_runs(const std::string& line, const std::vector<CellSpan>& cells) {
    std::vector<StripRun> out;
    size_t at = 0;  // the byte of character n
    int n = 0;
    const auto to_char = [&](int target) {
        while (n < target && at < line.size()) at += char_length(line, at), ++n;
    };
    for (const CellSpan& c : cells) {
        if (c.count <= 0 || c.first < n) continue;  // out of order or empty: left plain
        const size_t before = at;
        to_char(c.first);
        if (at > before) out.push_back({before, at, nullptr});
        const size_t begin = at;
        to_char(c.first + c.count);
        if (at > begin) out.push_back({begin, at, &c});
    }
    if (at < line.size()) out.push_back({at, line.size(), nullptr});
    return out;
}

// With room for ten characters, "hello big world" first fits "hello big ", is cut at the blank at
// 9, and goes on as "  world".
std::vector<std::string> wrap_panel_line(TTF_Font* font, const std::string& line, int width) {
    if (line.empty()) return {line};
    std::vector<std::string> out;
    std::string indent;
    for (size_t at = 0; at < line.size();) {
        const std::string rest = indent + line.substr(at);
        size_t fit = fitting_bytes(font, rest, width);
        if (fit >= rest.size()) {
            out.push_back(rest);
            break;
        }
        // A piece holds at least one character of the line, however narrow the panel.
        fit = std::max(fit, indent.size() + char_length(line, at));
        // The last blank that fits, past the indent of a continued piece.
        size_t cut = fit;
        // Stops at index 2: in a continued piece 0 and 1 are the indent, and cutting there would
        // take nothing from the line and never end.
        for (size_t i = fit; i-- > 2;)
            if (rest[i] == ' ') {
                cut = i;
                break;
            }
        out.push_back(rest.substr(0, cut));
        // `cut` counts the indent, `at` does not.
        at += cut - indent.size();
        while (at < line.size() && line[at] == ' ') ++at;
        indent = "  ";
    }
    return out;
}

PanelPainter::~PanelPainter() { close(); }

void PanelPainter::forget_textures() {
    for (auto& [key, pieces] : cache_)
        for (Glyphs& g : pieces)
            if (g.texture) SDL_DestroyTexture(g.texture);
    cache_.clear();
}

// Fonts must be closed before TTF_Quit(). The pointers and the started flag are reset as they go,
// so the destructor may call this again.
void PanelPainter::close() {
    forget_textures();
    for (TTF_Font*& f : fonts_) {
        if (f) TTF_CloseFont(f);
        f = nullptr;
    }
    if (ttf_started_) TTF_Quit();
    ttf_started_ = false;
}

TTF_Font* PanelPainter::font_for(int scale) {
    // Keeps the index inside fonts_; the sizes are 16, 32 and 48.
    scale = std::clamp(scale, 1, 3);
    if (fonts_[scale - 1]) return fonts_[scale - 1];
    // close() leaves this flag set, so after one failure no other size is tried and the message is
    // not repeated on every paint.
    if (font_missing_) return nullptr;
    if (!ttf_started_) {
        if (TTF_Init() != 0) {
            font_missing_ = true;
            std::fprintf(stderr, "pose-editor: no panel text: %s\n", TTF_GetError());
            return nullptr;
        }
        ttf_started_ = true;
    }
    for (const char* path : FONT_PATHS)
        if ((fonts_[scale - 1] = TTF_OpenFont(path, UNIFONT_ROW * scale))) return fonts_[scale - 1];
    font_missing_ = true;
    std::fprintf(stderr, "pose-editor: no panel text: GNU Unifont (fonts-unifont) is not installed\n");
    return nullptr;
}

// The returned reference holds until the cache is emptied, which a later call may do, so paint()
// finishes one line before asking for the next.
const std::vector<PanelPainter::Glyphs>& PanelPainter::pieces(SDL_Renderer* renderer, TTF_Font* font, int width,
                                                              const PanelLine& line) {
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(font)) + ' ' + std::to_string(width) + ' ' +
                      char('0' + int(line.tone)) + (line.strip ? 's' : 'w');
    for (const CellSpan& c : line.cells)
        key += std::to_string(c.first) + ',' + std::to_string(c.count) + ',' + std::to_string(c.rgb) + ';';
    // The text comes last, so nothing in it can be taken for the fields before it.
    key += '|' + line.text;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // A full cache is dropped whole, and before `out` is taken, since clearing would leave that
    // reference dangling.
    if (cache_.size() >= MOST_CACHED) forget_textures();
    std::vector<Glyphs>& out = cache_[key];
    // Solid: Unifont is drawn on its pixel grid, so no smoothing is wanted.
    const auto draw = [&](const std::string& text, SDL_Color ink, Glyphs g) {
        // When rendering fails the piece is still added, without texture or size, so that row
        // counts hold.
        if (SDL_Surface* s = TTF_RenderUTF8_Solid(font, text.c_str(), ink)) {
            g.texture = SDL_CreateTextureFromSurface(renderer, s);
            g.w = s->w;
            g.h = s->h;
            SDL_FreeSurface(s);
        }
        out.push_back(g);
    };
    if (!line.strip) {
        int row = 0;
        for (const std::string& piece : wrap_panel_line(font, line.text, width))
            draw(piece, colour_of(line.tone), Glyphs{.row = row++});
        return out;
    }
    // A strip's runs side by side, each where its first character stands in the whole line.
    for (const StripRun& run : strip_runs(line.text, line.cells)) {
        int x = 0;
        if (run.begin > 0) TTF_SizeUTF8(font, line.text.substr(0, run.begin).c_str(), &x, nullptr);
        Glyphs g{.x = x};
        SDL_Color ink = colour_of(line.tone);
        if (run.cell) {
            g.on_cell = true;
            g.cell = colour_of(run.cell->rgb);
            ink = colour_of(cell_ink(run.cell->rgb));
        }
        draw(line.text.substr(run.begin, run.end - run.begin), ink, g);
    }
    return out;
}

void PanelPainter::paint(SDL_Renderer* renderer, const PanelBox& box, int scale, const std::vector<PanelLine>& lines) {
    if (box.w <= 0 || box.h <= 0) return;
    SDL_Rect area{box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer, BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, 255);
    SDL_RenderFillRect(renderer, &area);
    TTF_Font* font = font_for(scale);
    if (!font) return;
    const int margin = 8 * scale, row = UNIFONT_ROW * scale;
    SDL_RenderSetClipRect(renderer, &area);
    int y = box.y + margin / 2;
    for (const PanelLine& line : lines) {
        if (y >= box.y + box.h) break;
        if (line.text.empty()) {
            y += row / 2;
            continue;
        }
        const std::vector<Glyphs>& drawn = pieces(renderer, font, box.w - 2 * margin, line);
        for (const Glyphs& g : drawn) {
            const SDL_Rect at{box.x + margin + g.x, y + g.row * row, g.w, g.h};
            // Pieces come in row order, so no later one stands higher than this.
            if (at.y >= box.y + box.h) break;
            if (g.on_cell) {
                // A pixel of the row's foot left dark, so that cells in rows above each other stay apart.
                const SDL_Rect cell{at.x, at.y, g.w, row - scale};
                SDL_SetRenderDrawColor(renderer, g.cell.r, g.cell.g, g.cell.b, 255);
                SDL_RenderFillRect(renderer, &cell);
            }
            if (g.texture) SDL_RenderCopy(renderer, g.texture, nullptr, &at);
        }
        // The last piece has the highest row: three wrapped rows end at 2 and move y by 3 rows,
        // while a strip's runs all stay at 0 and move it by 1.
        y += (drawn.empty() ? 1 : drawn.back().row + 1) * row;
    }
    // The clip belongs to the renderer and would cut the next frame's picture too.
    SDL_RenderSetClipRect(renderer, nullptr);
}

void paint_outline(SDL_Renderer* renderer, const ScalePlan& plan, const std::vector<FrameSegment>& segments,
                   SDL_Color colour) {
    if (segments.empty()) return;
    SDL_Rect clip{plan.x, plan.y, plan.w, plan.h};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    // A picture of 960 x 720 gives 3 across and 3.6 down, so frame x 10 with plan.x 40 lands at
    // 70.
    const float sx = plan.w / static_cast<float>(FRAME_WIDTH), sy = plan.h / static_cast<float>(FRAME_HEIGHT);
    for (const FrameSegment& s : segments) {
        const float x1 = plan.x + s.x1 * sx, y1 = plan.y + s.y1 * sy;
        const float x2 = plan.x + s.x2 * sx, y2 = plan.y + s.y2 * sy;
        // Two pixels wide, so the outline reads on a large picture.
        SDL_RenderDrawLineF(renderer, x1, y1, x2, y2);
        // One copy moved right widens steep lines, one moved down widens flat ones.
        SDL_RenderDrawLineF(renderer, x1 + 1, y1, x2 + 1, y2);
        SDL_RenderDrawLineF(renderer, x1, y1 + 1, x2, y2 + 1);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}
