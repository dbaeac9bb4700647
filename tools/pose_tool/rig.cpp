/*
 * Turns posed vertices into rigid motions and bone transforms. pose_rig cuts the vertices into
 * parts and fits each from rest to record with fit_rigid, whose rotation comes out of
 * largest_eigenvector. bone_origins finds the point each part turns about, and local_transforms
 * joins origins and motions into parent-relative transforms. The origins must come from the same
 * rest pose the motions start from. Results are returned by value; the only state shared is the
 * read-only use of the body's part, parent and joint tables.
 */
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
        // parallel ones) at the middle of its vertices.
        constexpr double PULL = 1e-3;
        double m[3][3] = {}, r[3] = {};
        Vec3 mean{0, 0, 0};
        int ends = 0;
        auto line = [&](const Vec3& a, Vec3 d) {
            const double len = std::sqrt(dot(d, d));
            // Two ends at the same place give no direction. The row then adds no line, though its
            // ends still count in the mean.
            if (len == 0) return;
            d = scale(d, 1 / len);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // Entry of the matrix that drops the part along d. A vertical line gives the
                    // diagonal 1,0,1: it fixes x and z and leaves the height free.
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
            } else {
                const Vec3 to = vec(points[row.to]);
                line(from, sub(to, from));
                mean = add(mean, add(from, to)), ends += 2;
            }
        }
        // No joint row turns this part, so its bone sits at the mean of its own vertices; the
        // range includes last, hence the + 1.
        if (ends == 0) {
            for (int v = body_parts[part].first; v <= body_parts[part].last; ++v) mean = add(mean, vec(points[v]));
            out[part] = scale(mean, 1.0 / (body_parts[part].last - body_parts[part].first + 1));
            continue;
        }
        mean = scale(mean, 1.0 / ends);
        // Without the pull a single line leaves m singular. One vertical line at 2,5,3 gives the
        // diagonal 1.001,0.001,1.001 and r = 2.002,0.005,3.003, which solves to 2,5,3.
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

std::array<Rigid, PART_COUNT> local_transforms(const std::array<Vec3, PART_COUNT>& rest_origins,
                                               const std::array<Rigid, PART_COUNT>& motion) {
    // A bone's world transform: its rest origin, then the part's motion.
    std::array<Rigid, PART_COUNT> world{}, local{};
    // Takes the bone's own zero point to where the motion puts its rest origin.
    for (int p = 0; p < PART_COUNT; ++p) world[p] = compose(motion[p], Rigid{{0, 0, 0, 1}, rest_origins[p]});
    // A separate loop, because a parent may have a higher number than its child and must be ready.
    // A negative parent marks a root, which keeps its world transform; elsewhere the parent's
    // world after local gives the part's world again.
    for (int p = 0; p < PART_COUNT; ++p)
        local[p] = part_parent[p] < 0 ? world[p] : compose(inverse(world[part_parent[p]]), world[p]);
    return local;
}
