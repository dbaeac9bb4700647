/*
 * Builds a binary glTF file in memory from a body mesh, with either a skinned rig and its clips or
 * morph targets and their weight animation. The constructor turns mesh, materials, nodes and skin
 * into pieces of JSON, while the numbers they refer to are gathered as bytes, one block per kind
 * of data. add_clip adds an animation of the rig in the same way. bytes() comes last: it lays the
 * blocks out, joins the JSON around them and empties the writer as it goes, so it can be called
 * once. glb_bytes does all this in one call.
 */
#include "tools/pose_tool/gltf_write.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "body/joints.h"
#include "poses/file_format.h"
#include "tools/pose_tool/humanoid.h"

// add_clip reads JOINT_COUNT values from each key's counters, so a change to the joint table stops
// the build here until the counters are looked at again.
static_assert(JOINT_COUNT == 39, "a clip's counters are one per joint");

namespace {

// The codes glTF takes over from OpenGL for buffer targets and component types; they go into the
// JSON as they are.
constexpr int ARRAY_BUFFER = 34962, ELEMENT_ARRAY_BUFFER = 34963;
constexpr int FLOAT = 5126, UNSIGNED_SHORT = 5123, UNSIGNED_BYTE = 5121;

// The kinds of data, each in a buffer view of its own. The vertex positions
// and the morph targets' offsets share theirs, so it has a stride.
enum Kind { POSITIONS, JOINT_NUMBERS, WEIGHTS, INDICES, BINDS, TIMES, TRANSLATIONS, ROTATIONS, MORPH_WEIGHTS, KINDS };
// A zero means that bytes() leaves the property out of the view's JSON.
struct KindLayout {
    int target, stride;
};
// One row per Kind, in the order of the enum. A kind added without its row would still compile and
// shift or zero the layouts. Positions are three floats of 4 bytes, hence 12.
constexpr std::array<KindLayout, KINDS> layouts{{{ARRAY_BUFFER, 12},
                                                 {ARRAY_BUFFER, 0},
                                                 {ARRAY_BUFFER, 0},
                                                 {ELEMENT_ARRAY_BUFFER, 0},
                                                 {0, 0},
                                                 {0, 0},
                                                 {0, 0},
                                                 {0, 0},
                                                 {0, 0}}};

std::string text(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\', out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Nine significant digits bring any float back exactly when read. The value must be finite, as
// JSON has no way to write infinity or NaN.
std::string number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.9g", v);
    return s;
}

// Floats as the file holds them, in a JSON list.
std::string list(const float* v, size_t n) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + number(v[i]);
    return out + "]";
}

std::array<float, 3> vec(const Vec3& v) { return {float(v[0]), float(v[1]), float(v[2])}; }
// Components are copied in order, and glTF reads a rotation as x, y, z, w, so a Quat has to hold
// its scalar part last.
std::array<float, 4> quat(const Quat& q) { return {float(q[0]), float(q[1]), float(q[2]), float(q[3])}; }

// The column-major 4 x 4 matrix of a rigid motion.
std::array<float, 16> matrix(const Rigid& m) {
    // The turned unit axes are the first three columns of the matrix and the shift is the fourth,
    // so they can be written one after the other.
    const Vec3 x = rotate(m.rotation, {1, 0, 0}), y = rotate(m.rotation, {0, 1, 0}), z = rotate(m.rotation, {0, 0, 1});
    return {float(x[0]), float(x[1]), float(x[2]), 0, float(y[0]),       float(y[1]),       float(y[2]),       0,
            float(z[0]), float(z[1]), float(z[2]), 0, float(m.shift[0]), float(m.shift[1]), float(m.shift[2]), 1};
}

// The root has a negative part, so it must be dealt with before part is used as an index into the
// name tables.
std::string joint_name(const RigJoint& j, bool humanoid) {
    if (j.part < 0) return humanoid ? HUMANOID_ROOT_NAME : "root";
    if (j.end) return humanoid ? humanoid_end_names[j.part] : std::string(body_parts[j.part].name) + "_end";
    return humanoid ? humanoid_part_names[j.part] : body_parts[j.part].name;
}

}  // namespace

// What the writer has gathered so far. The strings hold the elements of JSON lists with their
// commas but without the outer brackets, which bytes() adds; data holds the binary side, a block
// for each kind.
struct GlbWriter::Parts {
    std::string accessors, animations, nodes, meshes, materials, skins, scenes;
    int accessor_count = 0;
    std::array<std::vector<uint8_t>, KINDS> data;
    std::array<int, KINDS> view{};  // a kind's view, numbered as first used; -1 before
    std::vector<Kind> view_order;
    // Not owned: add_clip reads through it, so the caller's rig has to live as long as clips are
    // added.
    const GlbRig* rig = nullptr;
    // The key times written last and their accessor, so that the next clip with equal times can
    // point at the same data.
    std::vector<float> last_times;
    int last_times_accessor = -1;

    // An accessor of `count` elements of `type` whose bytes are put into the
    // kind's view; `extra` is more of its JSON (",\"min\":...").
    int accessor(Kind kind, const void* bytes, size_t size, int component, size_t count, const char* type,
                 const std::string& extra = "") {
        // Views are numbered when a kind is first used, so a kind without data leaves no empty
        // view. bytes() must write them in view_order for these numbers to hold.
        if (view[kind] < 0) view[kind] = static_cast<int>(view_order.size()), view_order.push_back(kind);
        std::vector<uint8_t>& d = data[kind];
        while (d.size() % 4) d.push_back(0);
        // Taken after the padding, as glTF wants accessors aligned to their component size. The 6
        // bytes of a single triangle's indices are followed by 2 zeros, and the next accessor
        // starts at 8. The offset counts from the start of the view, not of the buffer.
        const size_t at = d.size();
        d.insert(d.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        accessors += std::string(accessor_count ? "," : "") + "{\"bufferView\":" + std::to_string(view[kind]) +
                     ",\"byteOffset\":" + std::to_string(at) + ",\"componentType\":" + std::to_string(component) +
                     ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}";
        return accessor_count++;
    }

    // Floats, `width` to an element; with bounds, the per-component least and most.
    int floats(Kind kind, const std::vector<float>& values, int width, const char* type, bool bounds = false) {
        // The number of values must be a multiple of width, and with bounds there must be at least
        // one element, since the first one seeds the least and the most.
        std::vector<uint8_t> bytes(4 * values.size());
        for (size_t i = 0; i < values.size(); ++i) put_le_float(&bytes[4 * i], values[i]);
        std::string extra;
        // glTF requires bounds for positions and key times. They are taken from the floats as
        // stored, not from the doubles they came from, so they agree with the data. With width 3,
        // value 4 is component 1 of the second element.
        if (bounds) {
            std::vector<float> lo(values.begin(), values.begin() + width), hi = lo;
            for (size_t i = 0; i < values.size(); ++i)
                lo[i % width] = std::min(lo[i % width], values[i]), hi[i % width] = std::max(hi[i % width], values[i]);
            extra = ",\"min\":" + list(lo.data(), lo.size()) + ",\"max\":" + list(hi.data(), hi.size());
        }
        return accessor(kind, bytes.data(), bytes.size(), FLOAT, values.size() / width, type, extra);
    }

    void animation(const std::string& json) { animations += (animations.empty() ? "" : ",") + json; }
};

// The accessors are made as the JSON that names them is built, so each index is known when it is
// written. A rig needs a shown transform for each joint of its skeleton, and a morph target must
// have the mesh's vertices in the same order.
GlbWriter::GlbWriter(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
                     const uint8_t* palette, const GlbRig* rig, const GlbMorphs* morphs)
    : parts_(std::make_unique<Parts>()) {
    Parts& b = *parts_;
    // Must precede the first accessor: the array starts as zeros, and 0 would pass for a view
    // already given out.
    b.view.fill(-1);
    b.rig = rig;

    std::vector<float> positions;
    for (const Point3& p : mesh.points) positions.insert(positions.end(), p.begin(), p.end());
    std::string attributes = "\"POSITION\":" + std::to_string(b.floats(POSITIONS, positions, 3, "VEC3", true));
    if (rig) {
        // Every vertex wholly on its part's joint: joint = part, weight 1.
        std::vector<uint8_t> joints(4 * mesh.points.size(), 0);
        std::vector<float> weights(4 * mesh.points.size(), 0);
        // glTF keeps four joints and weights per vertex; the other three slots stay at joint 0
        // with weight 0. The joint is stored in one byte, so part numbers must stay below 256.
        for (size_t v = 0; v < mesh.points.size(); ++v) {
            joints[4 * v] = static_cast<uint8_t>(part_of_vertex(static_cast<int>(v)));
            weights[4 * v] = 1;
        }
        attributes += ",\"JOINTS_0\":" + std::to_string(b.accessor(JOINT_NUMBERS, joints.data(), joints.size(),
                                                                   UNSIGNED_BYTE, mesh.points.size(), "VEC4"));
        attributes += ",\"WEIGHTS_0\":" + std::to_string(b.floats(WEIGHTS, weights, 4, "VEC4"));
    }
    std::string targets;
    if (morphs)
        for (const MeshPose& t : morphs->targets) {
            // glTF adds a target to the base mesh, so what is stored is the difference from it,
            // taken in double and rounded to float once.
            std::vector<float> offsets;
            for (size_t i = 0; i < t.points.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    offsets.push_back(static_cast<float>(double(t.points[i][k]) - double(mesh.points[i][k])));
            targets += std::string(targets.empty() ? "" : ",") +
                       "{\"POSITION\":" + std::to_string(b.floats(POSITIONS, offsets, 3, "VEC3", true)) + "}";
        }

    // One primitive per colour, triangles as fans from each face's first
    // corner; all of them share the body's vertices.
    std::map<int, std::vector<uint8_t>> indices;
    // A face with corners a b c d gives the triangles a b c and a c d, which keep its winding; one
    // with fewer than three corners gives none. Indices are 16 bits, so vertex numbers must stay
    // below 65536.
    for (const BodyFace& f : faces)
        for (size_t k = 1; k + 1 < f.corners.size(); ++k)
            for (const int v : {f.corners[0], f.corners[k], f.corners[k + 1]}) {
                uint8_t le[2];
                put_le16(le, static_cast<uint16_t>(v));
                indices[f.color].insert(indices[f.color].end(), le, le + 2);
            }
    std::string primitives;
    int material = 0;
    // The map runs through the colours in ascending order, so the same body gives the same
    // materials in the same order each time. The material count also serves as the primitive's
    // material index.
    for (const auto& [color, bytes] : indices) {
        const uint8_t* rgb = palette + 3 * full_light(color);
        // Base colour factors are linear in glTF, while the palette's bytes are not, hence
        // linear(). The fourth value is full opacity.
        const float colour[4] = {float(linear(rgb[0])), float(linear(rgb[1])), float(linear(rgb[2])), 1};
        b.materials += std::string(material ? "," : "") + "{\"name\":\"colour_" + std::to_string(full_light(color)) +
                       "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":" + list(colour, 4) +
                       ",\"metallicFactor\":0,\"roughnessFactor\":1}}";
        const int index = b.accessor(INDICES, bytes.data(), bytes.size(), UNSIGNED_SHORT, bytes.size() / 2, "SCALAR");
        // All primitives name the same attributes and the same targets. glTF demands equal target
        // lists within a mesh, because the weights belong to the mesh as a whole.
        primitives += std::string(material ? "," : "") + "{\"attributes\":{" + attributes +
                      "},\"indices\":" + std::to_string(index) + ",\"material\":" + std::to_string(material) +
                      (targets.empty() ? "" : ",\"targets\":[" + targets + "]") + "}";
        ++material;
    }
    b.meshes = "{\"name\":" + text(name) + ",\"primitives\":[" + primitives + "]";
    if (!targets.empty()) {
        // Default weights of 0, one per target, show the plain mesh while no animation plays. glTF
        // has no field for a target's name, so the names go into the extras, where many viewers
        // look for them.
        b.meshes += ",\"weights\":[";
        std::string names;
        for (size_t t = 0; t < morphs->targets.size(); ++t) {
            b.meshes += t ? ",0" : "0";
            names += (t ? "," : "") + text(morphs->targets[t].name);
        }
        b.meshes += "],\"extras\":{\"targetNames\":[" + names + "]}";
    }
    b.meshes += "}";

    const std::string mesh_node = "{\"name\":" + text(name) + ",\"mesh\":0" + (rig ? ",\"skin\":0}" : "}");
    // Without a rig the mesh is node 0, which is the node the morph animation below aims at. With
    // a rig node 0 is a joint, so morph keys and a rig don't go together.
    if (!rig) {
        b.nodes = mesh_node;
        b.scenes = "{\"name\":" + text(name) + ",\"nodes\":[0]}";
    } else {
        // Nodes 0 to n - 1 are the joints in the skeleton's order (the parts
        // first, so that a vertex's joint is its part); the mesh's node
        // follows them. Our names, the hinges and the lengths are in each
        // joint's extras.
        const Skeleton& s = rig->skeleton;
        const int n = static_cast<int>(s.size());
        std::vector<float> inverse_binds;
        for (int j = 0; j < n; ++j) {
            // The node's own transform, against its parent, is the shown pose and not the bind
            // pose; that one enters through the inverse bind matrices.
            const Rigid& t = rig->shown[j];
            const std::array<float, 3> shift = vec(t.shift);
            const std::array<float, 4> turn = quat(t.rotation);
            std::string node = "{\"name\":" + text(joint_name(s[j], rig->humanoid_names)) +
                               ",\"translation\":" + list(shift.data(), 3) + ",\"rotation\":" + list(turn.data(), 4);
            std::string children;
            // glTF links from parent to child while the skeleton links from child to parent, so
            // each joint looks through the whole skeleton for its children.
            for (int c = 0; c < n; ++c)
                if (s[c].parent == j) children += (children.empty() ? "" : ",") + std::to_string(c);
            if (!children.empty()) node += ",\"children\":[" + children + "]";
            std::string hinges;
            for (const auto& [joint, axis] : s[j].hinges) {
                const std::array<float, 3> a = vec(axis);
                hinges += std::string(hinges.empty() ? "" : ",") + "{\"joint\":" + text(joint_list[joint].name) +
                          ",\"axis\":" + list(a.data(), 3) + "}";
            }
            // The extras carry our own name even when the node itself has a humanoid one, so a
            // joint can still be recognised.
            node += ",\"extras\":{\"name\":" + text(joint_name(s[j], false)) + ",\"length\":" + number(s[j].length) +
                    ",\"hinges\":[" + hinges + "]}}";
            b.nodes += (j ? "," : "") + node;
            // Skinning takes a vertex from the mesh into the joint's own space with this matrix,
            // then out again with the joint's present transform. In the bind pose the two cancel
            // and the mesh keeps its shape.
            const std::array<float, 16> m = matrix(inverse(s[j].bind));
            inverse_binds.insert(inverse_binds.end(), m.begin(), m.end());
        }
        b.nodes += "," + mesh_node;
        std::string joints;
        // The list is simply 0 to n - 1, so the numbers in JOINTS_0, which index this list, are
        // node numbers too.
        for (int j = 0; j < n; ++j) joints += (j ? "," : "") + std::to_string(j);
        b.skins = "{\"name\":" + text(name) + ",\"joints\":[" + joints +
                  "],\"skeleton\":" + std::to_string(ROOT_JOINT) +
                  ",\"inverseBindMatrices\":" + std::to_string(b.floats(BINDS, inverse_binds, 16, "MAT4")) + "}";
        // The scene names the mesh's node, n, and the root joint; the other joints are reached
        // through the children lists.
        b.scenes =
            "{\"name\":" + text(name) + ",\"nodes\":[" + std::to_string(n) + "," + std::to_string(ROOT_JOINT) + "]}";
        for (const GlbClip& clip : rig->clips) add_clip(clip);
    }
    if (morphs && !morphs->keys.empty()) {
        // One key per frame, the shown pose at weight 1 and every other at 0.
        std::vector<float> times, weights;
        // Weights go key by key, one for each target. With two targets, key 1 writes 0 1, and key
        // -1 matches no target and writes 0 0, which is the mesh itself.
        for (size_t k = 0; k < morphs->keys.size(); ++k) {
            // Computed from the key's number and not summed up, so rounding errors don't build up
            // over a long motion.
            times.push_back(static_cast<float>(double(k) / morphs->fps));
            for (int t = 0; t < static_cast<int>(morphs->targets.size()); ++t)
                weights.push_back(t == morphs->keys[k] ? 1.0f : 0.0f);
        }
        const int input = b.floats(TIMES, times, 1, "SCALAR", true);
        const int output = b.floats(MORPH_WEIGHTS, weights, 1, "SCALAR");
        // STEP holds each key until the next; blending the weights would show mixtures of two
        // poses that the motion does not have.
        b.animation("{\"name\":" + text(morphs->animation) + ",\"samplers\":[{\"input\":" + std::to_string(input) +
                    ",\"output\":" + std::to_string(output) +
                    ",\"interpolation\":\"STEP\"}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":"
                    "\"weights\"}}],\"extras\":{\"fps\":" +
                    number(morphs->fps) + "}}");
    }
}

// Defined here, where Parts is complete: the unique_ptr could not delete it from the header, which
// merely declares it.
GlbWriter::~GlbWriter() = default;

void GlbWriter::add_clip(const GlbClip& clip) {
    Parts& b = *parts_;
    const GlbRig& rig = *b.rig;
    // A single key is held for a frame, so that the clip lasts.
    std::vector<float> times(clip.times.begin(), clip.times.end());
    // A copy, because a clip of one key gets a second, equal one below.
    std::vector<std::vector<Rigid>> keys = clip.locals;
    if (times.size() == 1) {
        times.push_back(static_cast<float>(clip.times[0] + 1 / rig.fps));
        keys.push_back(keys[0]);
    }
    // The times are compared as floats, as the file holds them. Just the last list is remembered,
    // so clips share an accessor when they follow one another with equal times.
    if (times != b.last_times) b.last_times = times, b.last_times_accessor = b.floats(TIMES, times, 1, "SCALAR", true);
    const std::string input = std::to_string(b.last_times_accessor);
    const char* interpolation = clip.step ? "STEP" : "LINEAR";
    std::string samplers, channels;
    int sampler = 0;
    // Adds a sampler and the channel that uses it together, so both have the same number. values
    // holds width floats for each key, in key order.
    const auto channel = [&](int node, const char* path, Kind kind, const std::vector<float>& values, int width,
                             const char* type) {
        const int output = b.floats(kind, values, width, type);
        samplers += std::string(sampler ? "," : "") + "{\"input\":" + input + ",\"output\":" + std::to_string(output) +
                    ",\"interpolation\":\"" + interpolation + "\"}";
        channels += std::string(sampler ? "," : "") + "{\"sampler\":" + std::to_string(sampler) +
                    ",\"target\":{\"node\":" + std::to_string(node) + ",\"path\":\"" + path + "\"}}";
        ++sampler;
    };
    // j is the joint's place in the skeleton and also its node number, as the constructor writes
    // the joints first.
    for (int j = 0; j < static_cast<int>(rig.skeleton.size()); ++j) {
        const RigJoint& joint = rig.skeleton[j];
        // The ends never move against their parts, nor does the root turn;
        // without translations only the root travels.
        if (joint.end) continue;
        const bool root = joint.part < 0;
        if (root || !rig.rotations_only) {
            std::vector<float> shifts;
            for (const auto& key : keys) {
                const std::array<float, 3> s = vec(key[j].shift);
                shifts.insert(shifts.end(), s.begin(), s.end());
            }
            channel(j, "translation", TRANSLATIONS, shifts, 3, "VEC3");
        }
        if (root) continue;
        std::vector<float> turns;
        for (const auto& key : keys) {
            const std::array<float, 4> q = quat(key[j].rotation);
            turns.insert(turns.end(), q.begin(), q.end());
        }
        // Consecutive keys on the same side, so that blending takes the short
        // way round.
        for (size_t k = 4; k < turns.size(); k += 4) {
            double d = 0;
            for (int i = 0; i < 4; ++i) d += double(turns[k + i]) * turns[k - 4 + i];
            if (d < 0)
                for (int i = 0; i < 4; ++i) turns[k + i] = -turns[k + i];
        }
        channel(j, "rotation", ROTATIONS, turns, 4, "VEC4");
    }
    // The counters by joint, a value per key of the clip.
    std::string counters;
    // Starts with a comma because the text is appended after the fps in the extras. The values
    // follow clip.counters, so the second key added to a clip of one key has no counters of its
    // own.
    if (!clip.counters.empty())
        for (int joint = 0; joint < JOINT_COUNT; ++joint) {
            counters += std::string(joint ? "," : ",\"counters\":{") + text(joint_list[joint].name) + ":[";
            for (size_t k = 0; k < clip.counters.size(); ++k)
                counters += (k ? "," : "") + std::to_string(clip.counters[k][joint]);
            counters += "]";
        }
    // Closes the brace opened for joint 0; with no counters nothing was opened.
    if (!counters.empty()) counters += "}";
    // Record numbers are written just when there is one for each key's counters, so that both
    // lists can be read by the same key index.
    if (!counters.empty() && clip.records.size() == clip.counters.size()) {
        counters += ",\"records\":[";
        for (size_t k = 0; k < clip.records.size(); ++k) counters += (k ? "," : "") + std::to_string(clip.records[k]);
        counters += "]";
    }
    b.animation("{\"name\":" + text(clip.name) + ",\"samplers\":[" + samplers + "],\"channels\":[" + channels +
                "],\"extras\":{\"fps\":" + number(rig.fps) + counters + "}}");
}

// Assembles the file: header, JSON chunk, binary chunk. Each piece is released once it has been
// copied, which keeps the peak memory down, but a second call would find the accessors and the
// data gone.
std::vector<uint8_t> GlbWriter::bytes() {
    Parts& b = *parts_;
    // The views one after the other, each on a 4-byte boundary.
    std::string views;
    size_t bin = 0;
    for (size_t v = 0; v < b.view_order.size(); ++v) {
        const Kind k = b.view_order[v];
        const KindLayout& layout = layouts[k];
        // byteLength is the data without padding while the next offset includes it: a block of 6
        // bytes is listed with length 6, and the next view starts at 8.
        views += std::string(v ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin) +
                 ",\"byteLength\":" + std::to_string(b.data[k].size()) +
                 (layout.stride ? ",\"byteStride\":" + std::to_string(layout.stride) : "") +
                 (layout.target ? ",\"target\":" + std::to_string(layout.target) : "") + "}";
        bin += (b.data[k].size() + 3) / 4 * 4;
    }
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"pose-tool\"},\"scene\":0,\"scenes\":[" +
                       b.scenes + "],\"nodes\":[" + b.nodes + "],\"meshes\":[" + b.meshes + "],\"materials\":[" +
                       b.materials + "]";
    // Left out when there is no rig, as glTF does not allow an empty list here; the same goes for
    // the animations below.
    if (!b.skins.empty()) json += ",\"skins\":[" + b.skins + "]";
    json += ",\"accessors\":[";
    json += b.accessors;
    b.accessors.clear(), b.accessors.shrink_to_fit();
    json += "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" + std::to_string(bin) + "}]";
    if (!b.animations.empty()) {
        json += ",\"animations\":[";
        json += b.animations;
        b.animations.clear(), b.animations.shrink_to_fit();
        json += "]";
    }
    json += "}";
    while (json.size() % 4) json += ' ';
    // GLB: 12-byte header, then the JSON chunk and the binary chunk.
    std::vector<uint8_t> out;
    // The sizes are the 12-byte header, an 8-byte head for each of the two chunks, and their
    // contents. Reserving them all at once avoids copying the file as it grows.
    out.reserve(12 + 8 + json.size() + 8 + bin);
    out.resize(20);
    // Signature, container version and total length. The 28 is the header and both chunk heads, 12
    // + 8 + 8.
    put_le32(&out[0], 0x46546C67), put_le32(&out[4], 2),
        put_le32(&out[8], static_cast<uint32_t>(28 + json.size() + bin));
    // A chunk's length leaves out its own 8-byte head but includes the padding, so the JSON had to
    // be filled up with spaces before this.
    put_le32(&out[12], static_cast<uint32_t>(json.size())), put_le32(&out[16], 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    json.clear(), json.shrink_to_fit();
    uint8_t chunk[8];
    put_le32(chunk, static_cast<uint32_t>(bin)), put_le32(chunk + 4, 0x004E4942);
    out.insert(out.end(), chunk, chunk + 8);
    // The same order and padding as in the offsets above. Everything before this point is a
    // multiple of 4 bytes long, so aligning the whole file also aligns each view within the chunk.
    for (const Kind k : b.view_order) {
        out.insert(out.end(), b.data[k].begin(), b.data[k].end());
        while (out.size() % 4) out.push_back(0);
        b.data[k].clear(), b.data[k].shrink_to_fit();
    }
    return out;
}

// For a file whose clips are all in the rig already. The writer lives just for this call, so
// nothing can be added afterwards.
std::vector<uint8_t> glb_bytes(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
                               const uint8_t* palette, const GlbRig* rig, const GlbMorphs* morphs) {
    return GlbWriter(name, mesh, faces, palette, rig, morphs).bytes();
}
