#include "tools/pose_tool/import_fit.h"

#include <cmath>
#include <cstdio>

using nlohmann::json;

namespace {

[[noreturn]] void refuse(const std::string& why) { throw ImportProblem{why}; }

// How far a rig's bone may sit from where the rest record puts it (metres).
constexpr double BIND_TOLERANCE = 1e-4;
// How far a bone's axes may be from unit length and right angles: float
// rounding of a turn is some 1e-7; a scale that moves a 1 m bone's end by
// 0.1 mm is no turn.
constexpr double TURN_TOLERANCE = 1e-4;

double dot_columns(const Mat4& m, int a, int b) {
    return m[4 * a] * m[4 * b] + m[4 * a + 1] * m[4 * b + 1] + m[4 * a + 2] * m[4 * b + 2];
}

double determinant(const Mat4& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Whether m only turns and moves: its axes of length 1 at right angles, no mirror.
bool is_rigid(const Mat4& m) {
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (!(std::fabs(dot_columns(m, a, b) - (a == b ? 1 : 0)) <= TURN_TOLERANCE)) return false;
    return determinant(m) > 0 && m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
}

// "scaled 1.5 x 1 x 1 or sheared", for a message.
std::string scale_words(const Mat4& m) {
    if (determinant(m) < 0) return "mirrored";
    char text[96];
    std::snprintf(text, sizeof text, "scaled %.4g x %.4g x %.4g or sheared", std::sqrt(dot_columns(m, 0, 0)),
                  std::sqrt(dot_columns(m, 1, 1)), std::sqrt(dot_columns(m, 2, 2)));
    return text;
}

Mat4 rigid_inverse(const Mat4& m) {
    Mat4 inv{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inv[4 * c + r] = m[4 * r + c];
    for (int r = 0; r < 3; ++r) inv[12 + r] = -(inv[r] * m[12] + inv[4 + r] * m[13] + inv[8 + r] * m[14]);
    inv[15] = 1;
    return inv;
}

std::string name_in(const json& owner) {
    return owner.contains("name") && owner["name"].is_string() ? owner["name"].get<std::string>() : std::string();
}

const json& list(const json& doc, const char* key) {
    static const json empty = json::array();
    return doc.contains(key) ? doc[key] : empty;
}

// The body posed by a skin of our skeleton, in the armature's own space: an
// armature placed in its scene (moved or turned as an object) holds the same
// pose. Empty when the skin has none of our bones.
bool pose_of_skin(Gltf& g, size_t skin_index, const std::vector<Mat4>& world, const std::vector<Point3>* rest,
                  const std::string& rest_source, ImportedPose& pose) {
    const json& skin = g.doc["skins"][skin_index];
    const json& nodes = g.doc["nodes"];
    const json& joints = skin["joints"];
    std::array<int, PART_COUNT> joint_of{};
    joint_of.fill(-1);
    for (size_t j = 0; j < joints.size(); ++j) {
        // pose-tool's own name stays in the extras when the bones are named
        // for retargeting tools.
        const json& node = nodes[joints[j].get<size_t>()];
        const json* extras = node.contains("extras") && node["extras"].is_object() ? &node["extras"] : nullptr;
        const std::string name = extras && extras->contains("name") && (*extras)["name"].is_string()
                                     ? (*extras)["name"].get<std::string>()
                                     : name_in(node);
        for (int p = 0; p < PART_COUNT; ++p)
            if (name == body_parts[p].name) joint_of[p] = static_cast<int>(j);
    }
    std::string missing;
    int found = 0;
    for (int p = 0; p < PART_COUNT; ++p)
        if (joint_of[p] < 0)
            missing += std::string(missing.empty() ? "" : ", ") + body_parts[p].name;
        else
            ++found;
    // A skin of none of our bones is some other skeleton: then only a mesh
    // of the body's vertices will do.
    if (found == 0) return false;
    if (!missing.empty()) refuse("its skeleton is not the body's: it has no bone " + missing);
    if (!rest) refuse("a rig needs its rest record, and " + rest_source + " holds none");

    // The armature is what the skeleton's root bone hangs from: the joint
    // above the pelvis (pose-tool's root at the floor) when there is one.
    int root = 0;
    while (part_parent[root] >= 0) ++root;
    size_t root_node = joints[joint_of[root]].get<size_t>();
    // Marked once, so that a long chain of joints costs one step a node.
    std::vector<bool> joint_nodes(g.parent.size(), false);
    for (const json& j : joints) joint_nodes[j.get<size_t>()] = true;
    const auto is_joint = [&](int node) { return node >= 0 && joint_nodes[size_t(node)]; };
    while (is_joint(g.parent[root_node])) root_node = size_t(g.parent[root_node]);
    const int armature = g.parent[root_node];
    const Mat4 placed = armature < 0 ? IDENTITY : world[armature];
    if (!is_rigid(placed))
        refuse("its armature " + node_label(g, size_t(armature)) + " is " + scale_words(placed) +
               ": apply its scale in the tool it comes from first");
    const Mat4 unplaced = rigid_inverse(placed);

    std::vector<double> binds(16 * joints.size(), 0.0);
    for (size_t j = 0; j < joints.size(); ++j)
        std::copy(IDENTITY.begin(), IDENTITY.end(), binds.begin() + long(16 * j));
    if (skin.contains("inverseBindMatrices")) {
        binds = floats(g, skin["inverseBindMatrices"].get<size_t>(), 16);
        if (binds.size() < 16 * joints.size()) refuse("its skin has fewer bind matrices than joints");
    }
    const std::array<Vec3, PART_COUNT> origins = bone_origins(*rest);
    std::array<Mat4, PART_COUNT> moved;
    for (int p = 0; p < PART_COUNT; ++p) {
        const std::string bone = body_parts[p].name;
        Mat4 inverse_bind;
        std::copy_n(binds.begin() + 16 * joint_of[p], 16, inverse_bind.begin());
        if (!is_rigid(inverse_bind)) refuse("its bone " + bone + " is bound " + scale_words(inverse_bind));
        // Where the bone was bound, in the armature's space.
        const Mat4 bind = times(unplaced, rigid_inverse(inverse_bind));
        const Vec3 at{bind[12], bind[13], bind[14]};
        const double off = std::hypot(at[0] - origins[p][0], at[1] - origins[p][1], at[2] - origins[p][2]);
        if (!(off <= BIND_TOLERANCE))
            refuse("its bone " + bone + " is bound " + std::to_string(off * 1000) + " mm from where " + rest_source +
                   " puts it: the rig was bound in another rest record");
        // Rest to pose, in the armature's space.
        moved[p] = times(times(unplaced, world[joints[joint_of[p]].get<size_t>()]), times(inverse_bind, placed));
        if (!is_rigid(moved[p]))
            refuse("its bone " + bone + " is " + scale_words(moved[p]) +
                   ": import takes bones that only turn and move");
    }
    // The skin's meshes must be whole too, though their vertices are not read.
    for (size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].contains("mesh") && nodes[n].contains("skin") && nodes[n]["skin"] == skin_index)
            check_mesh_data(g, nodes[n]["mesh"].get<size_t>());
    for (int v = 0; v < BODY_VERTICES; ++v)
        pose.points.push_back(transform(moved[part_of_vertex(v)], {(*rest)[v][0], (*rest)[v][1], (*rest)[v][2]}));
    if (pose.name.empty() && armature >= 0) pose.name = name_in(nodes[armature]);
    if (pose.name.empty()) pose.name = name_in(skin);
    return true;
}

}  // namespace

bool has_skin(const Gltf& g) { return !list(g.doc, "skins").empty(); }

ImportedPose pose_from_gltf(Gltf& g, const std::string& clip_name, double time, const std::vector<Point3>* rest,
                            const std::string& rest_source) {
    std::vector<NodeTransform> local = node_transforms(g);
    ImportedPose pose;
    if (!clip_name.empty()) {
        const json* chosen = nullptr;
        for (const json& clip : list(g.doc, "animations"))
            if (name_in(clip) == clip_name) {
                chosen = &clip;
                break;
            }
        if (!chosen) refuse("it has no clip named \"" + clip_name + "\"");
        play(g, *chosen, time, local);
        pose.name = clip_name;
    }
    const std::vector<Mat4> world = world_matrices(g, local);
    for (size_t s = 0; s < list(g.doc, "skins").size(); ++s)
        if (pose_of_skin(g, s, world, rest, rest_source, pose)) return pose;

    // Otherwise a mesh of the body's vertices, placed by its node.
    const json& nodes = list(g.doc, "nodes");
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].contains("mesh")) continue;
        const size_t mesh_index = nodes[i]["mesh"].get<size_t>();
        check_mesh_data(g, mesh_index);
        const json& mesh = g.doc["meshes"][mesh_index];
        const json& primitive = mesh["primitives"][0];
        const std::vector<double>& p = floats(g, primitive["attributes"]["POSITION"].get<size_t>(), 3);
        if (p.size() != 3u * BODY_VERTICES)
            refuse("its mesh holds " + std::to_string(p.size() / 3) + " vertices, not the body's " +
                   std::to_string(BODY_VERTICES));
        // Morph targets at the clip's weights, or the node's or mesh's own.
        std::vector<double> weights;
        if (local[i].weights)
            weights = *local[i].weights;
        else if (nodes[i].contains("weights"))
            weights = nodes[i]["weights"].get<std::vector<double>>();
        else if (mesh.contains("weights"))
            weights = mesh["weights"].get<std::vector<double>>();
        std::vector<double> shape = p;
        const json& targets = list(primitive, "targets");
        for (size_t t = 0; t < targets.size() && t < weights.size(); ++t) {
            if (weights[t] == 0) continue;
            if (!targets[t].contains("POSITION")) continue;
            const std::vector<double>& offsets = floats(g, targets[t]["POSITION"].get<size_t>(), 3);
            if (offsets.size() != shape.size()) refuse("a morph target is not the size of its mesh");
            for (size_t k = 0; k < shape.size(); ++k) shape[k] += weights[t] * offsets[k];
        }
        for (int v = 0; v < BODY_VERTICES; ++v)
            pose.points.push_back(transform(world[i], {shape[3 * v], shape[3 * v + 1], shape[3 * v + 2]}));
        if (pose.name.empty()) pose.name = name_in(nodes[i]);
        return pose;
    }
    refuse("it holds no mesh");
}
