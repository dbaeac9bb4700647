#include "body/joint_bends.h"

#include <cmath>
#include <vector>

#include "body/joint_limits.h"
#include "body/mirror.h"
#include "body/skeleton.h"

namespace {

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec unit(Vec a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? (1 / l) * a : Vec{1, 0, 0};
}

// Rows of a 3 x 3 matrix.
struct Mat {
    Vec r[3];
};
Vec operator*(const Mat& m, Vec v) { return {dot(m.r[0], v), dot(m.r[1], v), dot(m.r[2], v)}; }
Mat transpose(const Mat& m) {
    return {{{m.r[0].x, m.r[1].x, m.r[2].x}, {m.r[0].y, m.r[1].y, m.r[2].y}, {m.r[0].z, m.r[1].z, m.r[2].z}}};
}
Mat operator*(const Mat& a, const Mat& b) {
    const Mat bt = transpose(b);
    Mat m;
    for (int i = 0; i < 3; ++i) m.r[i] = {dot(a.r[i], bt.r[0]), dot(a.r[i], bt.r[1]), dot(a.r[i], bt.r[2])};
    return m;
}
Mat rotation(Vec a, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
             {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
             {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}}};
}

Vec at(const BodyPositions& pose, int vertex) {
    const BodyPoint& p = pose[vertex];
    return {p.x, p.y, p.z};
}

// A part's orientation: an orthonormal frame on three of its vertices (its
// first two and its last, never in one line), as the rows of a matrix.
Mat frame(const BodyPositions& pose, int part) {
    const BodyPart& p = body_parts[part];
    const Vec o = at(pose, p.first);
    const Vec e1 = unit(at(pose, p.first + 1) - o);
    const Vec w = at(pose, p.last) - o;
    const Vec e2 = unit(w - dot(w, e1) * e1);
    return {{e1, e2, cross(e1, e2)}};
}

const BodyPositions& stance_pose() {
    static const BodyPositions pose = sample_body();
    return pose;
}

// The line a joint's row turns about in the stance, from its first vertex
// to its second, as the part carries it.
Vec hinge(int joint) {
    const JointRow& row = rows_of(joint)[0];
    const BodyPositions& stance = stance_pose();
    return unit(at(stance, row.to) - at(stance, row.from));
}

// general_rotation takes the height part of its line as positive, so a hinge
// that a turn has tipped below the horizontal turns about its reflection in
// the horizontal plane instead. `placed` brings the stance's directions to
// where the hinge stands in the world when it turns; the answer is seen from
// the stance again.
Vec turning_line(const Mat& placed, Vec line) {
    Vec world = placed * line;
    world.z = std::fabs(world.z);
    return unit(transpose(placed) * world);
}

// The signed angle that turns `from` onto `to` about the unit axis a, both
// seen across it.
double angle_about(Vec a, Vec from, Vec to) {
    from = from - dot(from, a) * a;
    to = to - dot(to, a) * a;
    return std::atan2(dot(a, cross(from, to)), dot(from, to));
}

// The angle of a turn about a.
double turn_about(const Mat& r, Vec a) {
    const Vec helper = std::fabs(a.x) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec u = unit(cross(a, helper));
    return angle_about(a, u, r * u);
}

// r = turn(line2 as the first turn and the parent left it, second) * turn(c1,
// first), the second hinge riding on the part: the first angle is the one
// after which what remains of r is a turn about where the second hinge then
// turns. Found on a one-degree sweep, then narrowed; of two answers the
// smaller pair of angles.
void split_riding(const Mat& r, const Mat& parent, Vec c1, Vec line2, double& first, double& second) {
    second = 0;
    const auto rest = [&](double a1, Vec& c2) {
        const Mat r1 = rotation(c1, a1);
        c2 = turning_line(parent, r1 * line2);
        return r * transpose(r1);
    };
    const auto miss = [&](double a1) {
        Vec c2;
        const Mat left = rest(a1, c2);
        const Vec moved = left * c2 - c2;
        return dot(moved, moved);
    };
    double sweep[360];
    for (int d = 0; d < 360; ++d) sweep[d] = miss((d - 180) * M_PI / 180);
    double best = 0, best_miss = INFINITY, best_size = INFINITY;
    for (int d = 0; d < 360; ++d) {
        if (sweep[d] > sweep[(d + 359) % 360] || sweep[d] > sweep[(d + 1) % 360]) continue;
        double lo = (d - 181) * M_PI / 180, hi = (d - 179) * M_PI / 180;
        for (int i = 0; i < 40; ++i) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (miss(m1) < miss(m2))
                hi = m2;
            else
                lo = m1;
        }
        const double a1 = std::remainder((lo + hi) / 2, 2 * M_PI), m = miss(a1);
        Vec c2;
        const double a2 = turn_about(rest(a1, c2), c2);
        const double size = std::fabs(a1) + std::fabs(a2);
        if (m < best_miss - 1e-9 || (m < best_miss + 1e-9 && size < best_size))
            best = a1, best_miss = m, best_size = size, second = a2;
    }
    first = best;
}

// One part and the joints that bend it against its parent, in menu order. A
// second joint whose hinge lies on the parent turns before the first in the
// product (its line stayed where it was while the first turned).
struct Measure {
    int part, parent;
    JointId first;
    int second;  // a JointId, or -1
    bool second_on_parent;
};

constexpr int part_named(const char* name) {
    for (int p = 0; p < PART_COUNT; ++p) {
        const char* a = body_parts[p].name;
        const char* b = name;
        while (*a != 0 && *a == *b) ++a, ++b;
        if (*a == 0 && *b == 0) return p;
    }
    return -1;
}

constexpr Measure M(const char* part, const char* parent, JointId first, int second = -1, bool on_parent = false) {
    return {part_named(part), part_named(parent), first, second, on_parent};
}

// clang-format off
constexpr Measure measures[] = {
    M("head", "torso", J_yaw_head, J_pitch_head),
    M("torso", "pelvis", J_yaw_body, J_pitch_body),
    M("r_upper_arm", "torso", J_pitch_r_arm, J_roll_r_arm),
    M("r_forearm", "r_upper_arm", J_r_elbow),
    M("r_hand", "r_forearm", J_r_hand),
    M("l_upper_arm", "torso", J_pitch_l_arm, J_roll_l_arm),
    M("l_forearm", "l_upper_arm", J_l_elbow),
    M("l_hand", "l_forearm", J_l_hand),
    M("r_thigh", "pelvis", J_pitch_r_leg, J_roll_r_leg),
    M("r_shin", "r_thigh", J_r_lap),
    M("r_foot", "r_shin", J_pitch_r_foot, J_roll_r_foot, true),
    M("l_thigh", "pelvis", J_pitch_l_leg, J_roll_l_leg),
    M("l_shin", "l_thigh", J_l_lap),
    M("l_foot", "l_shin", J_pitch_l_foot, J_roll_l_foot, true),
    M("r_finger1_base", "r_hand", J_right_finger1), M("r_finger2_base", "r_hand", J_right_finger2),
    M("r_finger3_base", "r_hand", J_right_finger3), M("r_finger4_base", "r_hand", J_right_finger4),
    M("r_finger5_base", "r_hand", J_right_finger5),
    M("l_finger1_base", "l_hand", J_left_finger1), M("l_finger2_base", "l_hand", J_left_finger2),
    M("l_finger3_base", "l_hand", J_left_finger3), M("l_finger4_base", "l_hand", J_left_finger4),
    M("l_finger5_base", "l_hand", J_left_finger5),
};
// clang-format on

double degrees(int joint, double radians) { return rows_of(joint)[0].sign * radians * 180 / M_PI; }

}  // namespace

namespace {

std::array<double, JOINT_COUNT> bends_from_stance(const BodyPositions& pose) {
    const BodyPositions& stance = stance_pose();
    std::array<double, JOINT_COUNT> bends{};
    for (const Measure& m : measures) {
        // The parent's turn since the stance, and the part's turn against it,
        // seen from the parent as it stood in the stance.
        const Mat parent = transpose(frame(pose, m.parent)) * frame(stance, m.parent);
        const Mat r = transpose(frame(stance, m.parent)) * frame(pose, m.parent) * transpose(frame(pose, m.part)) *
                      frame(stance, m.part);
        const Vec c1 = turning_line(parent, hinge(m.first));
        if (m.second < 0) {
            bends[m.first] = degrees(m.first, turn_about(r, c1));
            continue;
        }
        double first = 0, second = 0;
        if (m.second_on_parent) {
            // The second hinge stays with the parent: r = turn(c2) * turn(c1),
            // so r's inverse brings c2 to where the first turn alone takes it.
            const Vec c2 = turning_line(parent, hinge(m.second));
            const Mat back = transpose(r);
            first = -angle_about(c1, c2, back * c2);
            second = -turn_about(rotation(c1, first) * back, c2);
        } else {
            split_riding(r, parent, c1, hinge(m.second), first, second);
        }
        bends[m.first] = degrees(m.first, first);
        bends[m.second] = degrees(m.second, second);
    }
    for (const JointGroup& g : joint_groups) {
        double sum = 0, worst = 0;
        int worst_member = -1;
        for (int k = 0; k < g.members; ++k) {
            const int member = g.first_member + k;
            sum += bends[member];
            const double past = degrees_past_range(member, bends[member]);
            if (past > worst) worst = past, worst_member = member;
        }
        bends[g.joint] = worst_member >= 0 ? bends[worst_member] : sum / g.members;
    }
    return bends;
}

// The whole turn a pose holds, for telling which stance it was made from.
double total(const std::array<double, JOINT_COUNT>& bends) {
    double sum = 0;
    for (int k = 0; k < JOINT_COUNT; ++k)
        if (!joint_limits[k].free && k != J_right_finger && k != J_left_finger) sum += std::fabs(bends[k]);
    return sum;
}

}  // namespace

std::array<double, JOINT_COUNT> joint_bends(const BodyPositions& pose) {
    const std::array<double, JOINT_COUNT> direct = bends_from_stance(pose);
    // A flipped pose (the mirror of one made from the stance) is read as its
    // mirror's bends handed to the partners, each as the angle of the body
    // less the stance's, so that flipping a pose never reads as bending it.
    const std::array<double, JOINT_COUNT> flipped = bends_from_stance(mirrored(pose));
    std::array<double, JOINT_COUNT> handed{};
    for (const JointMirror& m : joint_mirrors) {
        const double angle = joint_limits[m.partner].stance + flipped[m.partner];
        handed[m.joint] = (m.sign < 0 ? -angle : angle) - joint_limits[m.joint].stance;
    }
    return total(handed) < total(direct) ? handed : direct;
}

namespace {

// The trunk a ball joint's limb is held against: the hinge that runs across
// it from its left side corner to its right one, and the vertices whose
// middles are its bottom and its top.
struct Trunk {
    JointId across;
    int bottom_first, bottom_last, top_first, top_last;
};
constexpr Trunk TORSO{J_pitch_body, 28, 31, 20, 23}, PELVIS{J_pitch_player, PELVIS_APEX, PELVIS_APEX, 32, 32};
constexpr const Trunk* trunk_of[BALL_COUNT] = {&TORSO, &TORSO, &PELVIS, &PELVIS};

Vec middle(const BodyPositions& pose, int first, int last) {
    Vec sum{0, 0, 0};
    for (int v = first; v <= last; ++v) sum = {sum.x + pose[v].x, sum.y + pose[v].y, sum.z + pose[v].z};
    return (1.0 / (last - first + 1)) * sum;
}

// The middle of a joint's ring: its hinge is a diagonal of it.
Vec ring_middle(const BodyPositions& pose, JointId joint) {
    const JointRow& row = rows_of(joint)[0];
    return 0.5 *
           Vec{pose[row.from].x + pose[row.to].x, pose[row.from].y + pose[row.to].y, pose[row.from].z + pose[row.to].z};
}

double deg(double radians) { return radians * 180 / M_PI; }
double rad(double degrees) { return degrees * M_PI / 180; }

// A direction as (out to the side, to the front, up).
Vec pointing(double raised, double toward) {
    return {std::sin(rad(raised)) * std::cos(rad(toward)), std::sin(rad(raised)) * std::sin(rad(toward)),
            -std::cos(rad(raised))};
}

// The edge of what a ball joint allows, every quarter degree round.
constexpr int EDGE_STEPS = 1440;
const std::vector<Vec>& edge(int ball) {
    static const auto edges = [] {
        std::array<std::vector<Vec>, BALL_COUNT> e;
        for (int b = 0; b < BALL_COUNT; ++b)
            for (int i = 0; i < EDGE_STEPS; ++i) {
                const double toward = -180 + 360.0 * i / EDGE_STEPS;
                e[b].push_back(pointing(most_raised(b, toward), toward));
            }
        return e;
    }();
    return edges[ball];
}

}  // namespace

LimbDirection ball_direction(const BodyPositions& pose, int ball) {
    const BallLimit& l = ball_limits[ball];
    const Trunk& t = *trunk_of[ball];
    const JointRow& across = rows_of(t.across)[0];
    const Vec right = unit(at(pose, across.to) - at(pose, across.from));
    const Vec along = middle(pose, t.top_first, t.top_last) - middle(pose, t.bottom_first, t.bottom_last);
    const Vec up = unit(along - dot(along, right) * right);
    const Vec front = cross(up, right);
    const Vec limb = ring_middle(pose, l.far_end) - ring_middle(pose, l.hinges[0]);
    const double out = l.side * dot(limb, right), ahead = dot(limb, front);
    return {deg(std::atan2(std::hypot(out, ahead), -dot(limb, up))), deg(std::atan2(ahead, out))};
}

double degrees_past_direction(int ball, LimbDirection direction) {
    if (direction.raised <= most_raised(ball, direction.toward)) return 0;
    const Vec d = pointing(direction.raised, direction.toward);
    double nearest = -1;
    for (const Vec& e : edge(ball)) nearest = std::fmax(nearest, dot(d, e));
    return deg(std::acos(std::fmin(1.0, nearest)));
}

std::array<double, JOINT_COUNT> joints_past_range(const BodyPositions& pose) {
    return joints_past_range(pose, joint_bends(pose));
}

std::array<double, JOINT_COUNT> joints_past_range(const BodyPositions& pose,
                                                  const std::array<double, JOINT_COUNT>& bends) {
    std::array<double, JOINT_COUNT> past{};
    for (int k = 0; k < JOINT_COUNT; ++k) past[k] = degrees_past_range(k, bends[k]);
    for (int b = 0; b < BALL_COUNT; ++b) {
        const double off = degrees_past_direction(b, ball_direction(pose, b));
        for (JointId h : ball_limits[b].hinges) past[h] = off;
    }
    return past;
}
