// Our sample fighter, built as rings of four corners placed along the bones of
// a small skeleton. Every hinge that a joint turns about is a ring diagonal or
// a vertex pair of this layout, so where each pair's two vertices sit decides
// which way a positive angle bends the joint.
//
// The game's motions were written for its own body, so they are the authority
// on those directions: each hinge below is laid so that every motion reads as
// its name says. A turn is right-handed about its pair taken pointing upwards;
// "f" is the limb's forward direction on the ground, "f x up" its right.
//
//  joint          pair      + means                 motion steps that fix it
//  yaw_head       0->16     face turns left         upright; right_zap turns the
//                                                   body 60 and the head -60 back
//                                                   onto the opponent
//  pitch_head     17->19    head tips back          runs with pitch_body's pair,
//                                                   whose third turn keeps the
//                                                   head upright by it
//  pitch_body     29->31    upper body leans back   walk_back 40 sways back,
//                                                   down_hited_2 20 is knocked
//                                                   back, upper_kick_2 60 leans
//                                                   away from the kick, guard -10
//                                                   hunches into the guard
//  yaw_body       32->37    upper body turns left   upright; right_zap 60 brings
//                                                   the right shoulder forward
//  yaw_player     32->37    whole body turns left   upright; upper_kick_2 60
//                                                   swings the turned-out rear
//                                                   leg round onto the opponent
//  pitch_player   34->36    whole body tips back    down_hited_2 40, down_hited_3
//                                                   25: thrown back onto its back
//  roll_player    33->35    leans to its right      no motion uses it
//  pitch_*_arm    43->45    arm rises forward       guard 50 / 30 lifts both arms,
//                 149->147                          left_zap and right_zap 40;
//                                                   walk_forward_2 and upper_kick
//                                                   -20 swing the right arm back
//  roll_r_arm     42->44    arm swings out (at      right_zap 90: once pitched
//                 front to  rest)                   forward the pair points down,
//                 back                              is taken reversed in height,
//                                                   and carries the straightened
//                                                   arm out and round onto the
//                                                   opponent; walk_left 30 / -30
//  roll_l_arm     148->146  arm swings out (at      left_zap 20 and guard -30
//                 back to   rest)                   steer the raised fist; the
//                 front                             pair points up once pitched
//  *_elbow        51->53    elbow bends             left_zap -80 and right_zap
//                 157->155                          -90 straighten the punching
//                                                   arm, right_zap 30 tucks the left
//  *_hand         62->71    fist turns its thumb    left_zap 90 (no motion needs
//                 175->166  side out                more of it than a turn)
//  pitch_*_leg    247->249  thigh rises forward     upper_kick_2 110 throws the
//                 291->289                          kick forward from the -40
//                                                   wind-up, upper_kick_3 20;
//                                                   walk_forward_2 -10 pushes off
//                                                   behind, walk_back_2 10 / -10
//  roll_r_leg     248->246  (turned by -angle)      walk_left 20: the right foot
//                           foot swings inwards     follows the left; upper_kick
//                                                   30 and upper_kick_2 -50 keep
//                                                   the shin on the opponent
//  roll_l_leg     290->288  foot swings outwards    walk_left 20 steps out left
//  *_lap          259->261  knee bends              upper_kick 70 winds up, -85
//                 303->301                          kicks out, upper_kick_3 90
//                                                   recoils; walk_forward 20 and
//                                                   walk_back_2 50 lift the foot
//  pitch_*_foot   275->280  toes rise               upper_kick -30 and -60 point
//                 322->317                          the kicking foot, the walks'
//                                                   -30 to -50 let a lifted foot hang
//  roll_*_foot    270->272  foot rolls against its  walk_left, upper_kick: each
//                 312->314  leg's roll              foot roll takes back most of
//                                                   its leg's roll
//
// The kick also fixes the stance: upper_kick_2 turns the whole body 60 to the
// left and throws the right leg forward in its own plane, so the rear leg
// stands turned out 60 degrees; the punches fix the arms' rest angles (the
// right arm hangs back so that its roll swings out, the left fist is out in
// front because left_zap only adds 40 and -80), and the reach that both need
// at the distances where the game makes contact fixes the lean of the upper
// body and the length of the arms.
//
// Two hinges cannot both be ordinary ring diagonals of one box: a positive
// hip angle swings the thigh forward and a positive knee angle swings the shin
// back, so the hip pair and the knee pair of a thigh point opposite ways while
// a box joins corner j of one ring to corner j of the next. The thigh's rings
// therefore turn half round along the bone, a third of that per segment.
//
// sit_down (pitch_l_leg 40, l_lap -40, r_lap -60, 17 lower) straightens both
// knees under these directions; no choice of the knee pairs serves it and the
// kick and walks together, and the kick is what a player sees.
//
// Pairs that a left joint runs the other way, and the ankle pairs, are kept
// exactly level: a turn takes its axis pointing upwards, so only a level pair
// reversed is the mirror of the right-hand turn.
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
constexpr double PI = 3.14159265358979323846;

double rad(double degrees) { return degrees * PI / 180.0; }
double deg(double radians) { return radians * 180.0 / PI; }

// Turned about the vertical; a level vector stays exactly level.
V yawed(V v, double degrees) {
    const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// Turned right-handedly about the unit axis k, for k perpendicular to v.
V turned(V v, V k, double degrees) { return std::cos(rad(degrees)) * v + std::sin(rad(degrees)) * cross(k, v); }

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

// Skeleton lengths, in model units (the figure is about 112 tall).
constexpr double ANKLE_HEIGHT = 5.0;  // ankle centre above the sole
constexpr double THIGH = 26.0;        // hip to knee
constexpr double SHIN = 27.5;         // knee to ankle
constexpr double UPPER_ARM = 22.5;    // shoulder to elbow
constexpr double FOREARM = 18.5;      // elbow to wrist
constexpr double HIP_SIDE = 7.0;      // hip joints either side of the middle
constexpr double SHOULDER_SIDE = 15.5;

struct ArmStance {
    double plane;  // the arm's plane, turned from straight ahead (to its own inside > 0)
    double lean;   // upper arm forward of hanging straight down
    double elbow;  // elbow bend
};

struct LegStance {
    double plane;    // the leg's plane and foot, turned from straight ahead (toe out < 0)
    double step;     // ankle ahead of the hip along that plane
    bool roll_back;  // the roll pair starts behind the hip
};

struct Stance {
    double torso;         // shoulders turned to the right of the hips (< 0)
    double hunch;         // upper body leaning forward over the waist
    double rear_knee;     // the right knee's bend, which sets the hip height
    double curl1, curl2;  // finger bends at the base and the knuckle: a loose fist
    ArmStance right_arm, left_arm;
    LegStance right_leg, left_leg;
};

// A left-foot-forward fighting stance: shoulders a little bladed, the rear
// foot under its hip and turned out, lead fist out in front of the chin,
// rear fist tucked by the jaw.
constexpr Stance STANCE{
    -20.0, 12.0, 36.0, 45.0, 70.0, {0.0, -30.0, 130.0}, {4.0, 45.0, 100.0}, {-60.0, 2.0, false}, {5.0, 14.0, true},
};

// Hip height that gives the rear leg its knee bend.
double hip_height(const Stance& s) {
    const double reach2 = THIGH * THIGH + SHIN * SHIN + 2 * THIGH * SHIN * std::cos(rad(s.rear_knee));
    return ANKLE_HEIGHT + std::sqrt(reach2 - s.right_leg.step * s.right_leg.step);
}

// The head faces straight ahead; its last ring turns with the shoulders so
// that its pitch pair runs with the waist's, and its first ring is set so
// the yaw pair 0 -> 16 is vertical near the head's middle.
// Where a point of the upper body sits: `up` above the waist of hip height
// h, `ahead` in front of the middle, moved forward by the stance's hunch
// (level rings stay level).
V upper_body(const Stance& s, double h, double ahead, double up) {
    return V{ahead + up * std::tan(rad(s.hunch)), 0, h + 4.0 + up};
}

void build_head(Points& p, double h, const Stance& s) {
    const V right = -1.0 * Y;
    const V neck_front = yawed(X, s.torso), neck_left = yawed(Y, s.torso);
    ring(p, 16, upper_body(s, h, 0.0, 34.5), neck_front, 3.0, neck_left, 3.0);
    const V crown{p[16].x - 2.0, p[16].y, h + 53.0};
    ring(p, 0, crown, X, 2.0, right, 2.0);
    const V lean = upper_body(s, h, 0, 34.5) - upper_body(s, h, 0, 0);
    ring(p, 4, V{0.8, 0, h + 51.0} + V{lean.x, 0, 0}, X, 6.0, right, 5.6);   // brow
    ring(p, 8, V{1.2, 0, h + 45.5} + V{lean.x, 0, 0}, X, 5.6, right, 5.2);   // mouth
    ring(p, 12, V{1.0, 0, h + 41.5} + V{lean.x, 0, 0}, X, 3.8, right, 3.6);  // chin
}

void build_torso(Points& p, double h, const Stance& s) {
    // Top to bottom, so the last ring (28..31) is the waist the body bends
    // at; corner 1 on the left so that 29 -> 31 points to the right.
    const V front = yawed(X, s.torso), left = yawed(Y, s.torso);
    ring(p, 20, upper_body(s, h, 0.5, 32.0), front, 7.5, left, 16.5);   // shoulders
    ring(p, 24, upper_body(s, h, 1.5, 19.0), front, 10.5, left, 14.5);  // chest
    ring(p, 28, upper_body(s, h, 0.0, 0.0), front, 7.5, left, 11.0);    // waist
}

void build_pelvis(Points& p, double h) {
    // 33 behind, 34 left, 35 in front, 36 right.
    p[32] = {0, 0, h + 14.0};
    ring(p, 33, {0, 0, h + 1.5}, -1.0 * X, 8.0, Y, 12.5);
    p[37] = {0, 0, h - 8.5};
}

// One finger from its base along `along`, with `side` the direction of
// corner 1 (the hinge) and `back` that of corner 0; curls (degrees) bend it
// about `side`, towards the palm for positive curls.
void build_finger(Points& p, int b, V base, V along, V side, V back, double curl1, double curl2, double len1,
                  double len2, double w0, double w1, double w2) {
    const V dir1 = turned(along, side, curl1), up1 = turned(back, side, curl1);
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
// fingers; the left arm is built by it with its own stance and mirrored.
// `facing` is where the shoulders face.
//
// Every ring of the upper arm has corner 1 on the inner side, so the pitch
// pair 43 -> 45 and the elbow pair 51 -> 53 both point out of the body, and a
// positive angle of either swings the arm forward and up; corner 0 is in
// front, so the right roll pair 42 -> 44 runs backwards and the left one,
// reversed, forwards.
void build_arm(Points& p, int b, const ArmStance& s, V middle, double facing, double curl1, double curl2) {
    const V shoulder = middle + SHOULDER_SIDE * yawed(-1.0 * Y, facing);
    const V fwd = yawed(X, facing + s.plane), inner = yawed(Y, facing + s.plane);
    ring(p, b, shoulder + 1.5 * inner + 3.2 * Z, fwd, 3.4, inner, 3.4);
    ring(p, b + 4, shoulder, fwd, 4.4, inner, 4.4);

    const V upper = bone(fwd, s.lean), upper_front = bone_front(fwd, s.lean);
    ring(p, b + 8, shoulder + 10.0 * upper, upper_front, 4.0, inner, 4.0);
    const V elbow = shoulder + UPPER_ARM * upper;
    ring(p, b + 12, elbow, upper_front, 3.4, inner, 3.4);  // elbow pair 51 -> 53

    const double fore_lean = s.lean + s.elbow;
    const V fore = bone(fwd, fore_lean), fore_front = bone_front(fwd, fore_lean);
    ring(p, b + 16, elbow, fore_front, 3.2, inner, 3.2);
    ring(p, b + 20, elbow + 15.0 * fore, fore_front, 2.6, inner, 2.7);
    const V wrist = elbow + FOREARM * fore;
    p[b + 24] = wrist;

    // The fist is bent level at the wrist: its twist pair (forearm apex to
    // hand apex) must be level for the left hand's reversed pair to mirror it.
    // Knuckles forward, thumb on top, palm towards the middle.
    const V thumb_side = Z, back_of_hand = -1.0 * inner;
    ring(p, b + 25, wrist, back_of_hand, 1.6, thumb_side, 2.8);
    ring(p, b + 29, wrist + 6.5 * fwd, back_of_hand, 1.9, thumb_side, 3.6);
    p[b + 33] = wrist + 8.5 * fwd;

    // Finger 1 is the thumb, along the top of the fist and bending down over
    // its front about a level pair; 2..5 are index to little finger from the
    // top of the fist down, bending about upright pairs towards the palm.
    build_finger(p, b + 34, wrist + 2.5 * fwd + 3.0 * Z + 0.6 * inner, fwd, inner, Z, 0.5 * curl1, 0.5 * curl2, 2.4,
                 2.2, 0.95, 0.85, 0.75);
    constexpr double across[4] = {2.7, 0.9, -0.9, -2.7};
    for (int f = 0; f < 4; ++f)
        build_finger(p, b + 48 + 14 * f, wrist + 6.8 * fwd + across[f] * Z, fwd, Z, back_of_hand, curl1, curl2, 3.2,
                     3.0, 0.85, 0.8, 0.7);
}

// A right leg from vertex b (246): thigh, shin, foot; the left leg is built
// by it with its own stance and mirrored.
void build_leg(Points& p, int b, const LegStance& s, double h) {
    const V hip{0, -HIP_SIDE, h};
    const V fwd = yawed(X, s.plane), inner = yawed(Y, s.plane);

    // Two-bone reach from the hip to the ankle, knee forward.
    const double drop = h - ANKLE_HEIGHT;
    const double reach = std::sqrt(s.step * s.step + drop * drop);
    const double to_ankle = deg(std::atan2(s.step, drop));
    const double at_hip = deg(std::acos((THIGH * THIGH + reach * reach - SHIN * SHIN) / (2 * THIGH * reach)));
    const double knee = deg(std::acos((reach * reach - THIGH * THIGH - SHIN * SHIN) / (2 * THIGH * SHIN)));
    const double thigh_lean = to_ankle + at_hip, shin_lean = thigh_lean - knee;

    // Thigh rings: corner 1 inside at the hip (pitch 247 -> 249 points out),
    // outside at the knee (knee 259 -> 261 points in), turning a sixth of a
    // round per ring between them. The roll pair 248 -> 246 runs forward, or
    // backward with `roll_back`.
    const V thigh = bone(fwd, thigh_lean), thigh_front = bone_front(fwd, thigh_lean);
    const double lead = s.roll_back ? 1.0 : -1.0;  // corner 0 in front (+1) or behind (-1)
    const double at[4] = {0.0, 7.0, 16.0, THIGH};
    const double radius[4] = {6.0, 5.8, 5.0, 4.0};
    for (int k = 0; k < 4; ++k) {
        const V c = hip + at[k] * thigh;
        const V u0 = k == 0 ? lead * fwd : turned(lead * thigh_front, thigh, -60.0 * k);
        const V u1 = k == 0 ? inner : turned(inner, thigh, -60.0 * k);
        ring(p, b + 4 * k, c, u0, radius[k], u1, radius[k]);
    }
    const V knee_at = hip + THIGH * thigh;

    // Shin rings: corner 0 of the ankle ring sets the foot's roll pair 270 ->
    // 272: in front of the ankle when the leg's roll pair runs forward, so the
    // foot rolls against the leg.
    const V shin = bone(fwd, shin_lean), shin_front = bone_front(fwd, shin_lean);
    const double shin_lead = lead;
    ring(p, b + 16, knee_at, shin_lead * shin_front, 4.0, inner, 4.0);
    ring(p, b + 20, knee_at + 9.0 * shin, shin_lead * shin_front, 4.2, inner, 4.2);
    const V ankle = knee_at + SHIN * shin;
    ring(p, b + 24, ankle, shin_lead * fwd, 2.8, inner, 2.8);

    // Foot: top loop heel, ankle, instep, toe along the inner side (b..b+3)
    // and back along the outer side (b+4..b+7); b+1 -> b+6 runs through the
    // ankle out of the body, so a positive foot angle lifts the toes. The sole
    // loop b+8..b+13 lies on the ground.
    const int f = b + 28;
    auto put = [&](int i, double along, double in, double up) { p[i] = ankle + along * fwd + in * inner + up * Z; };
    const double sole = -ANKLE_HEIGHT;
    put(f + 0, -3.6, 3.4, 0.5);
    put(f + 1, 0.0, 3.4, 0.0);
    put(f + 2, 6.0, 3.4, -2.2);
    put(f + 3, 12.0, 3.2, -3.6);
    put(f + 4, 12.0, -3.2, -3.6);
    put(f + 5, 6.0, -3.4, -2.2);
    put(f + 6, 0.0, -3.4, 0.0);
    put(f + 7, -3.6, -3.4, 0.5);
    put(f + 8, -3.6, 3.4, sole);
    put(f + 9, 0.5, 3.4, sole);
    put(f + 10, 12.5, 3.2, sole);
    put(f + 11, 12.5, -3.2, sole);
    put(f + 12, 0.5, -3.4, sole);
    put(f + 13, -3.6, -3.4, sole);
}

void mirror(Points& p, int first, int last) {
    for (int i = first; i <= last; ++i) p[i].y = -p[i].y;
}

ArmStance mirrored(ArmStance a) { return a; }
LegStance mirrored(LegStance l) {
    l.plane = -l.plane;
    return l;
}

BodyPositions build(const Stance& s) {
    Points p{};
    const double h = hip_height(s);
    build_head(p, h, s);
    build_torso(p, h, s);
    build_pelvis(p, h);
    const V shoulders = upper_body(s, h, 0.0, 28.0);
    build_arm(p, 38, s.right_arm, shoulders, s.torso, s.curl1, s.curl2);
    build_arm(p, 142, mirrored(s.left_arm), shoulders, -s.torso, s.curl1, s.curl2);
    mirror(p, 142, 245);
    build_leg(p, 246, s.right_leg, h);
    build_leg(p, 288, mirrored(s.left_leg), h);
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

}  // namespace

BodyPositions sample_body() { return build(STANCE); }
