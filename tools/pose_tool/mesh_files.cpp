/*
 * Turns a posed body into the text of an OBJ file and its material file. The points in MeshPose
 * are expected in exchange axes already, so exchange_axes must run before obj_text. The two texts
 * are tied together by material_name, and have to be made from the same faces for each material
 * used to be defined.
 */
#include "tools/pose_tool/mesh_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "poses/file_format.h"

// Moving the axes round in a cycle is a rotation, not a reflection, so faces wound outward stay
// so. A point 110 units up becomes y = 1.80.
Point3 exchange_axes(const BodyPoint& p) {
    auto metres = [](float units) { return static_cast<float>(static_cast<double>(units) / UNITS_PER_METRE); };
    return {metres(p.y), metres(p.z), metres(p.x)};
}

namespace {

std::string format(const char* fmt, double a, double b, double c) {
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

std::string material_name(int color) { return "colour_" + std::to_string(full_light(color)); }

}  // namespace

// The sRGB transfer curve undone: 0 stays 0, 255 becomes 1 and 128 about 0.216.
double linear(uint8_t srgb8) {
    const double c = srgb8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string obj_text(const MeshPose& pose, const std::vector<BodyFace>& faces, const std::string& mtl_name,
                     const std::string& source) {
    std::string out =
        "# " + source + "\n# y up, front towards +z, metres; faces in the order the body draws them, wound outward\n";
    out += "mtllib " + mtl_name + "\no " + (pose.name.empty() ? std::string("pose") : pose.name) + "\n";
    for (const Point3& p : pose.points) out += format("v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
    // No face has colour -1, so the first one names its material. Later ones do so on a change,
    // and a colour may recur because the faces are not sorted.
    int current = -1;
    for (const BodyFace& f : faces) {
        if (f.color != current) {
            current = f.color;
            out += "usemtl " + material_name(current) + "\n";
        }
        out += "f";
        // OBJ numbers vertices from 1, the body from 0.
        for (const int c : f.corners) out += " " + std::to_string(c + 1);
        out += "\n";
    }
    return out;
}

std::string mtl_text(const std::vector<BodyFace>& faces, const uint8_t* palette) {
    std::set<int> colors;
    for (const BodyFace& f : faces) colors.insert(f.color);
    std::string out = "# the palette colour each face shows at full light, in linear colour\n";
    for (const int c : colors) {
        // Three bytes per entry: base colour 16 reads entry 31, at byte 93.
        const uint8_t* rgb = palette + 3 * full_light(c);
        out += "newmtl " + material_name(c) + "\n";
        out += format("Kd %.6f %.6f %.6f\n", linear(rgb[0]), linear(rgb[1]), linear(rgb[2]));
        out += "Ka 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
    }
    return out;
}
