// glTF 2.0 binary of the posed body: one pose; a rig (a bone per part, every
// vertex skinned to its part) posed by node transforms and played by clips;
// or a sequence of poses as morph targets with stepped keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pose_tool/mesh_files.h"
#include "tools/pose_tool/rig.h"

struct GlbClip {
    std::string name;
    std::vector<double> times;                          // seconds, rising
    std::vector<std::array<Rigid, PART_COUNT>> locals;  // bone transforms, one set per time
    bool step = false;                                  // hold each key instead of blending
};

struct GlbRig {
    std::array<Vec3, PART_COUNT> origins;  // each bone's origin in the bind pose (the mesh as written)
    std::array<Rigid, PART_COUNT> shown;   // the bones' transforms when no clip plays
    std::vector<GlbClip> clips;
};

struct GlbMorphs {
    std::vector<MeshPose> targets;  // whole poses; the file keeps their offsets from the base
    std::vector<int> keys;          // per frame: the target shown, or -1 for the base
    double fps = 8;
    std::string animation;
};

// `name` names the scene's node, mesh and (for a rig) skin. `faces` as they
// are to be drawn (wound outward for the mesh written).
std::vector<uint8_t> glb_bytes(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
                               const uint8_t* palette_rgb8, const GlbRig* rig, const GlbMorphs* morphs);
