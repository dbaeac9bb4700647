// Our sample fighter, built as rings of four corners placed along the bones of
// a small skeleton. Every hinge that a joint turns about is a ring diagonal or
// a vertex pair of this layout, so the skeleton decides where each joint
// bends.
//
// Corner orders follow what the joints expect of them:
//  - head and torso rings: corner 0 in front, 1 on the right, 3 on the left;
//  - pelvis ring: 33 behind, 34 left, 35 in front, 36 right, so that the pitch
//    of the whole body about 34 -> 36 tips it backwards for positive angles;
//  - arm rings: corner 0 in front, corner 1 on the body's side (inner);
//  - leg rings: corner 0 in front, corner 1 on the outer side;
//  - hand and finger rings: corner 0 on the back of the hand, corner 1 towards
//    the thumb, so that the finger hinges run across the hand and a positive
//    finger angle curls towards the palm (the palms face down).
// The left limbs are built as right limbs and mirrored (y -> -y) in the same
// vertex order.
//
// Hinge pairs that a left joint runs in the reversed direction are kept exactly
// level (both vertices at one height): only then is a reversed pair the mirror
// of the right-hand turn, since a turn always takes its axis pointing upwards.
#include "body/sample_body.h"

#include <cmath>

namespace {

struct V {
    double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(double k, V a) { return {k * a.x, k * a.y, k * a.z}; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

constexpr V X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

double rad(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

// Turned about the vertical; a level vector stays exactly level.
V yawed(V v, double degrees) {
    const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// Turned right-handedly about the unit axis k, for k perpendicular to v.
V turned(V v, V k, double degrees) {
    return std::cos(rad(degrees)) * v + std::sin(rad(degrees)) * cross(k, v);
}

// A bone in the vertical plane through the level direction f, leaning from
// straight down towards f by `lean` degrees, and its front (perpendicular,
// towards f when upright).
V bone(V f, double lean) { return std::sin(rad(lean)) * f - std::cos(rad(lean)) * Z; }
V bone_front(V f, double lean) { return std::cos(rad(lean)) * f + std::sin(rad(lean)) * Z; }

using Points = std::array<V, BODY_VERTICES>;

// Ring of four corners: 0 and 2 along u0, 1 and 3 along u1.
void ring(Points& p, int first, V centre, V u0, double r0, V u1, double r1) {
    p[first] = centre + r0 * u0;
    p[first + 1] = centre + r1 * u1;
    p[first + 2] = centre - r0 * u0;
    p[first + 3] = centre - r1 * u1;
}

// Heights of the skeleton, in model units (the figure is about 110 tall).
constexpr double ANKLE_HEIGHT = 5.0;   // ankle centre above the sole
constexpr double THIGH = 26.0;         // hip to knee
constexpr double SHIN = 27.5;          // knee to ankle
constexpr double UPPER_ARM = 20.0;     // shoulder to elbow
constexpr double FOREARM = 15.0;       // elbow to wrist
constexpr double HIP_SIDE = 7.0;       // hip joints either side of the middle
constexpr double SHOULDER_SIDE = 15.5;

struct LegStance {
    double step;        // ankle ahead of the hip (negative: behind)
    double yaw;         // the leg's plane turned about the vertical (toe out < 0)
};

struct ArmStance {
    double lean;        // upper arm forward of hanging straight down
    double inward;      // arm's plane turned towards the middle
    double elbow;       // elbow bend
};

// Stance: left foot half a step forward, knees bent about 30 degrees, the
// lead (left) fist a little further out than the rear one.
constexpr double STEP = 9.5;
constexpr double KNEE_BEND = 30.0;
constexpr LegStance RIGHT_LEG{-STEP, -12.0};
constexpr LegStance LEFT_LEG{STEP, 0.0};
constexpr ArmStance RIGHT_ARM{15.0, 25.0, 110.0};
constexpr ArmStance LEFT_ARM{30.0, 20.0, 100.0};

// Hip height that gives both legs the stance's knee bend with the ankles
// STEP ahead of and behind the hips.
double hip_height() {
    const double reach2 = THIGH * THIGH + SHIN * SHIN + 2 * THIGH * SHIN * std::cos(rad(KNEE_BEND));
    return ANKLE_HEIGHT + std::sqrt(reach2 - STEP * STEP);
}

void build_head(Points& p, double h) {
    // First and last rings small and with their front corners (0 and 16) one
    // above the other, so the head's yaw axis 0 -> 16 is a vertical line just
    // in front of the head's middle.
    const V right = -1.0 * Y;
    ring(p, 0, {1.0, 0, h + 54.0}, X, 2.0, right, 2.0);    // crown
    ring(p, 4, {0.8, 0, h + 51.0}, X, 6.0, right, 5.6);    // brow
    ring(p, 8, {1.2, 0, h + 45.5}, X, 5.6, right, 5.2);    // mouth
    ring(p, 12, {1.0, 0, h + 41.5}, X, 3.8, right, 3.6);   // chin
    ring(p, 16, {0.0, 0, h + 38.5}, X, 3.0, right, 3.0);   // neck
}

void build_torso(Points& p, double h) {
    // Top to bottom, so the last ring (28..31) is the waist the body bends at.
    const V right = -1.0 * Y;
    ring(p, 20, {0.5, 0, h + 36.0}, X, 7.5, right, 16.5);  // shoulders
    ring(p, 24, {1.0, 0, h + 23.0}, X, 9.5, right, 14.5);  // chest
    ring(p, 28, {0.0, 0, h + 4.0}, X, 7.5, right, 11.0);   // waist
}

void build_pelvis(Points& p, double h) {
    p[32] = {0, 0, h + 14.0};
    ring(p, 33, {0, 0, h + 1.5}, -1.0 * X, 8.0, Y, 12.5);
    p[37] = {0, 0, h - 8.5};
}

// One finger from its base B along the level direction `along`, with `side`
// the level direction of corner 1; curls (degrees) bend towards the palm.
void build_finger(Points& p, int b, V base, V along, V side, double curl1, double curl2,
                  double len1, double len2, double w0, double w1, double w2) {
    const V dir1 = turned(along, side, curl1), up1 = turned(Z, side, curl1);
    ring(p, b, base, up1, w0, side, w0);
    const V knuckle = base + len1 * dir1;
    p[b + 4] = knuckle + w1 * up1;
    p[b + 6] = knuckle + w1 * side;
    p[b + 5] = knuckle - w1 * up1;
    p[b + 7] = knuckle - w1 * side;
    const V dir2 = turned(dir1, side, curl2), up2 = turned(up1, side, curl2);
    p[b + 8] = knuckle + w1 * up2;
    p[b + 9] = knuckle - w1 * up2;
    ring(p, b + 10, knuckle + len2 * dir2, up2, w2, side, w2);
}

// A right arm from vertex b (38): upper arm, forearm, hand, thumb and four
// fingers. Inner is +y.
void build_arm(Points& p, int b, const ArmStance& s, double h) {
    const V shoulder{0, -SHOULDER_SIDE, h + 32.0};
    // The arm swings in a vertical plane turned inwards. The shoulder's two
    // rings are level and square to that plane, so the arm's pitch axis
    // (43 -> 45) is parallel to the elbow hinge and a pitch keeps the elbow
    // hinge level; the roll axis (42 -> 44) runs along the plane.
    const V fwd = yawed(X, s.inward), inner = yawed(Y, s.inward);
    ring(p, b, shoulder + V{-0.5, 1.5, 3.2}, fwd, 3.4, inner, 3.4);
    ring(p, b + 4, shoulder, fwd, 4.4, inner, 4.4);

    const V upper = bone(fwd, s.lean), upper_front = bone_front(fwd, s.lean);
    ring(p, b + 8, shoulder + 10.0 * upper, upper_front, 4.0, inner, 4.0);
    const V elbow = shoulder + UPPER_ARM * upper;
    ring(p, b + 12, elbow, upper_front, 3.4, inner, 3.4);  // elbow hinge 51 -> 53

    const double fore_lean = s.lean + s.elbow;
    const V fore = bone(fwd, fore_lean), fore_front = bone_front(fwd, fore_lean);
    ring(p, b + 16, elbow, fore_front, 3.2, inner, 3.2);
    ring(p, b + 20, elbow + 12.5 * fore, fore_front, 2.5, inner, 2.6);
    const V wrist = elbow + FOREARM * fore;
    p[b + 24] = wrist;

    // The hand is bent level at the wrist: its twist axis (forearm apex to hand
    // apex) must be level for the left hand's reversed pair to mirror it.
    ring(p, b + 25, wrist, Z, 1.6, inner, 2.8);
    ring(p, b + 29, wrist + 6.0 * fwd, Z, 1.9, inner, 3.6);
    p[b + 33] = wrist + 7.5 * fwd;

    // Finger 1 is the thumb, on the inner side and pointing inwards; 2..5 are
    // index to little finger across the knuckles.
    build_finger(p, b + 34, wrist + 2.5 * fwd + 3.0 * inner - 0.6 * Z, yawed(fwd, 40.0),
                 yawed(inner, 40.0), 15.0, 15.0, 2.4, 2.2, 0.95, 0.85, 0.75);
    constexpr double across[4] = {2.7, 0.9, -0.9, -2.7};
    for (int f = 0; f < 4; ++f)
        build_finger(p, b + 48 + 14 * f, wrist + 6.3 * fwd + across[f] * inner, fwd, inner, 20.0,
                     25.0, 3.2, 3.0, 0.85, 0.8, 0.7);
}

// A right leg from vertex b (246): thigh, shin, foot. Outer is -y.
void build_leg(Points& p, int b, const LegStance& s, double h) {
    const V hip{0, -HIP_SIDE, h};
    const V fwd = yawed(X, s.yaw), outer = yawed(-1.0 * Y, s.yaw);

    // Two-bone reach from the hip to the ankle, knee forward.
    const double drop = h - ANKLE_HEIGHT;
    const double reach = std::sqrt(s.step * s.step + drop * drop);
    const double to_ankle = std::atan2(s.step, drop) * 180.0 / 3.14159265358979323846;
    const double at_hip =
        std::acos((THIGH * THIGH + reach * reach - SHIN * SHIN) / (2 * THIGH * reach)) * 180.0 /
        3.14159265358979323846;
    const double knee =
        std::acos((reach * reach - THIGH * THIGH - SHIN * SHIN) / (2 * THIGH * SHIN)) * 180.0 /
        3.14159265358979323846;
    const double thigh_lean = to_ankle + at_hip, shin_lean = thigh_lean - knee;

    // Hip ring level and square to the leg's plane: pitch 247 -> 249 across,
    // roll 248 -> 246 along.
    ring(p, b, hip, fwd, 6.0, outer, 6.0);
    const V thigh = bone(fwd, thigh_lean), thigh_front = bone_front(fwd, thigh_lean);
    ring(p, b + 4, hip + 7.0 * thigh, thigh_front, 5.8, outer, 5.8);
    ring(p, b + 8, hip + 16.0 * thigh, thigh_front, 5.0, outer, 5.0);
    const V knee_at = hip + THIGH * thigh;
    ring(p, b + 12, knee_at, thigh_front, 4.0, outer, 4.0);  // knee hinge 259 -> 261

    const V shin = bone(fwd, shin_lean), shin_front = bone_front(fwd, shin_lean);
    ring(p, b + 16, knee_at, shin_front, 4.0, outer, 4.0);
    ring(p, b + 20, knee_at + 9.0 * shin, shin_front, 4.2, outer, 4.2);
    const V ankle = knee_at + SHIN * shin;
    ring(p, b + 24, ankle, fwd, 2.8, outer, 2.8);  // level: the foot rolls about 270 -> 272

    // Foot: top loop heel, ankle, instep, toe along the outer side (b..b+3) and
    // back along the inner side (b+4..b+7); b+1 -> b+6 runs through the ankle
    // parallel to the knee hinge. The sole loop b+8..b+13 lies on the ground.
    const int f = b + 28;
    auto at = [&](double along, double out, double up) {
        return ankle + along * fwd + out * outer + up * Z;
    };
    const double sole = -ANKLE_HEIGHT;
    p[f + 0] = at(-3.6, 3.4, 0.5);
    p[f + 1] = at(0.0, 3.4, 0.0);
    p[f + 2] = at(6.0, 3.4, -2.2);
    p[f + 3] = at(12.0, 3.2, -3.6);
    p[f + 4] = at(12.0, -3.2, -3.6);
    p[f + 5] = at(6.0, -3.4, -2.2);
    p[f + 6] = at(0.0, -3.4, 0.0);
    p[f + 7] = at(-3.6, -3.4, 0.5);
    p[f + 8] = at(-3.6, 3.4, sole);
    p[f + 9] = at(0.5, 3.4, sole);
    p[f + 10] = at(12.5, 3.2, sole);
    p[f + 11] = at(12.5, -3.2, sole);
    p[f + 12] = at(0.5, -3.4, sole);
    p[f + 13] = at(-3.6, -3.4, sole);
}

void mirror(Points& p, int first, int last) {
    for (int i = first; i <= last; ++i) p[i].y = -p[i].y;
}

}  // namespace

BodyPositions sample_body() {
    Points p{};
    const double h = hip_height();
    build_head(p, h);
    build_torso(p, h);
    build_pelvis(p, h);
    build_arm(p, 38, RIGHT_ARM, h);
    build_arm(p, 142, LEFT_ARM, h);
    mirror(p, 142, 245);
    build_leg(p, 246, RIGHT_LEG, h);
    build_leg(p, 288, LEFT_LEG, h);
    mirror(p, 288, LAST_BODY_VERTEX);

    // Stored relative, as a pose record holds it.
    const V origin{p[PELVIS_APEX].x, p[PELVIS_APEX].y, p[LAST_BODY_VERTEX].z};
    BodyPositions out{};
    for (int i = 0; i < BODY_VERTICES; ++i) {
        const V q = p[i] - origin;
        out[i] = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
    }
    return out;
}
