#include "tools/pose_tool/rig.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 scale(const Vec3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 vec(const Point3& p) { return {p[0], p[1], p[2]}; }

// Quaternion product with w stored last. The result turns by b first and then by a, so the order
// of the arguments matters.
Quat multiply(const Quat& a, const Quat& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// Eigenvector of the largest eigenvalue of a symmetric 4 x 4 matrix (Jacobi
// sweeps: small, exact enough and never fails to converge).
std::array<double, 4> largest_eigenvector(std::array<std::array<double, 4>, 4> a) {
    // Starts as the identity and collects every turn made on a; its columns end up as the
    // eigenvectors.
    std::array<std::array<double, 4>, 4> v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        // Sum of squares above the diagonal. The limit is absolute, so with large entries rounding
        // may keep the sum above it and the sweep count ends the loop.
        if (off < 1e-30) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                // An entry that is already zero needs no turn and would divide by zero in theta.
                if (std::fabs(a[p][q]) < 1e-300) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // The smaller of the two possible tangents, so a turn is at most 45 degrees. With
                // both diagonal entries 2 and 1 between them, theta is 0 and t is 1, and the
                // diagonal becomes 1 and 3. Counting theta 0 as positive keeps t from being 0
                // there.
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows, which together keep a symmetric. Both old values are
                // saved because each new one needs the pair.
                for (int k = 0; k < 4; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq, a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk, a[q][k] = s * pk + c * qk;
                }
                // Only the columns of v turn, so column i stays paired with the diagonal entry
                // a[i][i].
                for (int k = 0; k < 4; ++k) {
                    const double kp = v[k][p], kq = v[k][q];
                    v[k][p] = c * kp - s * kq, v[k][q] = s * kp + c * kq;
                }
            }
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

}  // namespace

// The quaternion must not be all zero, since its length is the divisor. For example 0,0,0,-2
// becomes 0,0,0,1.
Quat normalised(const Quat& q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // One of the two equal quaternions, the one with w >= 0, so that files
    // and fits agree on the sign.
    const double k = (q[3] < 0 ? -1 : 1) / n;
    return {q[0] * k, q[1] * k, q[2] * k, q[3] * k};
}

// Needs a unit quaternion. A quarter turn about z, 0,0,0.707,0.707, takes 1,0,0 through t =
// 0,1.414,0 to 1,1,0 plus -1,0,0, which is 0,1,0.
Vec3 rotate(const Quat& q, const Vec3& v) {
    const Vec3 u{q[0], q[1], q[2]};
    const Vec3 t = scale(cross(u, v), 2);
    return add(add(v, scale(t, q[3])), cross(u, t));
}

Vec3 move_point(const Rigid& m, const Vec3& p) { return add(rotate(m.rotation, p), m.shift); }

// b moves a point first, so b's shift is itself moved by a. Normalising keeps rounding from
// building up along a chain.
Rigid compose(const Rigid& a, const Rigid& b) {
    return {normalised(multiply(a.rotation, b.rotation)), move_point(a, b.shift)};
}

// Negating x, y and z undoes a turn only for a unit quaternion. The shift has to be turned back
// too, as it was added after the rotation.
Rigid inverse(const Rigid& m) {
    const Quat r{-m.rotation[0], -m.rotation[1], -m.rotation[2], m.rotation[3]};
    return {r, scale(rotate(r, m.shift), -1)};
}

// Horn's closed form: the rotation is the eigenvector of the largest
// eigenvalue of a matrix made from the centred points' cross-covariance.
Fit fit_rigid(const std::vector<Vec3>& from, const std::vector<Vec3>& to) {
    // Points are paired by index, so both lists need the same length and at least one point.
    Vec3 cf{0, 0, 0}, ct{0, 0, 0};
    for (size_t i = 0; i < from.size(); ++i) cf = add(cf, from[i]), ct = add(ct, to[i]);
    cf = scale(cf, 1.0 / from.size()), ct = scale(ct, 1.0 / to.size());
    double s[3][3] = {};
    // Taking the centres away removes the shift and leaves only the rotation to find.
    for (size_t i = 0; i < from.size(); ++i) {
        const Vec3 a = sub(from[i], cf), b = sub(to[i], ct);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) s[r][c] += a[r] * b[c];
    }
    // The first index is the axis in from, the second the axis in to; swapped, the fit would give
    // the opposite turn.
    const double xx = s[0][0], xy = s[0][1], xz = s[0][2], yx = s[1][0], yy = s[1][1], yz = s[1][2], zx = s[2][0],
                 zy = s[2][1], zz = s[2][2];
    // Rows and columns in the order w, x, y, z.
    const std::array<std::array<double, 4>, 4> n{{{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                                                  {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                                                  {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                                                  {xy - yx, zx + xz, yz + zy, -xx - yy + zz}}};
    const std::array<double, 4> e = largest_eigenvector(n);
    Fit fit;
    // The eigenvector has w first, Quat has it last.
    fit.motion.rotation = normalised({e[1], e[2], e[3], e[0]});
    fit.motion.shift = sub(ct, rotate(fit.motion.rotation, cf));
    for (size_t i = 0; i < from.size(); ++i) {
        const Vec3 d = sub(move_point(fit.motion, from[i]), to[i]);
        fit.residual = std::max(fit.residual, std::sqrt(dot(d, d)));
    }
    return fit;
}

std::array<Vec3, PART_COUNT> bone_origins(const std::vector<Point3>& points) {
    std::array<Vec3, PART_COUNT> out{};
    for (int part = 0; part < PART_COUNT; ++part) {
        // Least squares: the point nearest to every own line, with a slight
        // pull towards the lines' vertices that settles a single line (or
        // parallel ones) at the middle of its vertices, or of those that are
        // not the part's own: a line from the parent into the part (the
        // hand's twist, from the forearm's point) starts at the joint.
        constexpr double PULL = 1e-3;
        double m[3][3] = {}, r[3] = {};
        Vec3 mean{0, 0, 0}, outside{0, 0, 0};
        int ends = 0, outside_ends = 0;
        const auto own = [&](int v) { return body_parts[part].first <= v && v <= body_parts[part].last; };
        auto line = [&](const Vec3& a, Vec3 d) {
            const double len = std::sqrt(dot(d, d));
            if (len == 0) return;
            d = scale(d, 1 / len);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double p = (i == j) - d[i] * d[j];
                    m[i][j] += p;
                    r[i] += p * a[j];
                }
        };
        for (const JointRow& row : joint_rows) {
            if (!own_row(row, part) || row.kind == TurnKind::other_body) continue;
            const Vec3 from = vec(points[row.from]);
            if (row.kind == TurnKind::vertical) {
                line(from, {0, 1, 0});
                mean = add(mean, from), ++ends;
                if (!own(row.from)) outside = add(outside, from), ++outside_ends;
            } else {
                const Vec3 to = vec(points[row.to]);
                line(from, sub(to, from));
                mean = add(mean, add(from, to)), ends += 2;
                if (!own(row.from)) outside = add(outside, from), ++outside_ends;
                if (!own(row.to)) outside = add(outside, to), ++outside_ends;
            }
        }
        if (ends == 0) {
            for (int v = body_parts[part].first; v <= body_parts[part].last; ++v) mean = add(mean, vec(points[v]));
            out[part] = scale(mean, 1.0 / (body_parts[part].last - body_parts[part].first + 1));
            continue;
        }
        mean = outside_ends > 0 ? scale(outside, 1.0 / outside_ends) : scale(mean, 1.0 / ends);
        for (int i = 0; i < 3; ++i) m[i][i] += PULL, r[i] += PULL * mean[i];
        // Cramer's rule on the 3 x 3 system m p = r.
        auto det = [](const double a[3][3]) {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                   a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                   a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        const double d = det(m);
        for (int k = 0; k < 3; ++k) {
            double mk[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? r[i] : m[i][j];
            out[part][k] = det(mk) / d;
        }
    }
    return out;
}

PosedRig pose_rig(const std::vector<Point3>& rest, const std::vector<Point3>& record) {
    PosedRig rig;
    for (int part = 0; part < PART_COUNT; ++part) {
        std::vector<Vec3> from, to;
        for (int v = body_parts[part].first; v <= body_parts[part].last; ++v)
            from.push_back(vec(rest[v])), to.push_back(vec(record[v]));
        const Fit fit = fit_rigid(from, to);
        rig.motion[part] = fit.motion;
        // Strictly greater, so on a tie the lower part number stays.
        if (fit.residual > rig.residual) rig.residual = fit.residual, rig.worst_part = part;
    }
    return rig;
}

namespace {

Vec3 unit(const Vec3& v) { return scale(v, 1 / std::sqrt(dot(v, v))); }

// A rotation from its frame's axes (the columns of the matrix x y z).
Quat frame_rotation(const Vec3& x, const Vec3& y, const Vec3& z) {
    const double m00 = x[0], m11 = y[1], m22 = z[2], trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {(y[2] - z[1]) / s, (z[0] - x[2]) / s, (x[1] - y[0]) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (y[0] + x[1]) / s, (z[0] + x[2]) / s, (y[2] - z[1]) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(y[0] + x[1]) / s, s / 4, (z[1] + y[2]) / s, (z[0] - x[2]) / s};
    } else {
        const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(z[0] + x[2]) / s, (z[1] + y[2]) / s, s / 4, (x[1] - y[0]) / s};
    }
    return normalised(q);
}

// Where a part's bone ends, inside the part: towards the middle of its far
// end (the vertices reaching farthest the way the part extends from its
// origin), a little short of it. The pelvis, whose origin is its middle,
// extends towards the first part hanging from it, the torso.
Vec3 tip_of(int part, const Vec3& origin, const std::vector<Point3>& rest,
            const std::array<Vec3, PART_COUNT>& origins) {
    const BodyPart& b = body_parts[part];
    Vec3 middle{0, 0, 0};
    double reach = 0;
    for (int v = b.first; v <= b.last; ++v) {
        middle = add(middle, vec(rest[v]));
        const Vec3 d = sub(vec(rest[v]), origin);
        reach = std::max(reach, std::sqrt(dot(d, d)));
    }
    middle = scale(middle, 1.0 / (b.last - b.first + 1));
    Vec3 way = sub(middle, origin);
    if (std::sqrt(dot(way, way)) < reach / 4) {
        way = {0, 1, 0};
        for (int c = PART_COUNT - 1; c >= 0; --c)
            if (part_parent[c] == part) way = sub(origins[c], origin);
    }
    way = unit(way);
    double far = -1e9;
    for (int v = b.first; v <= b.last; ++v) far = std::max(far, dot(sub(vec(rest[v]), origin), way));
    Vec3 end{0, 0, 0};
    int n = 0;
    for (int v = b.first; v <= b.last; ++v)
        if (dot(sub(vec(rest[v]), origin), way) >= far - 0.1 * reach) end = add(end, vec(rest[v])), ++n;
    end = scale(end, 1.0 / n);
    return add(origin, scale(sub(end, origin), 0.95));
}

}  // namespace

Skeleton build_skeleton(const std::vector<Point3>& rest) {
    const std::array<Vec3, PART_COUNT> origins = bone_origins(rest);
    Skeleton s(PART_COUNT + 1);
    std::array<Vec3, PART_COUNT> tips{};
    for (int p = 0; p < PART_COUNT; ++p) {
        RigJoint& j = s[p];
        j.part = p;
        j.parent = part_parent[p] < 0 ? ROOT_JOINT : part_parent[p];
        tips[p] = tip_of(p, origins[p], rest, origins);
        const Vec3 along = unit(sub(tips[p], origins[p]));
        // The own hinge most across the limb is x; y is the way to the tip
        // square to it. A part whose only hinge runs along it (the hand's
        // twist) has that hinge as y.
        std::vector<std::pair<int, Vec3>> lines;
        for (const JointRow& row : joint_rows) {
            if (!own_row(row, p) || row.kind == TurnKind::other_body) continue;
            Vec3 d = row.kind == TurnKind::vertical ? Vec3{0, 1, 0} : sub(vec(rest[row.to]), vec(rest[row.from]));
            // The turn is about the line with its height part upwards.
            if (d[1] < 0) d = scale(d, -1);
            if (dot(d, d) > 0) lines.push_back({row.joint, unit(d)});
        }
        Vec3 x{1, 0, 0}, y = along;
        const std::pair<int, Vec3>* across = nullptr;
        for (const auto& line : lines)
            if (!across || std::fabs(dot(line.second, along)) < std::fabs(dot(across->second, along))) across = &line;
        if (across && std::fabs(dot(across->second, along)) < std::cos(M_PI / 4)) {
            x = across->second;
            y = unit(sub(along, scale(x, dot(along, x))));
        } else {
            if (across) y = dot(across->second, along) < 0 ? scale(across->second, -1) : across->second;
            const Vec3 side = std::fabs(y[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            x = unit(sub(side, scale(y, dot(side, y))));
        }
        const Vec3 z = cross(x, y);
        j.bind = {frame_rotation(x, y, z), origins[p]};
        j.length = dot(sub(tips[p], origins[p]), y);
        const Rigid to_joint = inverse(j.bind);
        for (const auto& [joint, d] : lines) j.hinges.push_back({joint, rotate(to_joint.rotation, d)});
    }
    // The root stands where the record's floor is, under the pelvis.
    int pelvis = 0;
    while (part_parent[pelvis] >= 0) ++pelvis;
    RigJoint& root = s[ROOT_JOINT];
    root.bind.shift = {origins[pelvis][0], 0, origins[pelvis][2]};
    root.length = origins[pelvis][1];
    for (int p = 0; p < PART_COUNT; ++p) {
        bool leaf = true;
        for (int c = 0; c < PART_COUNT; ++c) leaf &= part_parent[c] != p;
        if (!leaf) continue;
        RigJoint end;
        end.parent = p;
        end.part = p;
        end.end = true;
        end.bind = {s[p].bind.rotation, tips[p]};
        end.length = s[p].length / 4;
        s.push_back(end);
    }
    return s;
}

PosedJoints posed_joints(const Skeleton& skeleton, const std::vector<Point3>& rest,
                         const std::array<Rigid, PART_COUNT>& motion, bool rotations_only) {
    const size_t n = skeleton.size();
    // Each joint's frame in the pose: its part's motion after its rest frame.
    std::vector<Rigid> world(n);
    int pelvis = 0;
    while (part_parent[pelvis] >= 0) ++pelvis;
    for (size_t j = 0; j < n; ++j)
        if (skeleton[j].part >= 0) world[j] = compose(motion[skeleton[j].part], skeleton[j].bind);
    Vec3 travel = sub(world[pelvis].shift, skeleton[pelvis].bind.shift);
    if (!rotations_only) travel[1] = 0;
    world[ROOT_JOINT] = {skeleton[ROOT_JOINT].bind.rotation, add(skeleton[ROOT_JOINT].bind.shift, travel)};
    PosedJoints out;
    out.local.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const int parent = skeleton[j].parent;
        out.local[j] = parent < 0 ? world[j] : compose(inverse(world[parent]), world[j]);
        if (rotations_only && parent >= 0)
            out.local[j].shift = compose(inverse(skeleton[parent].bind), skeleton[j].bind).shift;
    }
    if (!rotations_only) return out;
    // Where the turns alone put each part, against where the pose has it.
    std::vector<Rigid> shown(n);
    std::vector<bool> done(n, false);
    for (size_t pass = 0; pass < n; ++pass)
        for (size_t j = 0; j < n; ++j) {
            const int parent = skeleton[j].parent;
            if (done[j] || (parent >= 0 && !done[parent])) continue;
            shown[j] = parent < 0 ? out.local[j] : compose(shown[parent], out.local[j]);
            done[j] = true;
        }
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const int p = part_of_vertex(v);
        const Vec3 at = vec(rest[v]);
        const Vec3 want = move_point(motion[p], at);
        const Vec3 got = move_point(compose(shown[p], inverse(skeleton[p].bind)), at);
        const Vec3 d = sub(got, want);
        out.error = std::max(out.error, std::sqrt(dot(d, d)));
    }
    return out;
}
