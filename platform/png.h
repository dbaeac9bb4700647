// Minimal PNG writer and reader for 8-bit indexed images (colour type 3) and
// 8-bit RGB images (colour type 2); RGBA (colour type 6) is written only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// palette_rgb8: 256 entries of 8-bit red, green, blue.
// The whole file in memory; false for a size the writer does not take.
bool encode_png_indexed(int width, int height, const uint8_t* pixels, const uint8_t* palette_rgb8,
                        std::vector<uint8_t>& out);
// rgb: width * height pixels of three bytes.
bool encode_png_rgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out);
// rgba: width * height pixels of four bytes, alpha last (an icon's corners).
bool encode_png_rgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out);
// Written through write_output: whole or not at all, never over a data file.
bool write_png_indexed(const std::string& path, int width, int height, const uint8_t* pixels,
                       const uint8_t* palette_rgb8);

// Expands a 6-bit VGA palette to 8 bits per component: (v << 2) | (v >> 4).
void expand_palette(const uint8_t* palette6, uint8_t* palette_rgb8);

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // width * height indices
    std::vector<uint8_t> palette;  // 768 bytes, 8-bit components
};
// Reads an 8-bit indexed PNG as written above; false when it is not one.
bool read_png_indexed(const std::string& path, IndexedImage& out);

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
};
// Reads an 8-bit RGB PNG as written above; false when it is not one.
bool read_png_rgb(const std::string& path, RgbImage& out);
