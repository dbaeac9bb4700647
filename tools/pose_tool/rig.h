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

// A bone's transform relative to its parent's (its origin in the parent's
// frame and its turn), as glTF nodes hold them, for a posed rig.
std::array<Rigid, PART_COUNT> local_transforms(const std::array<Vec3, PART_COUNT>& rest_origins,
                                               const std::array<Rigid, PART_COUNT>& motion);

// Residual above which a part counts as changed in shape (metres): the joint
// turns keep parts rigid to float rounding, some micrometres.
constexpr double RIGID_TOLERANCE = 1e-4;
