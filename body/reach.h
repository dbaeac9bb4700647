// Reach: a hand or a foot brought to a point by the turns of its limb's
// chain (the shoulder's two joints and the elbow, or the hip's two and the
// knee), in whole degrees and inside the joints' ranges. The point of a hand
// or a foot is the middle of its part's vertices.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "body/joint_turns.h"
#include "body/joints.h"
#include "body/sample_body.h"

struct Limb {
    const char* name;  // the part's name in body/skeleton.h
    int part;
    std::array<JointId, 3> chain;  // turned in this (menu) order
};

enum LimbId : int { LIMB_R_HAND, LIMB_L_HAND, LIMB_R_FOOT, LIMB_L_FOOT, LIMB_COUNT };
extern const std::array<Limb, LIMB_COUNT> limbs;

// The limb with that part name ("r_hand", "l_foot"), or -1.
int limb_named(std::string_view name);

BodyPoint limb_point(const BodyPositions& pose, int limb);

struct Reach {
    std::vector<JointTurn> turns;  // the chain's non-zero turns, in menu order
    BodyPoint reached;             // where the point ends up
    double distance;               // from there to the target: the shortfall
};

// Solved on the acting body, which is left as it was: type_turns(result.turns)
// makes the reach.
Reach solve_reach(int limb, BodyPoint target);

// How near the grid and the ranges let a reach come to a target inside the
// limb's span (see the tests): what counts as reached.
constexpr double REACHED_WITHIN = 0.5;
