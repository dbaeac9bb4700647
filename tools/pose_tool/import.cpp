// pose-tool import: a pose made in another tool, back as a record of the pose
// library. It takes a rig of our skeleton (the bones as the file poses them,
// or as one of its clips has them at a moment) or a mesh of our 330 vertices
// in our order, from glTF (binary or text) or OBJ, and appends it the way the
// editor saves: whole or not at all.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "platform/write_file.h"
#include "poses/file_format.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/names.h"
#include "tools/pose_tool/rig.h"

using nlohmann::json;

namespace {

// The largest file read: far more than any body needs.
constexpr size_t MAX_IMPORT_BYTES = 64u << 20;
// How far a rig's bone may sit from where the rest record puts it (metres).
constexpr double BIND_TOLERANCE = 1e-4;

// The text is passed as the format itself, with no arguments after it, so a percent sign added to
// it has to be doubled. Help that was asked for goes to stdout, and help after a mistake to
// stderr.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool import FILE [--lib LIB] [--name NAME] [--rest M] [--clip NAME [--time T]]\n\n"
                 "Appends to the pose library LIB (default ./POSE_NEW.DAT) the pose FILE holds:\n"
                 "  a rig of our skeleton (as pose-tool export --rig writes it, or another tool\n"
                 "  saves it back), posed by its bones' transforms, or with --clip by that\n"
                 "  animation at T seconds (default 0); the rig must be bound in record M of\n"
                 "  LIB (default 0), as it was exported;\n"
                 "  or a mesh of exactly the body's 330 vertices in the body's order (with\n"
                 "  --clip, its morph targets weighed as the clip has them at T).\n"
                 "FILE is .glb, .gltf or .obj, in pose-tool export's axes and metres. The record\n"
                 "is named NAME (UTF-8, cut to 10 bytes), or after the clip, the object or the file.\n"
                 "A file whose skeleton or vertex count does not match is refused with the\n"
                 "reason, and nothing is written.\n");
}

// Thrown by the readers below to refuse a file. cmd_import catches it and puts the file's name
// before `why` and "nothing written" after it, so `why` reads as the middle of a sentence.
struct Problem {
    std::string why;
};

// ---- glTF documents -------------------------------------------------------

struct Gltf {
    // Buffer i here is entry i of the document's "buffers", since load_gltf pushes exactly one per
    // entry, even an empty one. Buffer views refer to buffers by that index.
    json doc;
    std::vector<std::vector<uint8_t>> buffers;
};

// Each character adds six bits, and a byte leaves as soon as eight are waiting. 'T' (19) and 'W'
// (22) make 19 * 64 + 22 = 1238 in 12 bits; shifted right by the 4 that stay behind, that gives
// the byte 77.
std::vector<uint8_t> base64(const std::string& text) {
    std::vector<uint8_t> out;
    unsigned bits = 0;
    int have = 0;
    for (const char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        // Padding and line breaks have no value and are passed over; bits left at the end that
        // fill no byte are dropped.
        if (v < 0) continue;
        bits = bits << 6 | static_cast<unsigned>(v), have += 6;
        // Bytes already sent stay in the upper part of `bits` and are cut off by the cast; being
        // unsigned, `bits` may shift them out at the top without harm.
        if (have >= 8) have -= 8, out.push_back(static_cast<uint8_t>(bits >> have));
    }
    return out;
}

// False means `why` is set. The comma in the returns below does both at once: it assigns the
// message, then yields the false.
bool read_all(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    bool longer = false;
    if (!read_head(path, MAX_IMPORT_BYTES, bytes, longer)) return why = "cannot read " + path, false;
    if (longer) return why = path + " is larger than " + std::to_string(MAX_IMPORT_BYTES) + " bytes", false;
    return true;
}

// An empty result comes with its reason in `why`, but a value of the wrong JSON type, such as a
// uri that is a number, leaves as a json exception instead. cmd_import handles both.
std::optional<Gltf> load_gltf(const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!read_all(path, bytes, why)) return std::nullopt;
    Gltf g;
    std::string text;
    std::vector<uint8_t> bin;
    // The first four bytes decide between binary and text, not the extension, so a binary file
    // named .gltf still loads. In a binary file the chunks start after the 12-byte header.
    if (bytes.size() >= 12 && get_le32(bytes.data()) == 0x46546C67) {
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const uint32_t length = get_le32(&bytes[at]), type = get_le32(&bytes[at + 4]);
            // The loop's condition guarantees eight bytes after `at`, so this subtraction cannot
            // wrap below zero.
            if (length > bytes.size() - at - 8) return why = "a chunk of " + path + " runs past its end", std::nullopt;
            if (type == 0x4E4F534A) text.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
            if (type == 0x004E4942) bin.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
            at += 8 + length;
        }
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // reports. That test also demands an object, because value() on any other kind of JSON would
    // throw.
    g.doc = json::parse(text, nullptr, false);
    if (g.doc.is_discarded() || !g.doc.is_object())
        return why = path + " is not glTF (its JSON does not parse)", std::nullopt;
    for (const json& b : g.doc.value("buffers", json::array())) {
        // A buffer without a uri is the binary chunk of the same file. In a text file `bin` is
        // still empty, so such a buffer comes out empty but keeps its index.
        if (!b.contains("uri")) {
            g.buffers.push_back(bin);
            continue;
        }
        const std::string uri = b["uri"].get<std::string>();
        const size_t comma = uri.find(',');
        if (uri.rfind("data:", 0) == 0 && comma != std::string::npos) {
            g.buffers.push_back(base64(uri.substr(comma + 1)));
        } else {
            std::vector<uint8_t> data;
            if (!read_all(beside(path, "") + uri, data, why)) return std::nullopt;
            g.buffers.push_back(data);
        }
    }
    return g;
}

// An accessor's float elements, `width` floats each.
std::vector<double> floats(const Gltf& g, int index, int width) {
    const json& a = g.doc.at("accessors").at(index);
    if (a.value("componentType", 0) != 5126 || a.contains("sparse"))
        throw Problem{"accessor " + std::to_string(index) + " holds no plain floats"};
    const size_t count = a.at("count").get<size_t>();
    std::vector<double> out;
    // glTF defines an accessor without a buffer view as all zeros.
    if (!a.contains("bufferView")) return std::vector<double>(count * width, 0.0);
    const json& v = g.doc.at("bufferViews").at(a["bufferView"].get<int>());
    const std::vector<uint8_t>& buffer = g.buffers.at(v.at("buffer").get<size_t>());
    // Without a byteStride the elements are packed: 12 bytes apart for a width of 3. Interleaved
    // data gives a larger one, say 24, and the floats in between are stepped over.
    const size_t stride = v.value("byteStride", size_t(4) * width);
    const size_t start = v.value("byteOffset", size_t(0)) + a.value("byteOffset", size_t(0));
    const size_t end = v.value("byteOffset", size_t(0)) + v.at("byteLength").get<size_t>();
    if (count > 0 && (end > buffer.size() || start + stride * (count - 1) + 4 * width > end))
        throw Problem{"accessor " + std::to_string(index) + " runs past its buffer"};
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < width; ++k) out.push_back(get_le_float(&buffer[start + stride * i + 4 * k]));
    return out;
}

// A node's local transform as translation, rotation and scale.
struct Trs {
    Vec3 t{0, 0, 0};
    // Order x, y, z, w, as glTF writes it and matrix() unpacks it. The defaults of all three
    // fields are glTF's for a node that leaves them out: no shift, no turn, size 1.
    Quat r{0, 0, 0, 1};
    Vec3 s{1, 1, 1};
    std::optional<std::vector<double>> weights;  // a clip's morph weights for the node's mesh
};

// A node gives either a matrix or separate parts. Both end as a Trs so that play() can replace one
// part, say the rotation, and leave the others as the node has them.
Trs node_trs(const json& node) {
    if (node.contains("matrix")) {
        // Only rigid matrices come from our rig; take the rotation and shift.
        const std::vector<double> m = node["matrix"].get<std::vector<double>>();
        Trs trs;
        trs.t = {m[12], m[13], m[14]};
        // The length of each column is the scale along that axis. It has to be divided out before
        // the rotation is read, because the formulas below hold only for columns of length 1.
        for (int c = 0; c < 3; ++c)
            trs.s[c] = std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]);
        const double r00 = m[0] / trs.s[0], r11 = m[5] / trs.s[1], r22 = m[10] / trs.s[2];
        // The diagonal gives the size of each quaternion part, and differences of opposite
        // off-diagonal entries give the signs of x, y and z. For a quarter turn about z, r00 = r11
        // = 0 and r22 = 1: w = sqrt(2) / 2, z = sqrt(2) / 2 with the sign of 1 - (-1), and x = y =
        // 0. The max with 0 keeps rounding from putting a tiny negative under the root.
        const double w = std::sqrt(std::max(0.0, 1 + r00 + r11 + r22)) / 2;
        const double x =
            std::copysign(std::sqrt(std::max(0.0, 1 + r00 - r11 - r22)) / 2, m[6] / trs.s[1] - m[9] / trs.s[2]);
        const double y =
            std::copysign(std::sqrt(std::max(0.0, 1 - r00 + r11 - r22)) / 2, m[8] / trs.s[2] - m[2] / trs.s[0]);
        const double z =
            std::copysign(std::sqrt(std::max(0.0, 1 - r00 - r11 + r22)) / 2, m[1] / trs.s[0] - m[4] / trs.s[1]);
        trs.r = normalised({x, y, z, w});
        return trs;
    }
    Trs trs;
    if (node.contains("translation")) trs.t = node["translation"].get<Vec3>();
    if (node.contains("rotation")) trs.r = normalised(node["rotation"].get<Quat>());
    if (node.contains("scale")) trs.s = node["scale"].get<Vec3>();
    return trs;
}

// The clip's values at `time` put into the nodes' transforms.
void play(const Gltf& g, const json& clip, double time, std::vector<Trs>& nodes) {
    for (const json& channel : clip.at("channels")) {
        const json& target = channel.at("target");
        // glTF lets a channel leave out its node, and then there is nothing here to move.
        if (!target.contains("node")) continue;
        const std::string path = target.at("path").get<std::string>();
        const json& sampler = clip.at("samplers").at(channel.at("sampler").get<int>());
        const std::string interpolation = sampler.value("interpolation", "LINEAR");
        if (interpolation == "CUBICSPLINE") throw Problem{"its clip has cubic spline keys, which import does not read"};
        const std::vector<double> times = floats(g, sampler.at("input").get<int>(), 1);
        if (times.empty()) throw Problem{"a clip's keys are missing"};
        // Weights are scalars, one per morph target for each key.
        const bool weights = path == "weights";
        const std::vector<double> values = floats(g, sampler.at("output").get<int>(),
                                                  weights              ? 1
                                                  : path == "rotation" ? 4
                                                                       : 3);
        // The file does not state the number of weights per key, so it is worked out: 12 values
        // over 4 keys are 3 morph targets. Fewer values than keys give 0, which the next line
        // refuses.
        const int width = weights ? static_cast<int>(values.size() / times.size()) : path == "rotation" ? 4 : 3;
        if (width == 0 || values.size() < times.size() * width) throw Problem{"a clip's keys are missing"};
        // k becomes the last key at or before `time`, or key 0 if `time` is earlier than them all.
        // With keys at 0, 0.5 and 1 and a time of 0.75, k is 1.
        size_t k = 0;
        while (k + 1 < times.size() && times[k + 1] <= time) ++k;
        // The share of the next key, here (0.75 - 0.5) / (1 - 0.5) = 0.5. It stays 0 before the
        // first key, from the last key on and for stepped keys, so the key's own value holds. Two
        // keys at the same time cannot cause a division by zero, since the loop above has moved
        // past the first of them.
        double f = 0;
        if (interpolation == "LINEAR" && k + 1 < times.size() && time > times[k])
            f = (time - times[k]) / (times[k + 1] - times[k]);
        std::vector<double> a(values.begin() + k * width, values.begin() + (k + 1) * width), v = a;
        if (f > 0) {
            std::vector<double> b(values.begin() + (k + 1) * width, values.begin() + (k + 2) * width);
            if (path == "rotation") {
                // Spherical blend, the short way round.
                double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
                // A quaternion and its negative are the same rotation, but blending towards the
                // one with a negative dot product would turn the long way round.
                if (d < 0) d = -d, b = {-b[0], -b[1], -b[2], -b[3]};
                double ka = 1 - f, kb = f;
                // For nearly equal rotations sin(angle) approaches 0, and the division would lose
                // its precision, so the plain linear shares are kept. This also keeps acos from
                // getting a d that rounding has pushed above 1. The result is normalised below in
                // either case.
                if (d < 0.9999) {
                    const double angle = std::acos(d);
                    ka = std::sin((1 - f) * angle) / std::sin(angle), kb = std::sin(f * angle) / std::sin(angle);
                }
                for (int i = 0; i < 4; ++i) v[i] = ka * a[i] + kb * b[i];
            } else {
                for (int i = 0; i < width; ++i) v[i] = a[i] + f * (b[i] - a[i]);
            }
        }
        Trs& n = nodes.at(target["node"].get<size_t>());
        if (path == "translation") n.t = {v[0], v[1], v[2]};
        if (path == "rotation") n.r = normalised({v[0], v[1], v[2], v[3]});
        if (path == "scale") n.s = {v[0], v[1], v[2]};
        // Kept apart from the transform: from_gltf uses these weights in place of the node's or
        // mesh's own when it builds the shape.
        if (path == "weights") n.weights = v;
    }
}

// Column-major 4 x 4 matrices, as glTF stores them.
using Mat4 = std::array<double, 16>;

// Scales first, then rotates, then shifts, the order glTF sets for a node. `t.r` has to be of unit
// length; node_trs and play both normalise what they store there.
Mat4 matrix(const Trs& t) {
    const auto [x, y, z, w] = t.r;
    // Written column by column: the first three entries are where the x axis goes, not the
    // matrix's top row.
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    Mat4 m{};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) m[4 * c + k] = r[3 * c + k] * t.s[c];
    m[12] = t.t[0], m[13] = t.t[1], m[14] = t.t[2], m[15] = 1;
    return m;
}

// The product a * b, which applies b first and then a. Swapping the arguments changes the result.
Mat4 times(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}

Vec3 transform(const Mat4& m, const Vec3& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// glTF lists children, not parents, so the links are turned round first, and each node then climbs
// to its root, multiplying every ancestor in from the left. `local` needs one entry per node of
// `doc`, in the same order; when it is empty, "nodes" is not looked up at all.
std::vector<Mat4> world_matrices(const json& doc, const std::vector<Trs>& local) {
    const size_t n = local.size();
    std::vector<int> parent(n, -1);
    for (size_t i = 0; i < n; ++i)
        for (const json& c : doc["nodes"][i].value("children", json::array())) parent.at(c.get<size_t>()) = int(i);
    std::vector<Mat4> world(n);
    for (size_t i = 0; i < n; ++i) {
        world[i] = matrix(local[i]);
        // Among n nodes a chain has at most n - 1 ancestors. More steps than n mean the climb is
        // going in circles, and without the count it would not end.
        size_t steps = 0;
        for (int p = parent[i]; p >= 0 && steps <= n; p = parent[p], ++steps)
            world[i] = times(matrix(local[p]), world[i]);
        if (steps > n) throw Problem{"its nodes' parents form a loop"};
    }
    return world;
}

// What both readers hand to cmd_import. On return `points` holds exactly BODY_VERTICES entries in
// the body's order, on which the conversion there relies. `name` may be empty.
struct Read {
    std::vector<Vec3> points;  // exchange axes
    std::string name;
};

// The order matters: the nodes' own transforms, then the clip's values over them, and only then
// the world matrices, which would otherwise miss the clip. A skin with at least one of our bones
// settles the matter, as a pose or a refusal; the search for a mesh runs only when there is no
// such skin. `rest` may be null, which is an error only for a rig.
Read from_gltf(const Gltf& g, const std::string& clip_name, double time, const std::vector<Point3>* rest,
               const std::string& rest_source) {
    const json& doc = g.doc;
    const json nodes = doc.value("nodes", json::array());
    std::vector<Trs> local;
    for (const json& n : nodes) local.push_back(node_trs(n));
    Read read;
    if (!clip_name.empty()) {
        bool found = false;
        for (const json& clip : doc.value("animations", json::array()))
            if (clip.value("name", "") == clip_name) {
                // The first clip of that name is played. It overwrites only the parts it has
                // channels for; the rest stay as the nodes pose them.
                play(g, clip, time, local);
                found = true;
                break;
            }
        if (!found) throw Problem{"it has no clip named \"" + clip_name + "\""};
        read.name = clip_name;
    }
    const std::vector<Mat4> world = world_matrices(doc, local);

    // A skin of our skeleton: every part's bone by name.
    for (const json& skin : doc.value("skins", json::array())) {
        // Holds positions in the skin's joint list, not node numbers. The inverse bind matrices
        // follow the same list, while the world matrix is found through joints[j].
        std::array<int, PART_COUNT> joint_of{};
        joint_of.fill(-1);
        const json& joints = skin.at("joints");
        for (size_t j = 0; j < joints.size(); ++j) {
            const std::string name = nodes.at(joints[j].get<size_t>()).value("name", "");
            for (int p = 0; p < PART_COUNT; ++p)
                if (name == body_parts[p].name) joint_of[p] = static_cast<int>(j);
        }
        // A skin of none of our bones is some other skeleton: then only a
        // mesh of the body's vertices will do.
        std::string missing;
        int found = 0;
        for (int p = 0; p < PART_COUNT; ++p)
            if (joint_of[p] < 0)
                missing += std::string(missing.empty() ? "" : ", ") + body_parts[p].name;
            else
                ++found;
        if (found == 0) continue;
        // A partly matching skeleton is refused rather than passed over, so the user learns which
        // bones are missing.
        if (!missing.empty()) throw Problem{"its skeleton is not the body's: it has no bone " + missing};
        if (!rest) throw Problem{"a rig needs its rest record, and " + rest_source + " holds none"};
        std::vector<double> inverse_binds(16 * joints.size(), 0.0);
        if (skin.contains("inverseBindMatrices")) inverse_binds = floats(g, skin["inverseBindMatrices"], 16);
        if (inverse_binds.size() < 16 * joints.size()) throw Problem{"its skin has too few bind matrices"};
        // Both sides are in exchange axes and metres: cmd_import converts the rest record before
        // passing it in.
        const std::array<Vec3, PART_COUNT> origins = bone_origins(*rest);
        for (int p = 0; p < PART_COUNT; ++p) {
            Mat4 ib;
            std::copy_n(inverse_binds.begin() + 16 * joint_of[p], 16, ib.begin());
            // The bind pose's bone origin is where the inverse bind matrix
            // takes to the origin: -R^T t.
            Vec3 at{0, 0, 0};
            // Column r of the matrix times its shift, with the sign turned. For a bone bound
            // without rotation at height 1, the shift is (0, -1, 0) and `at` comes out as (0, 1,
            // 0). Only the origin is compared, not the bone's axes, so a tool may turn the axes as
            // long as its bind matrices match.
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) at[r] -= ib[4 * r + k] * ib[12 + k];
            const double off = std::hypot(at[0] - origins[p][0], at[1] - origins[p][1], at[2] - origins[p][2]);
            if (off > BIND_TOLERANCE)
                throw Problem{"its bone " + std::string(body_parts[p].name) + " is bound " +
                              std::to_string(off * 1000) + " mm from where " + rest_source +
                              " puts it: the rig was bound in another rest record"};
        }
        // The vertices come from the rest record, not from the file's mesh; the file supplies only
        // the bones' motion. Each vertex follows the one bone of its part. A bone still in its
        // bind pose has a world matrix that cancels `ib`, and its vertices stay where the rest
        // record has them.
        for (int v = 0; v < BODY_VERTICES; ++v) {
            const int p = part_of_vertex(v), j = joint_of[p];
            Mat4 ib;
            std::copy_n(inverse_binds.begin() + 16 * j, 16, ib.begin());
            const Mat4 m = times(world.at(joints[j].get<size_t>()), ib);
            read.points.push_back(transform(m, {(*rest)[v][0], (*rest)[v][1], (*rest)[v][2]}));
        }
        // A clip's name, set above, comes before the scene's.
        if (read.name.empty())
            read.name = doc.value("scenes", json::array()).empty() ? "" : doc["scenes"][0].value("name", "");
        return read;
    }

    // Otherwise a mesh of the body's vertices, placed by its node.
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The first node with a mesh decides. If its vertex count is wrong the file is refused,
        // and later nodes are not tried.
        if (!nodes[i].contains("mesh")) continue;
        const json& mesh = doc.at("meshes").at(nodes[i]["mesh"].get<size_t>());
        const json& primitive = mesh.at("primitives").at(0);
        const std::vector<double> p = floats(g, primitive.at("attributes").at("POSITION").get<int>(), 3);
        if (p.size() != 3u * BODY_VERTICES)
            throw Problem{"its mesh holds " + std::to_string(p.size() / 3) + " vertices, not the body's " +
                          std::to_string(BODY_VERTICES)};
        // Morph targets at the clip's weights, or the node's or mesh's own.
        std::vector<double> weights =
            local[i].weights.value_or(nodes[i].value("weights", mesh.value("weights", std::vector<double>{})));
        std::vector<double> shape = p;
        const json targets = primitive.value("targets", json::array());
        // Targets hold offsets from the base, so they add up: a base of 0.5 with an offset of 0.2
        // at weight 0.5 gives 0.6. A target without a weight counts as 0, and a weight without a
        // target is ignored.
        for (size_t t = 0; t < targets.size() && t < weights.size(); ++t) {
            if (weights[t] == 0) continue;
            const std::vector<double> offsets = floats(g, targets[t].at("POSITION").get<int>(), 3);
            if (offsets.size() != shape.size()) throw Problem{"a morph target is not the size of its mesh"};
            for (size_t k = 0; k < shape.size(); ++k) shape[k] += weights[t] * offsets[k];
        }
        for (int v = 0; v < BODY_VERTICES; ++v)
            read.points.push_back(transform(world[i], {shape[3 * v], shape[3 * v + 1], shape[3 * v + 2]}));
        if (read.name.empty()) read.name = nodes[i].value("name", "");
        return read;
    }
    throw Problem{"it holds no mesh"};
}

// Reads only vertex lines and the first object name. Vertices are counted over the whole file, so
// a body split into several objects passes if their total and order are right.
Read from_obj(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_all(path, bytes, why)) throw Problem{why};
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    Read read;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        // Takes the rest of the line, so a name may hold spaces.
        if (tag == "o" && read.name.empty()) std::getline(fields >> std::ws, read.name);
        // The whole tag is compared, which keeps "vn" and "vt" lines out. Anything after the third
        // number is ignored.
        if (tag != "v") continue;
        Vec3 p;
        if (!(fields >> p[0] >> p[1] >> p[2])) throw Problem{"a vertex line does not hold three numbers: " + line};
        read.points.push_back(p);
    }
    if (read.points.size() != size_t(BODY_VERTICES))
        throw Problem{"it holds " + std::to_string(read.points.size()) + " vertices, not the body's " +
                      std::to_string(BODY_VERTICES)};
    // getline leaves the carriage return of a Windows line ending on the name. The coordinates
    // need no such care, as reading a number stops before it.
    if (!read.name.empty() && read.name.back() == '\r') read.name.pop_back();
    return read;
}

}  // namespace

// Everything is read, checked and converted in memory first; the append near the end is the only
// write to the library, which is why each earlier refusal can say that nothing was written.
int cmd_import(int argc, char** argv) {
    const char* sub = "import";
    const Args args = parse_args(argc, argv, {"--lib", "--name", "--clip", "--time", "--rest"});
    if (args.help) return usage(stdout), 0;
    std::string problem = args.error;
    // Each check runs only while `problem` is empty, so the first mistake is the one reported.
    if (problem.empty() && args.positional.size() != 1) problem = "wants one file to import";
    float time = 0;
    if (problem.empty() && args.has("--time") && !args.has("--clip")) problem = "--time goes with --clip";
    if (problem.empty() && args.has("--time") && (!parse_float(args.get("--time"), time) || time < 0))
        problem = "--time wants seconds, 0 or more";
    // With `problem` empty there is exactly one positional argument. Otherwise the index might not
    // exist, hence the empty string.
    const std::string file = problem.empty() ? args.positional[0] : "";
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (problem.empty() && ext != ".glb" && ext != ".gltf" && ext != ".obj")
        problem = "reads .glb, .gltf or .obj files, not \"" + ext + "\"";
    if (!problem.empty()) {
        report(EXIT_USAGE, sub, "%s", problem.c_str());
        return usage(stderr), EXIT_USAGE;
    }
    const std::string lib = args.get("--lib", "POSE_NEW.DAT");
    remember_input(file);

    Read read;
    try {
        if (ext == ".obj") {
            read = from_obj(file);
        } else {
            std::string why;
            const std::optional<Gltf> g = load_gltf(file, why);
            if (!g) throw Problem{why};
            // The rest record, for a rig: read only if the file needs it.
            // The rest record, for a rig: read alone, and only if the file
            // has a skin.
            std::vector<Point3> rest;
            int rest_number = 0;
            // A library that cannot be read or lacks the record is no error at this point.
            // from_gltf complains only if the skin turns out to be of our skeleton, so a mesh with
            // a foreign skin still imports.
            bool have_rest = false;
            LibraryShape shape;
            if (!g->doc.value("skins", json::array()).empty() && library_shape(lib, shape) == LoadResult::loaded) {
                if (args.has("--rest")) {
                    std::vector<int> numbers;
                    std::map<int, PoseRecord> records;
                    // open_records' own exit code is passed on, so a bad --rest ends the command
                    // here.
                    if (const int rc = open_records(sub, lib, {args.get("--rest")}, numbers, records)) return rc;
                    rest_number = numbers[0];
                }
                PoseRecord record;
                if (rest_number < shape.records && read_library_record(lib, rest_number, record)) {
                    for (const BodyPoint& p : record_positions(record)) rest.push_back(exchange_axes(p));
                    have_rest = true;
                }
            }
            read = from_gltf(*g, args.get("--clip"), time, have_rest ? &rest : nullptr,
                             "record " + std::to_string(rest_number) + " of " + lib);
        }
    } catch (const Problem& p) {
        // Covers both what the readers throw and the reason load_gltf returned, rethrown above as
        // a Problem.
        return report(EXIT_PROBLEM, sub, "%s: %s; nothing written", file.c_str(), p.why.c_str());
    } catch (const json::exception& e) {
        // The readers look up required fields with json's at() and get() without testing for them
        // first; a missing key or a wrong type ends here.
        return report(EXIT_PROBLEM, sub, "%s: its glTF is not what it should be (%s); nothing written", file.c_str(),
                      e.what());
    }
    for (size_t v = 0; v < read.points.size(); ++v)
        for (const double c : read.points[v])
            if (!std::isfinite(c) || std::fabs(c) > 1e6)
                return report(EXIT_PROBLEM, sub, "%s: vertex %zu is not a usable position; nothing written",
                              file.c_str(), v);

    // Back to model axes and units, then stored as the editor's save stores
    // a pose: relative to the pelvis apex across and the sole corner in height.
    BodyPositions model;
    // The axes rotate by one place: a file point (1, 2, 3) becomes model (3, 1, 2), times
    // UNITS_PER_METRE. The file's up axis, y, becomes the model's z.
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const Vec3& p = read.points[v];
        auto units = [](double metres) { return static_cast<float>(metres * UNITS_PER_METRE); };
        model[v] = {units(p[2]), units(p[0]), units(p[1])};
    }
    // Copied before the loop because the loop moves these two vertices as well; read inside it,
    // they would be 0 for every vertex after them. Afterwards the pelvis apex is at x = y = 0 and
    // the last body vertex at z = 0, so where the body stood in the file does not matter.
    const double rx = model[PELVIS_APEX].x, ry = model[PELVIS_APEX].y, rz = model[LAST_BODY_VERTEX].z;
    for (BodyPoint& p : model)
        p = {static_cast<float>(p.x - rx), static_cast<float>(p.y - ry), static_cast<float>(p.z - rz)};
    // --name wins over the name found in the file, and if the one chosen is empty the file's name
    // without its extension is used.
    std::string name = args.has("--name") ? args.get("--name") : read.name;
    if (name.empty()) name = std::filesystem::path(file).stem().string();
    // The braces clear the record, so bytes that neither setter below fills are not left
    // undefined.
    PoseRecord record{};
    set_record_name(record, record_name_bytes(utf8_name(name)));
    set_record_positions(record, model);
    // The library is the one editor file a pose may go into.
    std::string base = std::filesystem::path(lib).filename().string();
    // Compared in upper case, so pose_new.dat is accepted too. Files that are not the editor's may
    // have any name; only its other data files are refused.
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (is_editor_data_file(lib.c_str()) && base != "POSE_NEW.DAT")
        return report(EXIT_PROBLEM, sub, "will not append a pose to %s, which is no pose library; nothing written",
                      lib.c_str());
    // With an error code, equivalent() does not throw when the library does not exist yet, and the
    // append goes ahead. It compares the files themselves, so two spellings of one path are still
    // caught.
    std::error_code ec;
    if (std::filesystem::equivalent(lib, file, ec) && !ec)
        return report(EXIT_PROBLEM, sub, "will not write over %s, which it reads; nothing written", lib.c_str());
    if (!report_save(sub, lib, append_whole(lib.c_str(), record.data(), record.size(), POSE_RECORD_SIZE)))
        return EXIT_PROBLEM;
    std::printf("%s: appended %s from %s\n", lib.c_str(), quoted(record_name(record)).c_str(), file.c_str());
    return 0;
}
