// glTF 2.0 binary of the posed body: one pose; a rig (a joint per part, every
// vertex skinned to its part, a root and the ends of the limbs) posed by node
// transforms and played by clips; or a sequence of poses as morph targets
// with stepped keys. The file is written as text and data as it goes, one
// buffer view per kind of data, so a library of clips costs its own size.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/pose_tool/mesh_files.h"
#include "tools/pose_tool/rig.h"

struct GlbClip {
    std::string name;
    std::vector<double> times;               // seconds, rising
    std::vector<std::vector<Rigid>> locals;  // per time, each joint's transform (posed_joints)
    bool step = false;                       // hold each key instead of blending
    // Where the keys are the game's own (a motion file's frames): each key's
    // joint counters, whole degrees in menu order, for the clip's extras.
    std::vector<std::array<int16_t, 39>> counters;
    // With the counters: the record each key's turns start from, so that an
    // import back knows the body as well as the turns.
    std::vector<int> records;
};

struct GlbRig {
    Skeleton skeleton;         // bound in the mesh as written
    std::vector<Rigid> shown;  // the joints' transforms when no clip plays
    std::vector<GlbClip> clips;
    bool rotations_only = false;  // clips move no joint but the root
    bool humanoid_names = false;  // the names retargeting tools look for; ours go in extras
    double fps = 8;               // a clip of one key lasts one frame at this rate
};

struct GlbMorphs {
    std::vector<MeshPose> targets;  // whole poses; the file keeps their offsets from the base
    std::vector<int> keys;          // per frame: the target shown, or -1 for the base
    double fps = 8;
    std::string animation;
};

// `name` names the scene's node, mesh and (for a rig) skin. `faces` as they
// are to be drawn (wound outward for the mesh written). Clips can be added
// one at a time after the rig's own; bytes() gives the file.
class GlbWriter {
public:
    GlbWriter(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
              const uint8_t* palette_rgb8, const GlbRig* rig, const GlbMorphs* morphs);
    ~GlbWriter();
    GlbWriter(const GlbWriter&) = delete;
    GlbWriter& operator=(const GlbWriter&) = delete;
    void add_clip(const GlbClip& clip);
    std::vector<uint8_t> bytes();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

std::vector<uint8_t> glb_bytes(const std::string& name, const MeshPose& mesh, const std::vector<BodyFace>& faces,
                               const uint8_t* palette_rgb8, const GlbRig* rig, const GlbMorphs* morphs);
