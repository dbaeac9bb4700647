// The fighter as a skeleton: one bone per rigid part of the body, its origin
// on the hinge the joints turn the part about, and every record as one rigid
// motion per part, found by a least-squares fit of the part's vertices.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "body/skeleton.h"
#include "tools/pose_tool/mesh_files.h"

using Vec3 = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x, y, z, w as glTF writes them

// p -> rotation * p + shift.
struct Rigid {
    Quat rotation{0, 0, 0, 1};
    Vec3 shift{0, 0, 0};
};

Vec3 rotate(const Quat& q, const Vec3& v);
Vec3 move_point(const Rigid& m, const Vec3& p);
Rigid compose(const Rigid& a, const Rigid& b);  // a after b
Rigid inverse(const Rigid& m);
Quat normalised(const Quat& q);

// The rigid motion that takes `from` closest onto `to` (least squares), and
// the largest distance left between a moved point and its target.
struct Fit {
    Rigid motion;
    double residual = 0;
};
Fit fit_rigid(const std::vector<Vec3>& from, const std::vector<Vec3>& to);

// Where each part's bone sits in a pose (exchange axes): on the lines its own
// joint rows turn it about, nearest to all of them, near their vertices.
std::array<Vec3, PART_COUNT> bone_origins(const std::vector<Point3>& points);

// One record as a motion per part from the rest pose, with the part whose
// fit is worst.
struct PosedRig {
    std::array<Rigid, PART_COUNT> motion;  // rest -> record, in exchange axes
    double residual = 0;
    int worst_part = 0;
};
PosedRig pose_rig(const std::vector<Point3>& rest, const std::vector<Point3>& record);

// The exported skeleton. Joint p below PART_COUNT is part p (the skin's
// weights name parts by number); ROOT_JOINT is the root, at the floor under
// the pelvis, that carries the body's travel; after it comes an end joint at
// the tip of each part that has no part hanging from it (the head's top, a
// toe, a finger's end), so that other tools see every bone's length.
constexpr int ROOT_JOINT = PART_COUNT;

struct RigJoint {
    int parent = -1;   // joint number; -1 for the root
    int part = -1;     // the part it moves with; -1 for the root
    bool end = false;  // an end joint, which nothing is skinned to
    // The joint's frame at rest, to exchange axes: its origin on the hinge,
    // x along the part's own hinge (the one across the limb), y towards the
    // part's tip; the root's is the world's, moved to the floor.
    Rigid bind;
    double length = 0;  // from the origin to the tip along y, metres
    // The part's own turns: the joint (in menu order) and its line's
    // direction in the joint's frame.
    std::vector<std::pair<int, Vec3>> hinges;
};
using Skeleton = std::vector<RigJoint>;

Skeleton build_skeleton(const std::vector<Point3>& rest);

// The joints' transforms relative to their parents (as glTF nodes hold them)
// for a pose given as each part's motion from rest. The root follows the
// pelvis along the floor and the pelvis keeps its height and turn; with
// `rotations_only` the root takes all of the pelvis's travel and every other
// joint keeps its rest offset from its parent, only turning, and `error` is
// the farthest a vertex ends up from where the pose puts it (metres).
struct PosedJoints {
    std::vector<Rigid> local;
    double error = 0;
};
PosedJoints posed_joints(const Skeleton& skeleton, const std::vector<Point3>& rest,
                         const std::array<Rigid, PART_COUNT>& motion, bool rotations_only);

// Residual above which a part counts as changed in shape (metres): the joint
// turns keep parts rigid to float rounding, some micrometres.
constexpr double RIGID_TOLERANCE = 1e-4;
