// The built-in motions. Each step bends joints of the acting body (from PP),
// may move it, load a pose or test contact with the other body (from 330 - PP),
// and leaves the step to run next in its record.
#include "poses/motion_library.h"

#include <cstring>

#include "body/joints.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "poses/pose_file.h"

// Plays motions as chains of small steps: a step bends or moves the current body, then stores the
// function to run next in next_motion, where null ends the chain. Bends add up from step to step,
// so a chain either undoes its own in reverse order or finishes in default_pose, which loads a
// fresh pose. The steps act on the body at PP and read the shared distance, so both must match the
// player passed in. The table at the end links steps with their names.
uint8_t quit_round;

namespace {

// Fixed angles as the game source writes them: radians to six decimals.
constexpr float D10 = 0.174533f;
constexpr float D15 = 0.261799f;
constexpr float D20 = 0.349066f;
constexpr float D30 = 0.523599f;
constexpr float D40 = 0.698132f;
constexpr float D50 = 0.872665f;
constexpr float D60 = 1.047198f;
constexpr float D70 = 1.221731f;
constexpr float D80 = 1.396263f;
constexpr float D90 = 1.570796f;
constexpr float D100 = 1.745329f;
constexpr float D110 = 1.919862f;

constexpr int POSE_DEFAULT = 0;
constexpr int POSE_HIT = 3;

// Without another body the result is 0, which both hit rules treat as a miss.
int contact(short first, short last) { return other_body_present() ? hit_check(first, last) : 0; }

void move_body(float dx, float dy, float dz) { translation(PP, PP + LAST_BODY_VERTEX, dx, dy, dz); }

void face_heading(const PLAYER* pp) { gz_rotation(PP, PP + LAST_BODY_VERTEX, PP + PELVIS_APEX, pp->heading); }

// The body is placed by pos_x and pos_y, which move_body does not change. A shift that should
// outlast the next load must therefore also go through step_position.
void load_pose(const PLAYER* pp, int number, float height) { read_pose_data(PP, number, pp->pos_x, pp->pos_y, height); }

// The side steps turn by an angle inversely proportional to the separation;
// with no separation (or no opponent to turn about) they do not circle.
void circle(float numerator) {
    // The first test also guards the division below. Angle times radius is arc length, so a
    // numerator of 30 covers about 30 units at any separation: 0.3 radians at distance 100, 0.5 at
    // 60.
    if (distance == 0.0f || !other_body_present()) return;
    gz_rotation(PP, PP + LAST_BODY_VERTEX, other_body_base() + PELVIS_APEX, numerator / distance);
}

// pos += k * dir, formed in extended precision and stored once.
void step_position(PLAYER* pp, long double k) {
    pp->pos_x = static_cast<float>(pp->pos_x + k * pp->dir_x);
    pp->pos_y = static_cast<float>(pp->pos_y + k * pp->dir_y);
}

// Works in two stages: stance and guard decide whether the punch can land, then the contact code
// picks hit_kind. The guard matters only when both players stand or both crouch. A punch that does
// not land leaves hit_kind as it was.
void punch_rule(PLAYER* pp, short first, short last) {
    PLAYER* o = pp->opponent;
    if (o == nullptr) return;
    bool test;
    if (pp->standing != 0 && o->standing == 0)
        test = false;  // passes over a crouching opponent
    else if (pp->standing == 0 && o->standing != 0)
        test = true;  // a low punch gets under any guard
    else
        test = o->guarding == 0;
    if (!test) return;
    switch (contact(first, last)) {
        case 1: o->hit_kind = 1; break;
        case 2: o->hit_kind = 2; break;
        case 16:
        case 32: o->hit_kind = 3; break;
        default: break;  // an arm, or nothing
    }
}

// Unlike a punch, a kick ignores both stances and takes any nonzero contact code. A guarding
// opponent is shifted against their own direction instead of being hit: push 10 with direction (1,
// 0) moves that body by (-10, 0).
void kick_rule(PLAYER* pp, int push) {
    const int code = contact(PP + 262, PP + 287);
    PLAYER* o = pp->opponent;
    if (code == 0 || o == nullptr) return;
    if (o->guarding != 0)
        translation(other_body_base(), other_body_base() + LAST_BODY_VERTEX, -push * o->dir_x, -push * o->dir_y, 0);
    else
        o->hit_kind = 4;
}

}  // namespace

void walk_forward(PLAYER* pp) {
    pitch_l_leg(D10);
    l_lap(D20);
    pitch_l_foot(-D30);
    pitch_l_arm(D10);
    pp->next_motion = walk_forward_2;
}

void walk_forward_2(PLAYER* pp) {
    pitch_l_foot(D20);
    l_lap(-D20);
    pitch_r_leg(-D10);
    roll_r_leg(D10);
    r_lap(-D15);
    pitch_l_arm(-D10);
    pitch_r_arm(-D20);
    // At a distance of 60 or less the legs still step and the body still dips by 5, but it does
    // not advance.
    if (distance > 60)
        move_body(20 * pp->dir_x, 20 * pp->dir_y, -5);
    else
        move_body(0, 0, -5);
    pp->next_motion = walk_forward_3;
}

void walk_forward_3(PLAYER* pp) {
    // The position must advance before default_pose, which loads the body there. Of the 20 units
    // the body moved in the step before, 8 remain.
    if (distance > 60) step_position(pp, 8);
    default_pose(pp);
}

void walk_back(PLAYER* pp) {
    pitch_body(D40);
    pp->next_motion = walk_back_2;
}

void walk_back_2(PLAYER* pp) {
    pitch_l_leg(-D10);
    l_lap(D50);
    pitch_l_foot(-D40);
    pitch_r_leg(D10);
    r_lap(-D10);
    move_body(-13 * pp->dir_x, -13 * pp->dir_y, -2);
    pp->next_motion = walk_back_3;
}

void walk_back_3(PLAYER* pp) {
    step_position(pp, -3);
    default_pose(pp);
}

void walk_left(PLAYER* pp) {
    roll_l_leg(D20);
    roll_l_foot(D15);
    roll_r_leg(D20);
    r_lap(D50);
    roll_r_foot(-D20);
    pitch_r_foot(-D50);
    roll_l_arm(D30);
    roll_r_arm(D30);
    circle(-30);
    move_body(0, 0, -3);
    pp->next_motion = walk_left_2;
}

// Undoes the bends of walk_left in exactly the reverse order, since rotations about different axes
// do not commute. The chain ends without loading a pose, so any bend left over would stay and grow
// with each side step. The circling is not undone but carried on, by -30 and then -10 over the
// distance.
void walk_left_2(PLAYER* pp) {
    roll_r_arm(-D30);
    roll_l_arm(-D30);
    pitch_r_foot(D50);
    roll_r_foot(D20);
    r_lap(-D50);
    roll_r_leg(-D20);
    roll_l_foot(-D15);
    roll_l_leg(-D20);
    circle(-10);
    move_body(0, 0, 3);
    pp->next_motion = nullptr;
}

void walk_right(PLAYER* pp) {
    roll_l_leg(D20);
    roll_l_foot(D15);
    roll_r_leg(D20);
    roll_r_foot(-D20);
    roll_l_arm(D30);
    roll_r_arm(D30);
    circle(30);
    move_body(0, 0, -3);
    pp->next_motion = walk_right_2;
}

void walk_right_2(PLAYER* pp) {
    roll_r_arm(-D30);
    roll_l_arm(-D30);
    roll_r_foot(D20);
    roll_r_leg(-D20);
    roll_l_foot(-D15);
    roll_l_leg(-D20);
    circle(10);
    move_body(0, 0, 3);
    pp->next_motion = nullptr;
}

void left_zap(PLAYER* pp) {
    left_finger1(D60);
    left_finger2(D60);
    left_finger3(D60);
    left_finger4(D60);
    left_finger5(D60);
    l_hand(D90);
    pitch_l_arm(D40);
    roll_l_arm(D20);
    l_elbow(-D80);
    if (distance > 60) move_body(10 * pp->dir_x, 10 * pp->dir_y, 0);
    // Contact is tested after the arm is bent and the body moved, so it sees the punch at full
    // reach.
    punch_rule(pp, PP + 167, PP + 245);
    pp->next_motion = default_pose;
}

void right_zap(PLAYER* pp) {
    pitch_l_arm(-D100);
    l_elbow(D30);
    yaw_body(D60);
    yaw_head(-D60);
    r_elbow(-D90);
    pitch_r_arm(D40);
    roll_r_arm(D90);
    right_finger1(D50);
    right_finger2(D50);
    right_finger3(D50);
    right_finger4(D50);
    right_finger5(D50);
    if (distance > 60) move_body(10 * pp->dir_x, 10 * pp->dir_y, 0);
    // Spans 79 vertices like the left punch, with both ends 104 lower.
    punch_rule(pp, PP + 63, PP + 141);
    pp->next_motion = default_pose;
}

void upper_kick(PLAYER* pp) {
    pitch_r_arm(-D20);
    pitch_l_leg(D10);
    pitch_l_foot(-D10);
    pitch_r_leg(-D40);
    roll_r_leg(D30);
    r_lap(D70);
    pitch_r_foot(-D30);
    roll_r_foot(-D20);
    if (distance > 60)
        move_body(10 * pp->dir_x, 10 * pp->dir_y, -5);
    else
        move_body(0, 0, -5);
    pp->next_motion = upper_kick_2;
}

void upper_kick_2(PLAYER* pp) {
    pitch_body(D60);
    yaw_body(-D60);
    l_lap(D30);
    pitch_l_leg(-D60);
    roll_r_foot(D40);
    pitch_r_foot(-D60);
    r_lap(deg_to_rad(-85));
    roll_r_leg(-D50);
    pitch_r_leg(D110);
    yaw_player(D60);
    if (distance > 60)
        move_body(30 * pp->dir_x, 30 * pp->dir_y, 20);
    else
        move_body(0, 0, 20);
    // Contact is tested here and again in the next step, so a guarding opponent can be pushed
    // twice, by 10 and then 15.
    kick_rule(pp, 10);
    pp->next_motion = upper_kick_3;
}

void upper_kick_3(PLAYER* pp) {
    r_lap(D90);
    // Over the three steps this pitch adds up to -40 + 110 + 20 = 90 degrees.
    pitch_r_leg(D20);
    kick_rule(pp, 15);
    step_position(pp, -30);
    // With 0 the final kick pose is held for one run of delay_pose before default_pose replaces
    // it.
    pp->delay = 0;
    pp->next_motion = delay_pose;
}

void down_hited(PLAYER* pp) {
    // The position is set back first because the hit pose is loaded at it; the heading is applied
    // last because it turns the loaded vertices.
    step_position(pp, -20);
    load_pose(pp, POSE_HIT, 10);
    face_heading(pp);
    pp->next_motion = down_hited_2;
}

void down_hited_2(PLAYER* pp) {
    pitch_player(D40);
    pitch_body(D20);
    pitch_l_leg(D30);
    move_body(-50 * pp->dir_x, -50 * pp->dir_y, 30);
    pp->next_motion = down_hited_3;
}

void down_hited_3(PLAYER* pp) {
    pitch_body(-D20);
    pitch_l_arm(D20);
    pitch_r_arm(D20);
    l_lap(-D20);
    pitch_r_leg(D30);
    r_lap(-D20);
    pitch_player(deg_to_rad(25));
    // The two falling steps move the body back by 100 units in all and down by 95 - 30 = 65, while
    // the stored position went back only 20.
    move_body(-50 * pp->dir_x, -50 * pp->dir_y, -95);
    pp->delay = 2;
    // Without energy left the chain goes to knuckdown and never reaches default_pose, so the body
    // stays lying. Otherwise it lies for the delay and then gets up.
    pp->next_motion = pp->energy <= 0 ? knuckdown : delay_pose;
}

void delay_pose(PLAYER* pp) {
    // A delay of n takes n + 1 runs: 2 counts down to 1, then to 0, and the third run hands over
    // to default_pose.
    if (pp->delay != 0) {
        --pp->delay;
        pp->next_motion = delay_pose;
    } else {
        pp->next_motion = default_pose;
    }
}

void default_pose(PLAYER* pp) {
    load_pose(pp, POSE_DEFAULT, 0);
    // The same pose is loaded for either stance, so a crouching player has to be bent down again
    // after each load.
    if (pp->standing == 0) sit_down();
    face_heading(pp);
    pp->next_motion = nullptr;
}

// Takes no player and bends whichever body PP selects. It expects a freshly loaded pose: run
// twice, it would bend the left leg by 80 degrees and lower the body by 34.
void sit_down() {
    pitch_l_leg(D40);
    l_lap(-D40);
    r_lap(-D60);
    move_body(0, 0, -17);
}

void knuckdown(PLAYER* pp) {
    quit_round = 1;
    pp->knocked_down = 1;
    pp->next_motion = no_move;
}

// Naming itself as the next step keeps the chain from ending, so the body holds still until
// next_motion is set from elsewhere.
void no_move(PLAYER* pp) { pp->next_motion = no_move; }

void guard(PLAYER* pp) {
    pitch_r_arm(D50);
    roll_r_arm(D20);
    pitch_l_arm(D30);
    roll_l_arm(-D30);
    pitch_body(-D10);
    pp->guarding = 1;
    pp->next_motion = guard_2;
}

void guard_2(PLAYER* pp) {
    // Repeats without bending anything while guarding is set. Once the flag is cleared, the bends
    // of guard are undone in reverse order, as no pose is loaded afterwards.
    if (pp->guarding != 0) {
        pp->next_motion = guard_2;  // the guard is held
        return;
    }
    pitch_body(D10);
    roll_l_arm(D30);
    pitch_l_arm(-D30);
    roll_r_arm(-D20);
    pitch_r_arm(-D50);
    pp->next_motion = nullptr;
}

// A new step must be entered here to be found by name or named. MOTION_STEP_COUNT must equal the
// number of entries: a larger count would leave null names, which find_motion_step would pass to
// strcmp.
const MotionStepEntry motion_steps[MOTION_STEP_COUNT] = {
    {"walk_forward", walk_forward},
    {"walk_forward_2", walk_forward_2},
    {"walk_forward_3", walk_forward_3},
    {"walk_back", walk_back},
    {"walk_back_2", walk_back_2},
    {"walk_back_3", walk_back_3},
    {"walk_left", walk_left},
    {"walk_left_2", walk_left_2},
    {"walk_right", walk_right},
    {"walk_right_2", walk_right_2},
    {"left_zap", left_zap},
    {"right_zap", right_zap},
    {"upper_kick", upper_kick},
    {"upper_kick_2", upper_kick_2},
    {"upper_kick_3", upper_kick_3},
    {"down_hited", down_hited},
    {"down_hited_2", down_hited_2},
    {"down_hited_3", down_hited_3},
    {"delay_pose", delay_pose},
    {"default_pose", default_pose},
    {"no_move", no_move},
    {"knuckdown", knuckdown},
    {"guard", guard},
    {"guard_2", guard_2},
};

// A null step and one absent from the table give the same result, so a caller cannot tell them
// apart.
const char* motion_step_name(motion_step step) {
    if (step == nullptr) return "";
    for (const auto& e : motion_steps)
        if (e.step == step) return e.name;
    return "";
}

// Names must match exactly, letter case included. The null returned for an unknown name is also
// the value that ends a chain.
motion_step find_motion_step(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& e : motion_steps)
        if (std::strcmp(e.name, name) == 0) return e.step;
    return nullptr;
}
