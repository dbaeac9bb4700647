/*
 * Builds a complete binary glTF file in memory from a mesh, its coloured faces and either a rig or
 * morph targets. Numeric data goes through Builder, which appends it to one binary buffer and
 * returns the index by which the JSON refers to it. glb_bytes first writes the vertex attributes
 * and morph offsets, then one primitive and material per colour, then the nodes, skin and
 * animations. Indices follow from the order of insertion, so moving a block changes what later
 * references mean. The JSON is turned into text last, once the length of the buffer is final.
 */
#include "tools/pose_tool/gltf_write.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "poses/file_format.h"

using nlohmann::json;

namespace {

// The numbers glTF uses for what a buffer view feeds and for the type of an accessor's components.
constexpr int ARRAY_BUFFER = 34962, ELEMENT_ARRAY_BUFFER = 34963;
constexpr int FLOAT = 5126, UNSIGNED_SHORT = 5123, UNSIGNED_BYTE = 5121;

// The two members grow together: each view in `doc` describes a stretch of `bin`, so bytes are
// added to `bin` through view() until the final padding.
struct Builder {
    json doc;
    std::vector<uint8_t> bin;

    // Pads before it takes the offset, so every view starts on a multiple of 4: with 10 bytes in
    // `bin` the next view starts at 12. A target of 0 is left out of the JSON, as for animation
    // data and matrices.
    int view(const std::vector<uint8_t>& bytes, int target) {
        while (bin.size() % 4) bin.push_back(0);
        json v{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}};
        if (target) v["target"] = target;
        bin.insert(bin.end(), bytes.begin(), bytes.end());
        doc["bufferViews"].push_back(v);
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }

    // `count` is in elements, not bytes or components: 330 positions count 330. `extra` is merged
    // in last and would replace a key of the same name.
    int accessor(const std::vector<uint8_t>& bytes, int target, int component, size_t count, const char* type,
                 json extra = json::object()) {
        json a{{"bufferView", view(bytes, target)}, {"componentType", component}, {"count", count}, {"type", type}};
        a.update(extra);
        doc["accessors"].push_back(a);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    // Floats, `width` to an element; VEC3 and SCALAR carry their bounds.
    int floats(const std::vector<float>& values, int width, const char* type, int target = 0, bool bounds = false) {
        std::vector<uint8_t> bytes(4 * values.size());
        for (size_t i = 0; i < values.size(); ++i) put_le_float(&bytes[4 * i], values[i]);
        json extra = json::object();
        if (bounds) {
            // Bounds are kept per component, i % width choosing x, y or z. They start from the
            // first element, so `values` must not be empty here. glTF requires them for positions
            // and for key times.
            std::vector<float> lo(values.begin(), values.begin() + width), hi = lo;
            for (size_t i = 0; i < values.size(); ++i)
                lo[i % width] = std::min(lo[i % width], values[i]), hi[i % width] = std::max(hi[i % width], values[i]);
            extra = {{"min", lo}, {"max", hi}};
        }
        return accessor(bytes, target, FLOAT, values.size() / width, type, extra);
    }
};

std::vector<float> flat(const std::vector<Point3>& points) {
    std::vector<float> out;
    for (const Point3& p : points) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<float> vec(const Vec3& v) { return {float(v[0]), float(v[1]), float(v[2])}; }
// Components are written in the order they are stored, and glTF reads a rotation as x, y, z, w.
std::vector<float> quat(const Quat& q) { return {float(q[0]), float(q[1]), float(q[2]), float(q[3])}; }

}  // namespace

// `rig` and `morphs` may each be null, and with both null the result is a still mesh. `palette`
// holds three 8-bit components per colour. The names must be valid UTF-8, because dump() throws on
// anything else.
std::vector<uint8_t> glb_bytes(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
                               const uint8_t* palette, const GlbRig* rig, const GlbMorphs* morphs) {
    Builder b;
    b.doc["asset"] = {{"version", "2.0"}, {"generator", "pose-tool"}};
    b.doc["bufferViews"] = json::array();
    b.doc["accessors"] = json::array();

    json attributes{{"POSITION", b.floats(flat(mesh.points), 3, "VEC3", ARRAY_BUFFER, true)}};
    if (rig) {
        // Every vertex wholly on its part's bone: joint = part, weight 1.
        std::vector<uint8_t> joints(4 * mesh.points.size(), 0);
        // glTF has room for four bones per vertex; the three unused slots stay at joint 0 with
        // weight 0.
        std::vector<float> weights(4 * mesh.points.size(), 0);
        for (size_t v = 0; v < mesh.points.size(); ++v) {
            joints[4 * v] = static_cast<uint8_t>(part_of_vertex(static_cast<int>(v)));
            weights[4 * v] = 1;
        }
        attributes["JOINTS_0"] = b.accessor(joints, ARRAY_BUFFER, UNSIGNED_BYTE, mesh.points.size(), "VEC4");
        attributes["WEIGHTS_0"] = b.floats(weights, 4, "VEC4", ARRAY_BUFFER);
    }
    json targets = json::array();
    if (morphs)
        for (const MeshPose& t : morphs->targets) {
            // A morph target holds offsets from the base mesh, not positions: a point at 0.5 in
            // the base and 0.75 in the target is stored as 0.25. Both meshes need the same
            // vertices in the same order.
            std::vector<float> offsets;
            for (size_t i = 0; i < t.points.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    offsets.push_back(static_cast<float>(double(t.points[i][k]) - double(mesh.points[i][k])));
            targets.push_back({{"POSITION", b.floats(offsets, 3, "VEC3", ARRAY_BUFFER, true)}});
        }

    // One primitive per colour, triangles as fans from each face's first
    // corner; all of them share the body's vertices.
    std::map<int, std::vector<uint8_t>> indices;
    // A face a b c d becomes a b c and a c d, which keeps its winding; one with fewer than three
    // corners adds nothing. The map groups the triangles by colour in ascending order.
    for (const BodyFace& f : faces)
        for (size_t k = 1; k + 1 < f.corners.size(); ++k)
            for (const int v : {f.corners[0], f.corners[k], f.corners[k + 1]}) {
                uint8_t le[2];
                put_le16(le, static_cast<uint16_t>(v));
                indices[f.color].insert(indices[f.color].end(), le, le + 2);
            }
    json primitives = json::array(), materials = json::array();
    for (const auto& [color, bytes] : indices) {
        // glTF takes the base colour as linear light, hence linear() on the palette's components.
        // The metallic factor is written out because its default is 1, not 0.
        const uint8_t* rgb = palette + 3 * full_light(color);
        materials.push_back({{"name", "colour_" + std::to_string(full_light(color))},
                             {"pbrMetallicRoughness",
                              {{"baseColorFactor", {linear(rgb[0]), linear(rgb[1]), linear(rgb[2]), 1.0}},
                               {"metallicFactor", 0},
                               {"roughnessFactor", 1}}}});
        // The primitives share the same attribute accessors and differ in indices and material. An
        // index takes two bytes, so half the byte count is the number of indices; the material is
        // the one just added.
        json p{{"attributes", attributes},
               {"indices", b.accessor(bytes, ELEMENT_ARRAY_BUFFER, UNSIGNED_SHORT, bytes.size() / 2, "SCALAR")},
               {"material", materials.size() - 1}};
        // glTF wants the same targets on each primitive of a mesh, so the whole list is repeated
        // for each colour.
        if (!targets.empty()) p["targets"] = targets;
        primitives.push_back(p);
    }
    json mesh_json{{"name", name}, {"primitives", primitives}};
    if (!targets.empty()) {
        std::vector<std::string> names;
        for (const MeshPose& t : morphs->targets) names.push_back(t.name);
        // With all weights at 0 the mesh shows the base pose until an animation plays. The names
        // go into extras because glTF itself has no field for them; importers commonly look for
        // targetNames there.
        mesh_json["weights"] = std::vector<float>(targets.size(), 0.0f);
        mesh_json["extras"] = {{"targetNames", names}};
    }
    b.doc["meshes"] = {mesh_json};
    b.doc["materials"] = materials;

    json nodes = json::array(), animations = json::array();
    json mesh_node{{"name", name}, {"mesh", 0}};
    json scene_nodes = json::array();
    if (rig) {
        // Nodes 0 to PART_COUNT - 1 are the bones, in part order; the mesh's
        // node follows them.
        std::vector<float> inverse_binds;
        for (int p = 0; p < PART_COUNT; ++p) {
            const Rigid& t = rig->shown[p];
            // Shift and rotation are relative to the parent bone, as glTF applies a node's
            // transform on top of its parent's.
            json bone{{"name", body_parts[p].name}, {"translation", vec(t.shift)}, {"rotation", quat(t.rotation)}};
            json children = json::array();
            for (int c = 0; c < PART_COUNT; ++c)
                if (part_parent[c] == p) children.push_back(c);
            // Left out for a bone without children, since glTF does not allow an empty list.
            if (!children.empty()) bone["children"] = children;
            nodes.push_back(bone);
            const Vec3& o = rig->origins[p];
            // Column by column, so the shift is in the last four numbers. In the bind pose a bone
            // is unturned at its origin, and the inverse is a plain shift back: with the origin at
            // y 1.5, a vertex at y 1.6 lies at 0.1 in the bone's space.
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(-o[0]), float(-o[1]), float(-o[2]), 1};
            inverse_binds.insert(inverse_binds.end(), m, m + 16);
        }
        // Finds the first part without a parent. part_parent must contain a negative entry, as
        // nothing else ends the search.
        int root = 0;
        while (part_parent[root] >= 0) ++root;
        std::vector<int> joints(PART_COUNT);
        // JOINTS_0 holds positions in this list, not node numbers. The two agree because the bones
        // are nodes 0 and up in part order.
        for (int p = 0; p < PART_COUNT; ++p) joints[p] = p;
        b.doc["skins"] = {{{"name", name},
                           {"joints", joints},
                           {"skeleton", root},
                           {"inverseBindMatrices", b.floats(inverse_binds, 16, "MAT4")}}};
        mesh_node["skin"] = 0;
        nodes.push_back(mesh_node);
        // PART_COUNT is the index of the mesh node just added after the bones; the root bone
        // brings in the others as its children.
        scene_nodes = {PART_COUNT, root};
        for (const GlbClip& clip : rig->clips) {
            // One time accessor serves all the channels of the clip, so each bone has a key at
            // each time.
            std::vector<float> times(clip.times.begin(), clip.times.end());
            const int input = b.floats(times, 1, "SCALAR", 0, true);
            json samplers = json::array(), channels = json::array();
            for (int p = 0; p < PART_COUNT; ++p) {
                // The clip stores all bones for each key, while glTF wants all keys for each bone,
                // so the data is regrouped here.
                std::vector<float> shifts, turns;
                for (const auto& key : clip.locals) {
                    const std::vector<float> s = vec(key[p].shift), q = quat(key[p].rotation);
                    shifts.insert(shifts.end(), s.begin(), s.end());
                    turns.insert(turns.end(), q.begin(), q.end());
                }
                // Consecutive keys on the same side, so that blending takes
                // the short way round.
                for (size_t k = 4; k < turns.size(); k += 4) {
                    // q and -q are the same rotation, and a negative dot product means the keys
                    // lie on opposite sides. After (0, 0, 0, 1) a key (0, 0, 0, -1) gives -1 and
                    // is negated. The previous key has already been settled, so the choice carries
                    // along the clip.
                    double d = 0;
                    for (int i = 0; i < 4; ++i) d += double(turns[k + i]) * turns[k - 4 + i];
                    if (d < 0)
                        for (int i = 0; i < 4; ++i) turns[k + i] = -turns[k + i];
                }
                const char* interpolation = clip.step ? "STEP" : "LINEAR";
                for (const auto& [path, values, width, type] :
                     {std::tuple{"translation", shifts, 3, "VEC3"}, std::tuple{"rotation", turns, 4, "VEC4"}}) {
                    samplers.push_back({{"input", input},
                                        {"output", b.floats(values, width, type)},
                                        {"interpolation", interpolation}});
                    // Sampler numbers count within this animation: part p uses 2p for its shift
                    // and 2p + 1 for its turn.
                    channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", p}, {"path", path}}}});
                }
            }
            animations.push_back({{"name", clip.name}, {"samplers", samplers}, {"channels", channels}});
        }
    } else {
        nodes.push_back(mesh_node);
        scene_nodes = {0};
    }
    if (morphs && !morphs->keys.empty()) {
        // One key per frame, the shown pose at weight 1 and every other at 0.
        std::vector<float> times, weights;
        // A key of -1 matches no target, so its weights are all 0 and the base shows. With two
        // targets, the keys -1 0 1 give the weights 0 0, 1 0 and 0 1.
        for (size_t k = 0; k < morphs->keys.size(); ++k) {
            times.push_back(static_cast<float>(double(k) / morphs->fps));
            for (int t = 0; t < static_cast<int>(morphs->targets.size()); ++t)
                weights.push_back(t == morphs->keys[k] ? 1.0f : 0.0f);
        }
        const int input = b.floats(times, 1, "SCALAR", 0, true);
        const int output = b.floats(weights, 1, "SCALAR");
        // Node 0 is the mesh when there is no rig; with one it would be a bone, so this block
        // relies on morphs coming without a rig.
        animations.push_back({{"name", morphs->animation},
                              {"samplers", {{{"input", input}, {"output", output}, {"interpolation", "STEP"}}}},
                              {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "weights"}}}}}}});
    }
    b.doc["nodes"] = nodes;
    b.doc["scene"] = 0;
    b.doc["scenes"] = {{{"name", name}, {"nodes", scene_nodes}}};
    if (!animations.empty()) b.doc["animations"] = animations;
    while (b.bin.size() % 4) b.bin.push_back(0);
    // Taken after the last padding, so it equals the length of the binary chunk. A buffer without
    // a uri means that chunk.
    b.doc["buffers"] = {{{"byteLength", b.bin.size()}}};

    std::string text = b.doc.dump();
    while (text.size() % 4) text += ' ';
    // GLB: 12-byte header, then the JSON chunk and the binary chunk.
    std::vector<uint8_t> out(12 + 8 + text.size() + 8 + b.bin.size());
    // The file is 28 bytes of headers plus both chunks: 1000 bytes of text and 5000 of data make
    // 6028. The lengths are 32-bit fields.
    uint8_t* p = out.data();
    put_le32(p, 0x46546C67), put_le32(p + 4, 2), put_le32(p + 8, static_cast<uint32_t>(out.size()));
    // A chunk's length counts its padding but not its own 8-byte header. The text is padded with
    // spaces, which JSON ignores.
    put_le32(p + 12, static_cast<uint32_t>(text.size())), put_le32(p + 16, 0x4E4F534A);
    std::memcpy(p + 20, text.data(), text.size());
    // Moves to the header of the binary chunk, past the 12 + 8 bytes of headers and the text.
    p += 20 + text.size();
    put_le32(p, static_cast<uint32_t>(b.bin.size())), put_le32(p + 4, 0x004E4942);
    std::memcpy(p + 8, b.bin.data(), b.bin.size());
    return out;
}
