// Reading the files pose-tool import takes (glTF binary or text with its
// buffers, OBJ) from anyone: every count, offset, stride and index is checked
// against what the file holds before it is used, and the reading stays within
// a small multiple of the file in memory and linear in it in time. What does
// not hold is thrown as an ImportProblem with the reason; nothing else leaves.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/pose_tool/rig.h"

struct ImportProblem {
    std::string why;
};

// Far more than one 330-vertex character needs, whether as a rig with its
// clips or as a mesh with morph targets, and little enough that a hostile
// file of these sizes is read in well under a second.
constexpr size_t MAX_IMPORT_BYTES = 64u << 20;   // a file, and all its buffers together
constexpr size_t MAX_JSON_BYTES = 32u << 20;     // the JSON text
constexpr size_t MAX_JSON_VALUES = 1u << 21;     // values in it (each costs some 50 bytes parsed)
constexpr int MAX_JSON_DEPTH = 64;               // glTF nests some six deep
constexpr size_t MAX_NODES = 4096;               // our rig has 36
constexpr size_t MAX_ACCESSOR_COUNT = 1u << 24;  // elements of one accessor

// Column-major 4 x 4 matrices, as glTF stores them.
using Mat4 = std::array<double, 16>;
Mat4 times(const Mat4& a, const Mat4& b);
Vec3 transform(const Mat4& m, const Vec3& p);
constexpr Mat4 IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A glTF document whose structure has been checked: every index it holds
// names something that is there, every buffer view lies inside its buffer,
// every accessor inside its view, the nodes form trees.
struct Gltf {
    nlohmann::json doc;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<int> parent;   // per node, -1 for a root
    std::vector<int> walk;     // the nodes, every parent before its children
    size_t elements_left = 0;  // what the accessors may still decode, all together
    std::map<size_t, std::vector<double>> decoded;
};

// Reads and checks path (.glb or .gltf) and the buffers it names.
Gltf read_gltf(const std::string& path);

// An accessor's float elements, `width` floats each (its type must have that
// many components), decoded once.
const std::vector<double>& floats(Gltf& g, size_t accessor, int width);

// A node's own transform: a matrix as given, or translation, rotation and
// scale (a clip's keys replace these), and a clip's morph weights.
struct NodeTransform {
    std::optional<Mat4> matrix;
    Vec3 t{0, 0, 0};
    Quat r{0, 0, 0, 1};
    Vec3 s{1, 1, 1};
    std::optional<std::vector<double>> weights;
};
std::vector<NodeTransform> node_transforms(const Gltf& g);
Mat4 matrix_of(const NodeTransform& t);

// The clip's values at `time` put into the nodes' transforms. A time after
// the clip's last key is refused.
void play(Gltf& g, const nlohmann::json& clip, double time, std::vector<NodeTransform>& nodes);

// Every node's transform in the scene, each node's found once from its parent's.
std::vector<Mat4> world_matrices(const Gltf& g, const std::vector<NodeTransform>& local);

// A node's name, or "node N" when it has none.
std::string node_label(const Gltf& g, size_t node);

// The mesh's primitives' data checked beyond its structure: every index of a
// triangle names one of its vertices.
void check_mesh_data(Gltf& g, size_t mesh);

// The vertices of an OBJ file and its first object's name.
struct ObjMesh {
    std::vector<Vec3> points;
    std::string name;
};
ObjMesh read_obj(const std::string& path);
