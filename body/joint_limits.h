// How far each joint of a human body bends, as the posing tools and the
// panel hold a pose to. Every range is counted the way the joint's counter
// counts (positive is the turn a positive number at the prompt makes) and is
// the anatomical range less the angle our stance (sample_body(), record 0)
// already holds, so a pose built from the stance is in range exactly when
// stance + its bend (body/joint_bends.h) lies in [lowest, highest].
//
// The anatomical ranges are the normal active ranges of adults from
//   [AAOS] American Academy of Orthopaedic Surgeons, "Joint Motion: Method of
//          Measuring and Recording" (1965), the table reprinted as the normal
//          values in C. C. Norkin and D. J. White, "Measurement of Joint
//          Motion: A Guide to Goniometry" (F. A. Davis), appendix A;
//   [NW]   Norkin and White's own adult values where they differ (knee
//          flexion 0-140);
//   [WB]   weight-bearing ankle dorsiflexion, about 40 degrees in the lunge
//          test of K. L. Bennell et al., Australian Journal of Physiotherapy
//          44 (1998) 175-180 (the non-weight-bearing 20 of AAOS would mark
//          every crouch).
// The stance angles are measured on our fighter: the angle between the
// segments' ring centres (elbows, knees), the upper arm's and the thigh's
// lean from the vertical (shoulders, hips), the shin's lean over the flat
// sole (ankles).
#pragma once
#include <array>
#include <cstdint>

#include "body/joints.h"

struct JointLimit {
    JointId joint;
    bool free;                  // places the whole body: no anatomical limit
    int16_t lowest, highest;    // anatomical degrees, in the counter's sense
    int16_t stance;             // what the stance holds, in the same sense
    const char* motion;         // what a positive turn is on the body
    bool by_direction = false;  // a shoulder's or hip's hinge: see ball_limits
};

namespace joint_limits_detail {
constexpr JointLimit L(JointId j, int lowest, int highest, int stance, const char* motion) {
    return {j,     false, static_cast<int16_t>(lowest), static_cast<int16_t>(highest), static_cast<int16_t>(stance),
            motion};
}
constexpr JointLimit FREE(JointId j, const char* motion) { return {j, true, -180, 180, 0, motion}; }
constexpr JointLimit BY_DIRECTION(JointId j, int stance, const char* motion) {
    return {j, false, -180, 180, static_cast<int16_t>(stance), motion, true};
}
}  // namespace joint_limits_detail

// In menu order. The shoulders' and hips' hinges are held to ball_limits
// below instead (their stance angles stay, for reading flipped poses).
// Elbow [AAOS] flexion 150. Forearm [AAOS] pronation 80, supination 80 (the
// hand's turn about the forearm's line stands for it). Neck [AAOS] rotation
// 80, flexion 45, extension 45. Knee [NW] flexion 140.
// Ankle [AAOS] plantarflexion 50, [WB] dorsiflexion 40; subtalar [AAOS]
// inversion 35, eversion 15. Trunk [AAOS] thoracolumbar flexion 80,
// extension 25; its rotation 45 each way, and because the legs have no twist
// of their own yaw_body also stands for the hips' rotation under the pelvis
// (AAOS internal 45, external 45): 90 each way. Fingers [AAOS] flexion 90
// at the knuckles, extension 0 at the middle joints (a finger joint bends
// both alike), a little give kept: -10.
// clang-format off
inline constexpr std::array<JointLimit, JOINT_COUNT> joint_limits{
    joint_limits_detail::L(J_yaw_head, -80, 80, 0, "neck rotation"),
    joint_limits_detail::L(J_pitch_head, -45, 45, 0, "neck extension (negative: flexion)"),
    joint_limits_detail::BY_DIRECTION(J_pitch_r_arm, -26, "shoulder flexion (negative: extension)"),
    joint_limits_detail::BY_DIRECTION(J_roll_r_arm, 6, "shoulder abduction (negative: adduction)"),
    joint_limits_detail::L(J_r_elbow, 0, 150, 126, "elbow flexion"),
    joint_limits_detail::L(J_r_hand, -80, 80, 0, "forearm pronation / supination"),
    joint_limits_detail::BY_DIRECTION(J_pitch_l_arm, 38, "shoulder flexion (negative: extension)"),
    joint_limits_detail::BY_DIRECTION(J_roll_l_arm, -15, "shoulder abduction (negative: adduction)"),
    joint_limits_detail::L(J_l_elbow, 0, 150, 105, "elbow flexion"),
    joint_limits_detail::L(J_l_hand, -80, 80, 0, "forearm pronation / supination"),
    joint_limits_detail::BY_DIRECTION(J_pitch_r_leg, 11, "hip flexion (negative: extension)"),
    joint_limits_detail::BY_DIRECTION(J_roll_r_leg, 18, "hip abduction (negative: adduction)"),
    joint_limits_detail::L(J_r_lap, 0, 140, 36, "knee flexion"),
    joint_limits_detail::L(J_pitch_r_foot, -50, 40, 15, "ankle dorsiflexion (negative: plantarflexion)"),
    joint_limits_detail::L(J_roll_r_foot, -35, 15, 0, "foot eversion (negative: inversion)"),
    joint_limits_detail::BY_DIRECTION(J_pitch_l_leg, 25, "hip flexion (negative: extension)"),
    joint_limits_detail::BY_DIRECTION(J_roll_l_leg, 2, "hip abduction (negative: adduction)"),
    joint_limits_detail::L(J_l_lap, 0, 140, 19, "knee flexion"),
    joint_limits_detail::L(J_pitch_l_foot, -50, 40, 6, "ankle dorsiflexion (negative: plantarflexion)"),
    joint_limits_detail::L(J_roll_l_foot, -15, 35, 0, "foot inversion (negative: eversion)"),
    joint_limits_detail::FREE(J_yaw_player, "the whole body turned"),
    joint_limits_detail::FREE(J_pitch_player, "the whole body tipped forward or back"),
    joint_limits_detail::FREE(J_roll_player, "the whole body tipped sideways"),
    joint_limits_detail::FREE(J_move_side_player, "the whole body circling the opponent"),
    joint_limits_detail::FREE(J_rz_player, "the whole body turned on the spot"),
    joint_limits_detail::L(J_yaw_body, -90, 90, 0, "trunk and hip rotation"),
    joint_limits_detail::L(J_pitch_body, -80, 25, 0, "trunk extension (negative: flexion)"),
    joint_limits_detail::L(J_right_finger, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_right_finger1, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_right_finger2, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_right_finger3, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_right_finger4, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_right_finger5, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger1, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger2, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger3, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger4, -10, 90, 0, "finger flexion"),
    joint_limits_detail::L(J_left_finger5, -10, 90, 0, "finger flexion"),
};
// clang-format on

constexpr bool limits_in_menu_order() {
    for (int k = 0; k < JOINT_COUNT; ++k)
        if (joint_limits[k].joint != k) return false;
    return true;
}
static_assert(limits_in_menu_order());

// Shoulders and hips are ball joints that the rig turns about two hinges,
// diagonals of the limb's top ring, so an arm simply out to the side holds
// both at large angles, and a range per hinge would mark it. Their range is
// where the limb points instead: the upper arm against the trunk, the thigh
// against the pelvis, as how far it is raised from hanging (0) towards
// overhead (180) in the plane it swings in, that plane named by the way it
// points across the body: 0 out to its side, 90 to the front, -90 to the
// back, 180 across the body. The most a limb may be raised is given at those
// ways and read in proportion between them. Shoulder [AAOS]: flexion 180
// (front), abduction 180 (side), extension 60 (back); across the chest 45,
// as no guard keeps to AAOS's adduction 0 from the anatomical position, and
// behind the back 45; in between, the proportion keeps AAOS's horizontal
// flexion (level, 135 from the side: 112 allowed there) and horizontal
// extension (level, 45 behind the side: 120) inside. Hip [AAOS]: flexion 120
// (front), abduction 45 (side), extension 30 (back), adduction 30 (across,
// in front of the other leg or behind it); halfway between the front and the
// side 110, because the ligaments that stop abduction at 45 with the hip
// straight slacken as it flexes (a crouch with the knees apart, a chambered
// kick: the sample's crouch raises a thigh 76, a third of the way from the
// side to the front).
struct RaiseLimit {
    int16_t toward, most;  // degrees, as above
};
using RaiseLimits = std::array<RaiseLimit, 6>;  // toward from -180 to 180
inline constexpr RaiseLimits shoulder_raise{{{-180, 45}, {-90, 60}, {0, 180}, {45, 180}, {90, 180}, {180, 45}}};
inline constexpr RaiseLimits hip_raise{{{-180, 30}, {-90, 30}, {0, 45}, {45, 110}, {90, 120}, {180, 30}}};

struct BallLimit {
    const char* name;               // "r_shoulder"
    std::array<JointId, 2> hinges;  // the joints it holds, in menu order
    JointId far_end;                // the hinge at the limb's far end: the elbow, the knee
    int8_t side;                    // +1 a right limb, -1 a left one
    const RaiseLimits* raise;       // how far it raises its limb, by the way it points
    const char* held;               // what it holds against what, in words
};
enum BallId : int { BALL_R_SHOULDER, BALL_L_SHOULDER, BALL_R_HIP, BALL_L_HIP, BALL_COUNT };
// clang-format off
inline constexpr std::array<BallLimit, BALL_COUNT> ball_limits{{
    {"r_shoulder", {J_pitch_r_arm, J_roll_r_arm}, J_r_elbow, 1, &shoulder_raise, "upper arm against the trunk"},
    {"l_shoulder", {J_pitch_l_arm, J_roll_l_arm}, J_l_elbow, -1, &shoulder_raise, "upper arm against the trunk"},
    {"r_hip", {J_pitch_r_leg, J_roll_r_leg}, J_r_lap, 1, &hip_raise, "thigh against the pelvis"},
    {"l_hip", {J_pitch_l_leg, J_roll_l_leg}, J_l_lap, -1, &hip_raise, "thigh against the pelvis"},
}};
// clang-format on

// The ball joint a hinge belongs to, or -1.
constexpr int ball_of(int joint) {
    for (int b = 0; b < BALL_COUNT; ++b)
        for (JointId h : ball_limits[b].hinges)
            if (h == joint) return b;
    return -1;
}

constexpr bool balls_hold_their_hinges() {
    for (int k = 0; k < JOINT_COUNT; ++k)
        if (joint_limits[k].by_direction != (ball_of(k) >= 0)) return false;
    return true;
}
static_assert(balls_hold_their_hinges());

// The most a ball joint's limb may be raised when it points `toward`
// (degrees, any turn: taken into -180 to 180).
constexpr double most_raised(int ball, double toward) {
    const RaiseLimits& r = *ball_limits[ball].raise;
    if (!(toward >= -540 && toward <= 540)) return r.back().most;
    while (toward > 180) toward -= 360;
    while (toward < -180) toward += 360;
    for (size_t i = 1; i < r.size(); ++i)
        if (toward <= r[i].toward) {
            const double t = (toward - r[i - 1].toward) / (r[i].toward - r[i - 1].toward);
            return r[i - 1].most + t * (r[i].most - r[i - 1].most);
        }
    return r.back().most;
}

// How far a bend from the stance (degrees, the counter's sense) lies outside
// the joint's range: 0 inside, else the degrees past the nearer end. A
// shoulder's or hip's hinge reads 0: its limb's direction decides
// (joints_past_range, body/joint_bends.h).
constexpr double degrees_past_range(int joint, double bend) {
    const JointLimit& l = joint_limits[joint];
    if (l.free || l.by_direction) return 0;
    const double angle = l.stance + bend;
    if (angle < l.lowest) return l.lowest - angle;
    if (angle > l.highest) return angle - l.highest;
    return 0;
}

// The bends from the stance a joint may take: [lowest - stance, highest - stance].
constexpr double lowest_bend(int joint) { return joint_limits[joint].lowest - joint_limits[joint].stance; }
constexpr double highest_bend(int joint) { return joint_limits[joint].highest - joint_limits[joint].stance; }
