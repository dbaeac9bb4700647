// pose-tool motion NAME [options]: runs one built-in motion on two fighters
// built from ./POSE_NEW.DAT, prints one line per step with what it did to the
// opponent, and draws every step with the editor's own projection and filler
// under a camera framed on the two fighters.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/png.h"
#include "platform/read_file.h"
#include "poses/motion_library.h"
#include "poses/two_body.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"

namespace {

constexpr const char* SUB = "motion";
constexpr int MAX_STEPS = 16;  // every motion the tool offers ends well before this
// The two bodies share one vertex list: fighter 0 first, then fighter 1 from index BODY_VERTICES
// on.
constexpr int SCENE_VERTICES = 2 * BODY_VERTICES;
constexpr int SHEET_COLUMNS = 4;
constexpr int MARGIN = 6;  // page pixels kept round the fighters when cropping
// Palette indices, not colours, so what they look like depends on PALETTE.DAT.
constexpr uint8_t BACKGROUND = 8, INK = 15, RESULT_INK = 14, RULE = 0;

constexpr const char* MOTIONS[] = {"walk_forward", "walk_back",  "walk_left",  "walk_right", "left_zap",
                                   "right_zap",    "upper_kick", "down_hited", "guard"};

// The numeric options' ranges, for the parser, the help and the messages alike.
struct Range {
    double lo, hi;
    bool whole;
};
constexpr Range DISTANCE{1, 1000, false}, SCALE{1, 8, true}, PACE{10, 10000, true};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool motion NAME [--distance D] [--guarding] [--scale K]\n"
                 "                             [--out DIR] [--sheet FILE] [--gif FILE] [--pace MS]\n\n"
                 "motion  runs a built-in motion on two fighters made from record 0 of\n"
                 "        ./POSE_NEW.DAT (which needs records 0 to 3), D apart (default 120;\n"
                 "        contact needs 80 or less), and prints one line per step: its\n"
                 "        number and name, and hit_kind=N when it struck the opponent or\n"
                 "        push=P when it pushed a guarding opponent back by P. The left\n"
                 "        fighter acts; --guarding makes the other one hold a guard.\n"
                 "        Pictures (coloured by ./PALETTE.DAT, labelled with ./ENGLISH.FNT)\n"
                 "        are seen from the side, cropped to the fighters and enlarged K\n"
                 "        times (default 2), each with its step and result written under it:\n"
                 "        --out writes DIR/NAME_00.png (the start) and one PNG per step,\n"
                 "        --sheet all of them on one PNG, four to a row, --gif an animated\n"
                 "        GIF that shows each frame for MS milliseconds (default 600).\n"
                 "        D is a number from %g to %g, K a whole number from %g to %g, MS a\n"
                 "        whole number from %g to %g. NAME is one of:",
                 DISTANCE.lo, DISTANCE.hi, SCALE.lo, SCALE.hi, PACE.lo, PACE.hi);
    for (const char* m : MOTIONS) std::fprintf(to, " %s", m);
    std::fprintf(to, "\n");
}

// A file shorter than size fails, and what was read of it stays in the buffer. A longer one
// passes, with its first size bytes used.
bool read_file(const char* name, uint8_t* into, size_t size) {
    std::FILE* f = open_for_reading(name);
    if (f == nullptr) return false;
    const size_t got = std::fread(into, 1, size, f);
    std::fclose(f);
    return got == size;
}

// An empty path means that output was not asked for. With all three empty, run prints the steps
// and draws nothing.
struct Options {
    std::string name, out_dir, sheet, gif;
    float distance = 120;
    bool guarding = false;
    int scale = 2;
    int pace_ms = 600;
};

// What one step did to the opponent, and the bodies after it.
struct Frame {
    std::string step;
    int hit_kind = 0;
    float push = 0;
    std::vector<Vertex> bodies;  // positions only
};

// The motion changes the vertices behind v_address in place, so a step's bodies have to be copied
// before the next step runs.
std::vector<Vertex> snapshot() {
    std::vector<Vertex> v;
    for (int i = 0; i < SCENE_VERTICES; ++i) v.push_back(*v_address[i]);
    return v;
}

// Puts back the positions alone. The screen coordinates still belong to whatever was projected
// last, so set_zoom has to follow before they are read or drawn.
void restore(const std::vector<Vertex>& v) {
    for (int i = 0; i < SCENE_VERTICES; ++i) {
        v_address[i]->x = v[i].x;
        v_address[i]->y = v[i].y;
        v_address[i]->z = v[i].z;
    }
}

// A hit takes precedence over a push, and a step with neither gives an empty text. The push is
// rounded to a tenth: 3.14159 is shown as 3.1.
std::string result_text(const Frame& f) {
    char text[48] = "";
    if (f.hit_kind != 0)
        std::snprintf(text, sizeof text, "hit_kind=%d", f.hit_kind);
    else if (f.push != 0)
        std::snprintf(text, sizeof text, "push=%g", std::round(f.push * 10) / 10);
    return text;
}

// Runs the motion for fighter 0. Before each step the opponent's hit_kind is
// cleared, so what a line shows is what that step did; the push is how far
// the opponent's pelvis apex went back along its own facing.
std::vector<Frame> run_steps(motion_step first) {
    std::vector<Frame> frames;
    // Frame 0 is the scene before any step, so a step's number is also its index in the list, and
    // the list is not empty even if no step runs.
    frames.push_back({"start", 0, 0, snapshot()});
    PLAYER& opponent = players[1];
    // A copy, not a reference, because the step moves the vertex itself and the old place would be
    // lost.
    Vertex before = *v_address[BODY_VERTICES + PELVIS_APEX];
    opponent.hit_kind = 0;
    // The callback runs after a step has done its work, and MAX_STEPS bounds a motion that would
    // not end by itself.
    run_motion(0, first, MAX_STEPS, 2, [&](int, motion_step ran) {
        const Vertex& after = *v_address[BODY_VERTICES + PELVIS_APEX];
        // The shift is projected on the opponent's facing and negated, so going backwards counts
        // as positive. Facing (-1, 0) and moved from x = 60 to 65, the result is -(5 x -1) = 5.
        const float back = -((after.x - before.x) * opponent.dir_x + (after.y - before.y) * opponent.dir_y);
        // A shift under a thousandth of a unit is taken for rounding and recorded as 0, which
        // keeps it out of the output. The snapshot is taken here, while the step's bodies are
        // still in place.
        frames.push_back({motion_step_name(ran), opponent.hit_kind, std::fabs(back) > 1e-3f ? back : 0, snapshot()});
        // Moves the reference point along, so a push is that of one step and not the sum since the
        // start.
        before = after;
        opponent.hit_kind = 0;
    });
    return frames;
}

struct Box {
    // Starts inside out, so the first point on the page sets all four sides at once.
    int left = PAGE_WIDTH, top = PAGE_HEIGHT, right = -1, bottom = -1;  // inclusive
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// Measures the frames together, so one camera and one crop serve the whole motion and the fighters
// do not jump between pictures. It leaves the last frame's bodies in the shared scene.
Box projected_extent(const std::vector<Frame>& frames) {
    Box box;
    for (const Frame& f : frames) {
        restore(f.bodies);
        // Projects the restored positions with the current camera, so the camera values must be
        // set before this function is called.
        set_zoom();
        for (int i = 0; i < SCENE_VERTICES; ++i)
            box.add(static_cast<int>(v_address[i]->screen_x), static_cast<int>(v_address[i]->screen_y));
    }
    return box;
}

// The eye on the fighters' -y side, a little above them, so the line between
// them runs across the picture; zoom and screen origin are then chosen so
// that every frame of the motion fits the page with a margin.
Box frame_camera(const std::vector<Frame>& frames) {
    // Resets the camera first, then the angles and zoom below replace what this motion needs
    // different.
    set_start_camera();
    view_angle_values(-90, st, ct);
    view_angle_values(70, sp, cp);
    // A trial size, with the origin in the middle of the page. Its measured extent tells how far
    // the zoom can be raised or must be lowered.
    zoom = 10;
    tx = PAGE_WIDTH / 2;
    ty = PAGE_HEIGHT / 2;
    const Box trial = projected_extent(frames);
    // The +1 counts pixels in an inclusive range, and the floor of 1 keeps the divisor positive.
    const float fit_x = (PAGE_WIDTH - 2.0f * MARGIN) / std::max(1, trial.right - trial.left + 1);
    const float fit_y = (PAGE_HEIGHT - 2.0f * MARGIN) / std::max(1, trial.bottom - trial.top + 1);
    // The tighter direction decides, with five percent held back because the projected size need
    // not grow exactly with the zoom. On a 320 x 200 page a trial of 77 x 80 pixels gives 308 / 77
    // = 4 and 188 / 80 = 2.35, so the zoom is 22.
    zoom = std::floor(10 * std::min(fit_x, fit_y) * 0.95f);
    const Box sized = projected_extent(frames);
    // Shifts the origin by the distance from the box's middle to the page's: a box from 40 to 200
    // on a 320-pixel page has its middle at 120, so tx grows by 40.
    tx += PAGE_WIDTH / 2 - (sized.left + sized.right) / 2;
    ty += PAGE_HEIGHT / 2 - (sized.top + sized.bottom) / 2;
    // Measured again because the origin has just moved. The bounds are then clamped to the page,
    // as render_frame uses them to index its pixels.
    Box crop = projected_extent(frames);
    crop = {std::max(0, crop.left - MARGIN), std::max(0, crop.top - MARGIN),
            std::min(PAGE_WIDTH - 1, crop.right + MARGIN), std::min(PAGE_HEIGHT - 1, crop.bottom + MARGIN)};
    return crop;
}

// An indexed picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, uint8_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Points outside are dropped, which is how a label too long for its picture gets cut at the
    // edge. paste and write_text rely on this.
    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void paste(const Picture& p, int at_x, int at_y) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) put(at_x + x, at_y + y, p.pixels[static_cast<size_t>(y) * p.width + x]);
    }
};

// ASCII in the 8 x 16 cells of ENGLISH.FNT, each font pixel s x s.
void write_text(Picture& p, int x, int y, const std::string& text, const uint8_t* font, int s, uint8_t c) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A glyph is 16 bytes, one per row, so 256 characters fill the 4096 bytes read by run. The
        // cast keeps bytes above 127 from giving a negative offset.
        const uint8_t* glyph = font + 16 * static_cast<unsigned char>(text[i]);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    for (int k = 0; k < s * s; ++k)
                        p.put(x + (static_cast<int>(i) * 8 + col) * s + k % s, y + row * s + k / s, c);
    }
}

// One frame: the cropped page enlarged, and under it the step's number and
// name and what it did to the opponent.
Picture render_frame(const Frame& f, size_t number, const Box& crop, int scale, const uint8_t* font) {
    // Static because the drawing code keeps a pointer to it in scrn1 after this function returns.
    // The page is reused, so it has to be cleared for the next frame.
    static uint8_t page[PAGE_BYTES];
    scrn1 = page;
    // The positions come first, then the projection, then the faces, which are drawn from the
    // projected points.
    restore(f.bodies);
    std::memset(page, BACKGROUND, PAGE_BYTES);
    set_zoom();
    draw_face();

    // The crop's edges are inclusive: columns 10 to 109 are 100 pixels, or 200 at scale 2.
    const int w = (crop.right - crop.left + 1) * scale, h = (crop.bottom - crop.top + 1) * scale;
    // The text grows at half the rate of the picture, rounded up: scales 1 and 2 give 1, scale 3
    // gives 2 and scale 8 gives 4.
    const int s = (scale + 1) / 2, line = 16 * s;
    // Room for two lines of text and four spare pixels, 36 rows at scale 2, or none when there is
    // no font.
    Picture p(w, h + (font ? 2 * line + 4 : 0), BACKGROUND);
    // The division repeats a page pixel scale times in both directions, so the enlargement adds no
    // new colours.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.put(x, y, page[(crop.top + y / scale) * PAGE_WIDTH + crop.left + x / scale]);
    if (font != nullptr) {
        char head[40];
        // A long step name is cut to the 39 characters the buffer holds.
        std::snprintf(head, sizeof head, "%02zu %s", number, f.step.c_str());
        write_text(p, 2, h + 2, head, font, s, INK);
        write_text(p, 2, h + 2 + line, result_text(f), font, s, RESULT_INK);
    }
    return p;
}

// Needs at least one frame, since the column count is a divisor and frame 0 gives the cell size.
// The frames must share that size, as those cut with one crop do.
Picture sheet_of(const std::vector<Picture>& frames) {
    const int n = static_cast<int>(frames.size());
    // Fewer than four frames make a narrower sheet, and the rows are rounded up: six frames give 4
    // columns and (6 + 3) / 4 = 2 rows.
    const int columns = std::min(n, SHEET_COLUMNS), rows = (n + columns - 1) / columns;
    // One pixel more than the picture, left unpainted between the cells. The sheet is filled with
    // RULE first, so these gaps show as a grid.
    const int cw = frames[0].width + 1, ch = frames[0].height + 1;
    Picture sheet(columns * cw + 1, rows * ch + 1, RULE);
    const Picture empty(frames[0].width, frames[0].height, BACKGROUND);
    // Runs over the cells rather than the frames, so the unused ones at the end of the last row
    // get the background instead of a solid block of rule colour.
    for (int i = 0; i < rows * columns; ++i)
        sheet.paste(i < n ? frames[i] : empty, 1 + (i % columns) * cw, 1 + (i / columns) * ch);
    return sheet;
}

bool gif_ok(int status) { return status == GIF_OK; }

// giflib's writer hands its bytes here, so that the whole file is made in
// memory and written whole like every other output.
int gif_to_memory(GifFileType* gif, const GifByteType* bytes, int size) {
    // The vector whose address encode_gif passed to EGifOpen.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + size);
    // giflib compares this with the size it passed and takes a smaller count as a write error.
    return size;
}

// Loops forever; the last frame is held twice as long.
bool encode_gif(const std::vector<Picture>& frames, const uint8_t* rgb8, int pace_ms, std::vector<uint8_t>& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_to_memory, &error);
    if (gif == nullptr) return false;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int w = frames[0].width, h = frames[0].height;
    // The extension blocks below belong to GIF89a. The version goes out with the header, so it
    // must be chosen before the screen descriptor is put.
    EGifSetGifVersion(gif, true);
    bool ok = map != nullptr && gif_ok(EGifPutScreenDesc(gif, w, h, 8, BACKGROUND, map));
    static unsigned char loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Block number 1, then the repeat count as two bytes, low byte first. A count of 0 means no
    // end.
    static unsigned char forever[] = {1, 0, 0};
    // The first failure makes ok false and skips the remaining calls, but control still reaches
    // the close at the end.
    ok = ok && gif_ok(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) &&
         gif_ok(EGifPutExtensionBlock(gif, sizeof loop, loop)) &&
         gif_ok(EGifPutExtensionBlock(gif, sizeof forever, forever)) && gif_ok(EGifPutExtensionTrailer(gif));
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        // GIF counts time in hundredths of a second: 600 ms becomes 60, and 120 for the last
        // frame. The shortest pace, 10 ms, gives 1.
        gcb.DelayTime = (i + 1 == frames.size() ? 2 : 1) * pace_ms / 10;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = gif_ok(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext)) &&
             gif_ok(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr));
        // A row is copied because EGifPutLine takes a pointer it may write through, and the frames
        // are const.
        std::vector<GifPixelType> row(static_cast<size_t>(w));
        for (int y = 0; ok && y < h; ++y) {
            std::memcpy(row.data(), &frames[i].pixels[static_cast<size_t>(y) * w], row.size());
            ok = gif_ok(EGifPutLine(gif, row.data(), w));
        }
    }
    // The close stands left of && so that it runs after a failure too, as it also frees giflib's
    // own state. giflib keeps its own copy of the colour map, so ours is freed separately.
    ok = gif_ok(EGifCloseFile(gif, &error)) && ok;
    GifFreeMapObject(map);
    return ok;
}

bool write_picture(const std::string& path, const Picture& p, const uint8_t* rgb8) {
    std::vector<uint8_t> png;
    if (encode_png_indexed(p.width, p.height, p.pixels.data(), rgb8, png)) return write_whole(SUB, path, png);
    std::fprintf(stderr, "pose-tool: cannot encode %s\n", path.c_str());
    return false;
}

int run(const Options& o) {
    motion_step first = nullptr;
    // Just the names in MOTIONS are looked up, so a motion known to the library but not listed
    // here is refused.
    for (const char* m : MOTIONS)
        if (o.name == m) first = find_motion_step(m);
    if (first == nullptr) {
        std::fprintf(stderr, "pose-tool: no motion named \"%s\"\n", o.name.c_str());
        usage(stderr);
        return 2;
    }
    // 256 colours of three bytes. The file's values are expanded into palette, which is what the
    // PNG and GIF writers get.
    uint8_t raw[768], palette[768];
    if (!read_file("PALETTE.DAT", raw, sizeof raw)) {
        std::fprintf(stderr, "pose-tool: cannot read 768 bytes of ./PALETTE.DAT\n");
        return 1;
    }
    expand_palette(raw, palette);
    const bool pictures = !o.out_dir.empty() || !o.sheet.empty() || !o.gif.empty();
    static uint8_t font[4096];
    // A missing font is no error: the pictures are made without the label strip, and a run without
    // pictures does not mention it.
    const bool have_font = read_file("ENGLISH.FNT", font, sizeof font);
    if (pictures && !have_font) std::fprintf(stderr, "pose-tool: no ./ENGLISH.FNT, pictures without labels\n");

    // This is the scene's shared variable, not the option, and it must be set before the scene is
    // built with the fighters that far apart.
    distance = o.distance;
    if (!build_two_body_scene(4)) {
        std::fprintf(stderr, "pose-tool: ./POSE_NEW.DAT is missing or holds fewer than 4 poses\n");
        return 1;
    }
    players[1].guarding = o.guarding ? 1 : 0;
    static uint8_t visible[PAGE_BYTES];
    // The pointer outlives this line in shared state, so the buffer is static.
    screen = visible;  // where a pose load would show its message

    const std::vector<Frame> frames = run_steps(first);
    // Begins at 1 because frame 0 is the start and no step led to it.
    for (size_t i = 1; i < frames.size(); ++i) {
        const std::string result = result_text(frames[i]);
        std::printf("%02zu %s%s%s\n", i, frames[i].step.c_str(), result.empty() ? "" : " ", result.c_str());
    }
    if (!pictures) return 0;

    const Box crop = frame_camera(frames);
    std::vector<Picture> drawn;
    for (size_t i = 0; i < frames.size(); ++i)
        drawn.push_back(render_frame(frames[i], i, crop, o.scale, have_font ? font : nullptr));

    // Every output is checked before the first is written, so that one named
    // like a data file by mistake leaves all of them as they were.
    std::vector<std::string> pictures_out;
    // Built in frame order, so pictures_out[i] is the path of drawn[i] below. The third step of
    // walk_forward gets walk_forward_03.png.
    for (size_t i = 0; !o.out_dir.empty() && i < drawn.size(); ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "%s_%02zu.png", o.name.c_str(), i);
        pictures_out.push_back((std::filesystem::path(o.out_dir) / file).string());
    }
    for (const std::string& path : pictures_out)
        if (!may_write(SUB, path)) return 1;
    if ((!o.sheet.empty() && !may_write(SUB, o.sheet)) || (!o.gif.empty() && !may_write(SUB, o.gif))) return 1;
    if (!o.out_dir.empty()) {
        std::error_code ec;
        // Done after the checks, so a refused output leaves no new directory behind. The error is
        // not looked at here: without the directory, the first picture cannot be written and the
        // command ends there.
        std::filesystem::create_directories(o.out_dir, ec);
        for (size_t i = 0; i < drawn.size(); ++i) {
            // Pictures already written stay when a later one fails, and the message names the
            // first and last of them.
            if (write_picture(pictures_out[i], drawn[i], palette)) continue;
            if (i > 0)
                std::fprintf(stderr, "pose-tool motion: only %s to %s were written\n", pictures_out.front().c_str(),
                             pictures_out[i - 1].c_str());
            return 1;
        }
    }
    if (!o.sheet.empty() && !write_picture(o.sheet, sheet_of(drawn), palette)) return 1;
    if (!o.gif.empty()) {
        // Encoded completely before anything is written, so a failure in giflib leaves an existing
        // file as it was.
        std::vector<uint8_t> gif;
        if (!encode_gif(drawn, palette, o.pace_ms, gif)) {
            std::fprintf(stderr, "pose-tool: cannot encode %s\n", o.gif.c_str());
            return 1;
        }
        if (!write_whole(SUB, o.gif, gif)) return 1;
    }
    return 0;
}

// The value of a numeric option when it is in its range; otherwise says what
// the option wants.
bool number_arg(const char* option, const char* text, const Range& range, double& value) {
    char* end = nullptr;
    // The value is stored even when the test below rejects it, so callers must not use it after a
    // false result.
    value = std::strtod(text, &end);
    // An empty text leaves end at its start, and "2x" leaves it on the x, so both fail. Infinities
    // and NaN are refused too, and --scale 2.5 fails because it is not whole.
    if (end != text && *end == 0 && std::isfinite(value) && value >= range.lo && value <= range.hi &&
        (!range.whole || value == std::floor(value)))
        return true;
    std::fprintf(stderr, "pose-tool motion: %s wants %s from %g to %g, not \"%s\"\n", option,
                 range.whole ? "a whole number" : "a number", range.lo, range.hi, text);
    return false;
}

}  // namespace

int cmd_motion(int argc, char** argv) {
    // Help is recognised right after the subcommand; further on, --help is an unexpected argument
    // or is taken as the value of the option before it.
    if (argc >= 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 3) {
        usage(stderr);
        return 2;
    }
    Options o;
    o.name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        // Null when the option is the last argument. --guarding is handled before this matters,
        // since it takes no value.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        bool ok = true;
        if (std::strcmp(a, "--guarding") == 0) {
            o.guarding = true;
            continue;
        }
        // An option without its value is reported just like an unknown one.
        if (value == nullptr) {
            ok = false;
        } else if (std::strcmp(a, "--out") == 0) {
            o.out_dir = value;
        } else if (std::strcmp(a, "--sheet") == 0) {
            o.sheet = value;
        } else if (std::strcmp(a, "--gif") == 0) {
            o.gif = value;
        } else if (std::strcmp(a, "--distance") == 0) {
            // number_arg has already said what is wrong, so the usage text is not printed as well.
            if (!number_arg(a, value, DISTANCE, n)) return 2;
            o.distance = static_cast<float>(n);
        } else if (std::strcmp(a, "--scale") == 0) {
            if (!number_arg(a, value, SCALE, n)) return 2;
            o.scale = static_cast<int>(n);
        } else if (std::strcmp(a, "--pace") == 0) {
            if (!number_arg(a, value, PACE, n)) return 2;
            o.pace_ms = static_cast<int>(n);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "pose-tool: unexpected argument \"%s\"\n", a);
            usage(stderr);
            return 2;
        }
        // Steps over the value; the loop's own increment steps over the option. A repeated option
        // replaces the earlier value.
        ++i;
    }
    return run(o);
}
