// The posed body as files for other 3D tools: Wavefront OBJ with its material
// library, and glTF 2.0 binary, either one pose or a sequence of poses as morph
// targets with keyed weights.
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
std::string mtl_text(const std::vector<BodyFace>& faces, const uint8_t* palette_rgb8);

// One pose when `poses` has one entry and `keys` is empty; otherwise poses[0]
// is the base and every pose a morph target, and `keys` lists, one per frame
// at `fps`, the pose shown (an index into poses).
std::vector<uint8_t> glb_bytes(const std::vector<MeshPose>& poses, const std::vector<BodyFace>& faces,
                               const uint8_t* palette_rgb8, const std::vector<int>& keys, double fps,
                               const std::string& animation_name);
