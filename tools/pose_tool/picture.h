// Pictures of poses drawn with the editor's own projection and filler: the
// body posed from a record, framed in the 320 x 200 page, cropped to what it
// covers, labelled and enlarged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "body/sample_body.h"
#include "display/320x200.h"
#include "tools/pose_tool/common.h"

// Puts the body in the pose, building it (vertices, table, faces) on first use.
void pose_body(const BodyPositions& pose);

struct BodyFace {
    uint8_t color;             // first entry of the face's palette ramp
    std::vector<int> corners;  // vertex indices in ring order
};

// The faces of the body built by pose_body, in the order they are drawn.
std::vector<BodyFace> body_faces();

struct View {
    float azimuth = 0, polar = 90;  // degrees, as the view keys turn them
    float zoom = 30;                // the editor's start zoom
    int scale = 1;                  // each page pixel becomes scale x scale
};

// --view AZ,POLAR, --zoom Z and --scale K; reports a bad value.
bool parse_view(const char* subcommand, const Args& args, View& view);

struct Area {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x0 > x1
    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(const Area& other);
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indices, row by row
};

constexpr int BACKGROUND = 8;

// Where the origin goes so that all the poses, seen from `view`, sit in the
// middle of the page. False when they do not fit in it (they would be cut).
bool frame_poses(const std::vector<BodyPositions>& poses, const View& view, int& tx_out, int& ty_out);

// The pose drawn with the origin at (tx, ty) on a page of the background colour.
Image draw_pose(const BodyPositions& pose, const View& view, int tx, int ty);

// The pixels that are not background; empty for a page the body misses.
Area covered(const Image& page);

Image crop(const Image& image, const Area& box);
Image enlarge(const Image& image, int scale);

// Loads ENGLISH.FNT and HANGUL.FNT of the folder ("" the current one) for
// the editor's text routines; reports a missing or short one.
bool open_fonts(const char* subcommand, const std::string& folder);
// Draws `text` in the editor's font (8 pixels a letter, 16 rows) at (x, y).
void draw_label(Image& image, int x, int y, const std::string& text, int colour);
