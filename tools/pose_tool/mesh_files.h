// The posed body as Wavefront OBJ with its material library, and what every
// exported file shares: the axes, the units and the colours.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "body/sample_body.h"
#include "tools/pose_tool/picture.h"

// Model units to metres: the sample fighter stands about 110 units, 1.8 m, tall.
constexpr double UNITS_PER_METRE = 61.0;

using Point3 = std::array<float, 3>;

// A model position (z up, facing +x, left +y) in the exchange axes: y up, the
// front towards +z, the left towards +x, in metres.
Point3 exchange_axes(const BodyPoint& p);

struct MeshPose {
    std::string name;            // shown in the files
    std::vector<Point3> points;  // in exchange axes, one per body vertex
};

// The colour a face of base colour `color` shows at full light: the last
// entry of its ramp.
constexpr int full_light(int color) { return color + 15; }

std::string obj_text(const MeshPose& pose, const std::vector<BodyFace>& faces, const std::string& mtl_name,
                     const std::string& source);
// The palette's screen colour (sRGB) as the linear value renderers expect.
double linear(uint8_t srgb8);

std::string mtl_text(const std::vector<BodyFace>& faces, const uint8_t* palette_rgb8);
