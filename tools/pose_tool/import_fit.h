// What a checked glTF file holds as a pose of the body: a rig of our
// skeleton, posed by its bones (or a clip of them at a moment), fitted back
// onto the rest record it was bound in, or a mesh of the body's vertices.
#pragma once
#include <string>
#include <vector>

#include "tools/pose_tool/import_read.h"

struct ImportedPose {
    std::vector<Vec3> points;  // exchange axes, metres
    std::string name;          // the clip's, the armature's or the mesh's; may be empty
};

// Whether the file holds a skin, so that its rest record must be read.
bool has_skin(const Gltf& g);

// The pose, or an ImportProblem with the reason. `rest` (exchange axes) is the
// record the rig must be bound in, null when there is none.
ImportedPose pose_from_gltf(Gltf& g, const std::string& clip_name, double time, const std::vector<Point3>* rest,
                            const std::string& rest_source);
