/*
 * Draws body poses and text labels into memory images by driving the editor's own drawing
 * routines, which work on global state: the vertex and face lists, the camera values and the page
 * pointers. A pose is loaded into the shared vertices, the view is set, and the routines then
 * project or fill. Each step overwrites what the last one left, so poses have to be handled one at
 * a time. Framing, cropping and enlarging work around those pages, using boxes whose corners are
 * inclusive.
 */
#include "tools/pose_tool/picture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "body/mesh.h"
#include "display/320x200.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/read_file.h"
#include "text/hangul.h"

namespace {

// Floats so that the messages can print both with %g.
constexpr float MAX_ZOOM = 1000, MAX_SCALE = 16;

}  // namespace

// The first call creates the vertices and faces; later calls only move the existing vertices, so
// the faces keep pointing at them. Slot i has to match pose[i], which is why the vertices are
// created in pose order.
void pose_body(const BodyPositions& pose) {
    if (FirstVx == nullptr) {
        for (const BodyPoint& p : pose) new_vertex(p.x, p.y, p.z);
        set_vertex_address();
        init_face(0, 0);
        return;
    }
    for (int i = 0; i < BODY_VERTICES; ++i) {
        Vertex* v = vertex_slot(i);
        v->x = pose[i].x;
        v->y = pose[i].y;
        v->z = pose[i].z;
    }
}

// Turns the corner pointers of the global face list into vertex numbers. The faces come from
// pose_body's first call, so that has to run before this.
std::vector<BodyFace> body_faces() {
    std::vector<BodyFace> faces;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        BodyFace face{f->color, {}};
        const FaceCorner* c = f->corners;
        // The corner list may end in null or lead back to its first corner; both end the loop. The
        // first corner is read without a test, so a face needs at least one.
        do {
            int index = 0;
            while (index < BODY_VERTICES && vertex_slot(index) != c->vertex) ++index;
            // A corner that matches no slot is stored as BODY_VERTICES, one past the last valid
            // number.
            face.corners.push_back(index);
            c = c->next;
        } while (c != nullptr && c != f->corners);
        faces.push_back(face);
    }
    return faces;
}

namespace {

void set_view(const View& view, int origin_x, int origin_y) {
    // Comes first so that the zoom, angles and origin given here have the last word over the
    // starting camera. Callers run set_zoom afterwards.
    set_start_camera();
    zoom = view.zoom;
    view_angle_values(view.azimuth, st, ct);
    view_angle_values(view.polar, sp, cp);
    tx = origin_x;
    ty = origin_y;
}

// The rows and columns the projected vertices reach with the origin at (0, 0).
Area projected(const BodyPositions& pose, const View& view) {
    pose_body(pose);
    set_view(view, 0, 0);
    set_zoom();
    // Starts from the first vertex rather than from 0, or a body wholly to one side would get a
    // box stretched to the origin. With no vertices it is the single point (0, 0).
    Area box{FirstVx ? int(FirstVx->screen_x) : 0, FirstVx ? int(FirstVx->screen_y) : 0, 0, 0};
    box.x1 = box.x0, box.y1 = box.y0;
    for (const Vertex* v = FirstVx; v != nullptr; v = v->next) {
        box.x0 = std::min(box.x0, int(v->screen_x));
        box.x1 = std::max(box.x1, int(v->screen_x));
        box.y0 = std::min(box.y0, int(v->screen_y));
        box.y1 = std::max(box.y1, int(v->screen_y));
    }
    return box;
}

}  // namespace

void Area::add(const Area& other) {
    // An empty area's coordinates stand for no pixel, so they must not enter the min and max
    // below.
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0), y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1), y1 = std::max(y1, other.y1);
}

// Options that are absent leave the view's angles and zoom as they were, while the scale is always
// written, as 1 when not given. On failure the view may already be partly changed.
bool parse_view(const char* subcommand, const Args& args, View& view) {
    if (args.has("--view")) {
        const std::string v = args.get("--view");
        const size_t comma = v.find(',');
        if (comma == std::string::npos || !parse_float(v.substr(0, comma), view.azimuth) ||
            !parse_float(v.substr(comma + 1), view.polar)) {
            report(EXIT_USAGE, subcommand, "--view wants AZIMUTH,POLAR in degrees (start view 0,90), not \"%s\"",
                   v.c_str());
            return false;
        }
    }
    if (args.has("--zoom") && (!parse_float(args.get("--zoom"), view.zoom) || view.zoom <= 0 || view.zoom > MAX_ZOOM)) {
        report(EXIT_USAGE, subcommand, "--zoom wants a number above 0 and at most %g (start zoom 30)", MAX_ZOOM);
        return false;
    }
    long k = 1;
    if (args.has("--scale") && (!parse_int(args.get("--scale"), k) || k < 1 || k > MAX_SCALE)) {
        report(EXIT_USAGE, subcommand, "--scale wants a whole number from 1 to %g", MAX_SCALE);
        return false;
    }
    view.scale = static_cast<int>(k);
    return true;
}

// Measures every pose with the origin at (0, 0) and centres their common box. Columns 20 to 120
// have their middle at 70, so the origin becomes 160 - 70 = 90 and the bodies span 110 to 210. The
// origin is set even when the result is false, so a caller can still draw a cut picture.
bool frame_poses(const std::vector<BodyPositions>& poses, const View& view, int& tx_out, int& ty_out) {
    Area all;
    for (const BodyPositions& p : poses) all.add(projected(p, view));
    // The filler reaches one column right of a vertex (rounding) and never the
    // bottom row of a face, so the vertex box is what has to fit.
    tx_out = PAGE_WIDTH / 2 - (all.x0 + all.x1) / 2;
    ty_out = PAGE_HEIGHT / 2 - (all.y0 + all.y1) / 2;
    return all.x1 - all.x0 < PAGE_WIDTH - 2 && all.y1 - all.y0 < PAGE_HEIGHT - 2;
}

Image draw_pose(const BodyPositions& pose, const View& view, int origin_x, int origin_y) {
    // Static because screen still points here after the return, unlike scrn1, which is cleared.
    static uint8_t visible[PAGE_BYTES];
    Image page{PAGE_WIDTH, PAGE_HEIGHT, std::vector<uint8_t>(PAGE_BYTES, BACKGROUND)};
    pose_body(pose);
    set_view(view, origin_x, origin_y);
    // The page buffer already has its full size here; resizing it later would leave scrn1
    // dangling.
    scrn1 = page.pixels.data();
    screen = visible;
    set_zoom();
    draw_face();
    // The page now passes to the caller, so the global must not keep a pointer into it.
    scrn1 = nullptr;
    return page;
}

// Returns an empty area for a page that is all background, which callers have to test before using
// the corners.
Area covered(const Image& page) {
    Area box;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.pixels[size_t(y) * page.width + x] != BACKGROUND) box.add({x, y, x, y});
    return box;
}

// The box may reach outside the image, and those pixels stay background. It must not be empty,
// since the size is computed from its corners.
Image crop(const Image& image, const Area& box) {
    Image out{box.x1 - box.x0 + 1, box.y1 - box.y0 + 1, {}};
    out.pixels.assign(size_t(out.width) * out.height, BACKGROUND);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = box.x0 + x, sy = box.y0 + y;
            if (sx >= 0 && sx < image.width && sy >= 0 && sy < image.height)
                out.pixels[size_t(y) * out.width + x] = image.pixels[size_t(sy) * image.width + sx];
        }
    return out;
}

// Each source pixel becomes a square of scale by scale: at 2, columns 0 and 1 both come from
// source column 0. The scale is a divisor, so it must be at least 1.
Image enlarge(const Image& image, int scale) {
    Image out{image.width * scale, image.height * scale, {}};
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * out.width + x] = image.pixels[size_t(y / scale) * image.width + x / scale];
    return out;
}

namespace {

struct FileCloser {
    // unique_ptr does not call its deleter for a null pointer, so a failed open never reaches
    // fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A short file fails, perhaps after filling part of the buffer; a longer one passes, and its extra
// bytes are not read.
bool read_exact(const std::string& path, uint8_t* into, size_t size) {
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    return f && std::fread(into, 1, size, f.get()) == size;
}

}  // namespace

bool open_fonts(const char* subcommand, const std::string& folder) {
    const std::string english = (std::filesystem::path(folder) / "ENGLISH.FNT").string();
    const std::string hangul = (std::filesystem::path(folder) / "HANGUL.FNT").string();
    // Both paths are registered before the first read, so they are known even when a font turns
    // out unreadable.
    remember_input(english);
    remember_input(hangul);
    if (!read_exact(english, EF, sizeof EF)) {
        report(EXIT_PROBLEM, subcommand, "cannot read the %zu bytes of %s (the editor's font)", sizeof EF,
               english.c_str());
        return false;
    }
    // HANGUL.FNT holds the three tables one after another. Reading them into one buffer first
    // means a short file leaves HF1, HF2 and HF3 untouched; EF is already loaded by then.
    uint8_t all[sizeof HF1 + sizeof HF2 + sizeof HF3];
    if (!read_exact(hangul, all, sizeof all)) {
        report(EXIT_PROBLEM, subcommand, "cannot read the %zu bytes of %s (the editor's font)", sizeof all,
               hangul.c_str());
        return false;
    }
    std::memcpy(HF1, all, sizeof HF1);
    std::memcpy(HF2, all + sizeof HF1, sizeof HF2);
    std::memcpy(HF3, all + sizeof HF1 + sizeof HF2, sizeof HF3);
    return true;
}

void draw_label(Image& image, int x, int y, const std::string& text, int colour) {
    // The text routines draw into a 320 x 200 page: draw there, one pixel in
    // so that the outline is kept, then copy the strip over.
    static uint8_t strip[PAGE_BYTES];
    // The strip is shared between calls, so the previous label has to be wiped.
    std::memset(strip, BACKGROUND, sizeof strip);
    scrn1 = strip;
    houttextxy(1, 1, text.c_str(), colour);
    scrn1 = nullptr;
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < PAGE_WIDTH; ++c) {
            // Undoes the one-pixel shift: strip position (1, 1) lands on (x, y), and the outline
            // may reach x - 1 and y - 1.
            const int px = x - 1 + c, py = y - 1 + r;
            const uint8_t v = strip[r * PAGE_WIDTH + c];
            // Background pixels are skipped, so the picture shows through around the letters, and
            // whatever falls outside the image is clipped.
            if (v != BACKGROUND && px >= 0 && px < image.width && py >= 0 && py < image.height)
                image.pixels[size_t(py) * image.width + px] = v;
        }
}
