// pose-tool motion, drawing: each frame cropped and enlarged with its label
// and result under it, the contact sheet, the animated GIF, and writing them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pose_tool/motion_framing.h"

// An indexed picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, uint8_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void paste(const Picture& p, int at_x, int at_y);
};

// One frame drawn with the camera frame_camera set: the crop enlarged, and
// under it "NN label" and the result (with ENGLISH.FNT's 4096 bytes; none
// without a font).
Picture render_frame(const SceneFrame& f, size_t number, const PageBox& crop, int scale, const uint8_t* font);

// All the pictures, four to a row.
Picture sheet_of(const std::vector<Picture>& frames);

// An animated GIF that loops forever, each frame `pace_ms`, the last held twice as long.
bool encode_gif(const std::vector<Picture>& frames, const uint8_t* rgb8, int pace_ms, std::vector<uint8_t>& out);

// A PNG written whole; reports a failure for `subcommand`.
bool write_picture(const char* subcommand, const std::string& path, const Picture& p, const uint8_t* rgb8);
