#include "tools/pose_tool/mesh_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "poses/file_format.h"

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

// Exactly the value of a float, so that a reader gets the same float back.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// glTF colours are linear; the palette is what the screen shows (sRGB).
double linear(uint8_t srgb8) {
    const double c = srgb8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string obj_text(const MeshPose& pose, const std::vector<BodyFace>& faces, const std::string& mtl_name,
                     const std::string& source) {
    std::string out = "# " + source + "\n# y up, front towards +z, metres; faces as the body draws them\n";
    out += "mtllib " + mtl_name + "\no " + (pose.name.empty() ? std::string("pose") : pose.name) + "\n";
    for (const Point3& p : pose.points) out += format("v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
    int current = -1;
    for (const BodyFace& f : faces) {
        if (f.color != current) {
            current = f.color;
            out += "usemtl " + material_name(current) + "\n";
        }
        out += "f";
        for (const int c : f.corners) out += " " + std::to_string(c + 1);
        out += "\n";
    }
    return out;
}

std::string mtl_text(const std::vector<BodyFace>& faces, const uint8_t* palette) {
    std::set<int> colors;
    for (const BodyFace& f : faces) colors.insert(f.color);
    std::string out = "# the palette colour each face shows at full light\n";
    for (const int c : colors) {
        const uint8_t* rgb = palette + 3 * full_light(c);
        out += "newmtl " + material_name(c) + "\n";
        out += format("Kd %.6f %.6f %.6f\n", rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
        out += "Ka 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
    }
    return out;
}

namespace {

constexpr int ARRAY_BUFFER = 34962, ELEMENT_ARRAY_BUFFER = 34963;
constexpr int FLOAT = 5126, UNSIGNED_SHORT = 5123;

struct Builder {
    std::vector<uint8_t> bin;
    std::vector<std::string> views, accessors;

    // Appends a view on 4-byte bounds; returns its index.
    int view(const void* data, size_t size, int target) {
        while (bin.size() % 4) bin.push_back(0);
        std::string v =
            "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) + ",\"byteLength\":" + std::to_string(size);
        if (target) v += ",\"target\":" + std::to_string(target);
        views.push_back(v + "}");
        const auto* bytes = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), bytes, bytes + size);
        return static_cast<int>(views.size()) - 1;
    }

    int accessor(int view_index, size_t offset, int component, size_t count, const char* type,
                 const std::string& bounds = "") {
        accessors.push_back("{\"bufferView\":" + std::to_string(view_index) + ",\"byteOffset\":" +
                            std::to_string(offset) + ",\"componentType\":" + std::to_string(component) +
                            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + bounds + "}");
        return static_cast<int>(accessors.size()) - 1;
    }

    int points(const std::vector<Point3>& points, int view_index, size_t offset) {
        Point3 lo = points[0], hi = points[0];
        for (const Point3& p : points)
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        const std::string bounds = ",\"min\":[" + number(lo[0]) + "," + number(lo[1]) + "," + number(lo[2]) +
                                   "],\"max\":[" + number(hi[0]) + "," + number(hi[1]) + "," + number(hi[2]) + "]";
        return accessor(view_index, offset, FLOAT, points.size(), "VEC3", bounds);
    }
};

std::vector<uint8_t> floats(const std::vector<Point3>& points) {
    std::vector<uint8_t> out(points.size() * 12);
    for (size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 3; ++k) put_le_float(&out[12 * i + 4 * k], points[i][k]);
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

}  // namespace

std::vector<uint8_t> glb_bytes(const std::vector<MeshPose>& poses, const std::vector<BodyFace>& faces,
                               const uint8_t* palette, const std::vector<int>& keys, double fps,
                               const std::string& animation_name) {
    Builder b;
    const std::vector<uint8_t> base = floats(poses[0].points);
    const int base_view = b.view(base.data(), base.size(), ARRAY_BUFFER);
    const int position = b.points(poses[0].points, base_view, 0);

    // Triangles as fans from each face's first corner, face after face; one
    // primitive per run of faces of one colour keeps that order in the file.
    struct Run {
        int color;
        size_t first, count;  // in indices
    };
    std::vector<uint8_t> indices;
    std::vector<Run> runs;
    for (const BodyFace& f : faces) {
        if (runs.empty() || runs.back().color != f.color) runs.push_back({f.color, indices.size() / 2, 0});
        for (size_t k = 1; k + 1 < f.corners.size(); ++k)
            for (const int v : {f.corners[0], f.corners[k], f.corners[k + 1]}) {
                uint8_t le[2];
                put_le16(le, static_cast<uint16_t>(v));
                indices.insert(indices.end(), le, le + 2);
                ++runs.back().count;
            }
    }
    const int index_view = b.view(indices.data(), indices.size(), ELEMENT_ARRAY_BUFFER);

    // Morph targets: each pose as its offsets from the base pose.
    const bool animated = !keys.empty();
    std::vector<int> targets;
    if (animated)
        for (const MeshPose& pose : poses) {
            std::vector<Point3> offsets(pose.points.size());
            for (size_t i = 0; i < offsets.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    offsets[i][k] = static_cast<float>(double(pose.points[i][k]) - double(poses[0].points[i][k]));
            const std::vector<uint8_t> bytes = floats(offsets);
            targets.push_back(b.points(offsets, b.view(bytes.data(), bytes.size(), ARRAY_BUFFER), 0));
        }
    std::string target_list;
    for (size_t t = 0; t < targets.size(); ++t)
        target_list += std::string(t ? "," : "") + "{\"POSITION\":" + std::to_string(targets[t]) + "}";

    std::map<int, int> material_of;
    std::vector<std::string> materials, primitives;
    for (const Run& r : runs) {
        if (!material_of.count(r.color)) {
            material_of[r.color] = static_cast<int>(materials.size());
            const uint8_t* rgb = palette + 3 * full_light(r.color);
            materials.push_back("{\"name\":\"" + material_name(r.color) +
                                "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + number(linear(rgb[0])) + "," +
                                number(linear(rgb[1])) + "," + number(linear(rgb[2])) +
                                ",1],\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":true}");
        }
        const int acc = b.accessor(index_view, 2 * r.first, UNSIGNED_SHORT, r.count, "SCALAR");
        std::string p = "{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                        "},\"indices\":" + std::to_string(acc) +
                        ",\"material\":" + std::to_string(material_of[r.color]);
        if (animated) p += ",\"targets\":[" + target_list + "]";
        primitives.push_back(p + "}");
    }

    std::string mesh = "{\"name\":" + json_string(poses[0].name) + ",\"primitives\":[" + joined(primitives) + "]";
    std::string animation;
    if (animated) {
        std::vector<std::string> zeros(poses.size(), "0"), names;
        for (const MeshPose& pose : poses) names.push_back(json_string(pose.name));
        mesh += ",\"weights\":[" + joined(zeros) + "],\"extras\":{\"targetNames\":[" + joined(names) + "]}";
        // One key per frame, the shown pose at weight 1 and every other at 0.
        std::vector<uint8_t> times(4 * keys.size()), weights(4 * keys.size() * poses.size(), 0);
        for (size_t k = 0; k < keys.size(); ++k) {
            put_le_float(&times[4 * k], static_cast<float>(double(k) / fps));
            put_le_float(&weights[4 * (k * poses.size() + size_t(keys[k]))], 1.0f);
        }
        const float last = static_cast<float>(double(keys.size() - 1) / fps);
        const int input = b.accessor(b.view(times.data(), times.size(), 0), 0, FLOAT, keys.size(), "SCALAR",
                                     ",\"min\":[0],\"max\":[" + number(last) + "]");
        const int output =
            b.accessor(b.view(weights.data(), weights.size(), 0), 0, FLOAT, keys.size() * poses.size(), "SCALAR");
        animation = ",\"animations\":[{\"name\":" + json_string(animation_name) +
                    ",\"samplers\":[{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(output) +
                    ",\"interpolation\":\"STEP\"}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":"
                    "\"weights\"}}]}]";
    }
    mesh += "}";
    while (b.bin.size() % 4) b.bin.push_back(0);

    std::string json =
        "{\"asset\":{\"version\":\"2.0\",\"generator\":\"pose-tool\"},\"scene\":0,"
        "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":" +
        json_string(poses[0].name) + ",\"mesh\":0}],\"meshes\":[" + mesh + "],\"materials\":[" + joined(materials) +
        "],\"accessors\":[" + joined(b.accessors) + "],\"bufferViews\":[" + joined(b.views) +
        "],\"buffers\":[{\"byteLength\":" + std::to_string(b.bin.size()) + "}]" + animation + "}";
    while (json.size() % 4) json += ' ';

    // GLB: 12-byte header, then the JSON chunk and the binary chunk.
    std::vector<uint8_t> out(12 + 8 + json.size() + 8 + b.bin.size());
    uint8_t* p = out.data();
    put_le32(p, 0x46546C67), put_le32(p + 4, 2), put_le32(p + 8, static_cast<uint32_t>(out.size()));
    put_le32(p + 12, static_cast<uint32_t>(json.size())), put_le32(p + 16, 0x4E4F534A);
    std::memcpy(p + 20, json.data(), json.size());
    p += 20 + json.size();
    put_le32(p, static_cast<uint32_t>(b.bin.size())), put_le32(p + 4, 0x004E4942);
    std::memcpy(p + 8, b.bin.data(), b.bin.size());
    return out;
}
