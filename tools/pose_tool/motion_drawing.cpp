/*
 * Draws posed scene frames as pictures of palette indices, labels them, tiles them on a sheet and
 * encodes them as GIF or PNG. render_frame puts a frame's bodies back, projects and fills them on
 * a page reached through the global scrn1, and enlarges the crop; the camera globals must have
 * been set by then. Pictures made with one crop, scale and font have equal sizes, and sheet_of and
 * encode_gif rely on that, taking the size from the first. Colours remain indices throughout, and
 * the palette is joined to them only on encoding.
 */
#include "tools/pose_tool/motion_drawing.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/320x200.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "platform/png.h"
#include "tools/pose_tool/common.h"

namespace {

constexpr int SHEET_COLUMNS = 4;
constexpr uint8_t BACKGROUND = 8, INK = 15, RESULT_INK = 14, RULE = 0;

// ASCII in the 8 x 16 cells of ENGLISH.FNT, each font pixel s x s.
void write_text(Picture& p, int x, int y, const std::string& text, const uint8_t* font, int s, uint8_t c) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A glyph is 16 bytes, one per row with the leftmost pixel in the top bit, so 'A' (65)
        // starts at byte 1040. The cast keeps characters above 127 from giving a negative index.
        // Text running past the edge is dropped by Picture::put.
        const uint8_t* glyph = font + 16 * static_cast<unsigned char>(text[i]);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    for (int k = 0; k < s * s; ++k)
                        p.put(x + (static_cast<int>(i) * 8 + col) * s + k % s, y + row * s + k / s, c);
    }
}

bool gif_ok(int status) { return status == GIF_OK; }

// giflib's writer hands its bytes here, so that the whole file is made in
// memory and written whole like every other output.
int gif_to_memory(GifFileType* gif, const GifByteType* bytes, int size) {
    // UserData is the vector passed to EGifOpen. Returning the full size tells giflib that every
    // byte was taken; a smaller count would mean a failed write.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + size);
    return size;
}

}  // namespace

void Picture::paste(const Picture& p, int at_x, int at_y) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) put(at_x + x, at_y + y, p.pixels[static_cast<size_t>(y) * p.width + x]);
}

// One frame: the cropped page enlarged, and under it the step's number and
// name and what it did to the opponent.
Picture render_frame(const SceneFrame& f, size_t number, const PageBox& crop, int scale, const uint8_t* font) {
    static uint8_t page[PAGE_BYTES];
    // The page is reused, so it must be cleared for each frame or the last fighters would show
    // through. set_zoom has to follow scene_restore, since it projects the bodies just restored,
    // and come before draw_face.
    scrn1 = page;
    scene_restore(f.bodies);
    std::memset(page, BACKGROUND, PAGE_BYTES);
    set_zoom();
    draw_face();

    // The crop's edges are inclusive, hence the + 1: columns 100 to 219 at scale 2 make a picture
    // 240 wide.
    const int w = (crop.right - crop.left + 1) * scale, h = (crop.bottom - crop.top + 1) * scale;
    // Text grows at half the scale, rounded up: scale 2 gives font pixels of 1, scale 3 gives 2,
    // scale 8 gives 4. The strip below holds two such lines and 4 spare pixels, 2 of them above
    // the text.
    const int s = (scale + 1) / 2, line = 16 * s;
    Picture p(w, h + (font ? 2 * line + 4 : 0), BACKGROUND);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.put(x, y, page[(crop.top + y / scale) * PAGE_WIDTH + crop.left + x / scale]);
    if (font != nullptr) {
        char head[64];
        std::snprintf(head, sizeof head, "%02zu %s", number, f.label.c_str());
        write_text(p, 2, h + 2, head, font, s, INK);
        write_text(p, 2, h + 2 + line, f.result, font, s, RESULT_INK);
    }
    return p;
}

// Needs at least one frame: with none, columns would be 0 and frames[0] would not exist.
Picture sheet_of(const std::vector<Picture>& frames) {
    const int n = static_cast<int>(frames.size());
    // Five frames give 4 columns and (5 + 3) / 4 = 2 rows; three give 3 columns and one row.
    const int columns = std::min(n, SHEET_COLUMNS), rows = (n + columns - 1) / columns;
    // The extra pixel per cell, and one more on the whole sheet, let the RULE fill show as lines
    // between and around the pictures.
    const int cw = frames[0].width + 1, ch = frames[0].height + 1;
    Picture sheet(columns * cw + 1, rows * ch + 1, RULE);
    // Fills the cells left over in the last row, which would otherwise be solid blocks of the rule
    // colour.
    const Picture empty(frames[0].width, frames[0].height, BACKGROUND);
    for (int i = 0; i < rows * columns; ++i)
        sheet.paste(i < n ? frames[i] : empty, 1 + (i % columns) * cw, 1 + (i / columns) * ch);
    return sheet;
}

bool encode_gif(const std::vector<Picture>& frames, const uint8_t* rgb8, int pace_ms, std::vector<uint8_t>& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_to_memory, &error);
    if (gif == nullptr) return false;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int w = frames[0].width, h = frames[0].height;
    // Selects GIF89a, which the extension blocks below need; it must precede the screen
    // descriptor, because the header is written with that.
    EGifSetGifVersion(gif, true);
    bool ok = map != nullptr && gif_ok(EGifPutScreenDesc(gif, w, h, 8, BACKGROUND, map));
    static unsigned char loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static unsigned char forever[] = {1, 0, 0};
    // This application extension makes viewers repeat the animation, and it has to stand before
    // the first image.
    ok = ok && gif_ok(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) &&
         gif_ok(EGifPutExtensionBlock(gif, sizeof loop, loop)) &&
         gif_ok(EGifPutExtensionBlock(gif, sizeof forever, forever)) && gif_ok(EGifPutExtensionTrailer(gif));
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        // GIF delays count hundredths of a second and the division drops the rest: 600 ms becomes
        // 60 and 120 for the last frame, 33 ms becomes 3 and 6.
        gcb.DelayTime = (i + 1 == frames.size() ? 2 : 1) * pace_ms / 10;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = gif_ok(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext)) &&
             gif_ok(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr));
        std::vector<GifPixelType> row(static_cast<size_t>(w));
        for (int y = 0; ok && y < h; ++y) {
            // EGifPutLine wants a pointer it may write through, so each line goes through a copy
            // and the frames stay const.
            std::memcpy(row.data(), &frames[i].pixels[static_cast<size_t>(y) * w], row.size());
            ok = gif_ok(EGifPutLine(gif, row.data(), w));
        }
    }
    // The close stands before `&& ok` so that it runs, and releases the handle, even after an
    // earlier step failed.
    ok = gif_ok(EGifCloseFile(gif, &error)) && ok;
    GifFreeMapObject(map);
    return ok;
}

bool write_picture(const char* subcommand, const std::string& path, const Picture& p, const uint8_t* rgb8) {
    std::vector<uint8_t> png;
    if (encode_png_indexed(p.width, p.height, p.pixels.data(), rgb8, png)) return write_whole(subcommand, path, png);
    std::fprintf(stderr, "pose-tool: cannot encode %s\n", path.c_str());
    return false;
}
