// Planted feet: a pin holds a foot where it stood while the body, the pelvis
// or the other leg turns. After such a turn the pinned leg's hip, knee and
// ankle turns are solved to bring the foot back: its middle first (the hip's
// two joints and the knee), then every vertex of it (all five together), so
// the sole stays on its ground as nearly as the leg's hinges let it. The legs
// have no twist, so a foot whose body turned about the vertical keeps its
// place but turns with the body.
#pragma once
#include <array>
#include <vector>

#include "body/joint_turns.h"
#include "body/reach.h"

constexpr int FOOT_VERTICES = 14;

struct FootPin {
    int limb;  // LIMB_R_FOOT or LIMB_L_FOOT
    std::array<BodyPoint, FOOT_VERTICES> where;
};

// The foot of the acting body as it stands now.
FootPin pin_foot(int limb);

struct PinHold {
    std::vector<JointTurn> turns;  // the leg's non-zero turns, in menu order
    double middle_off;             // how far the foot's middle ends from its pin
    double farthest_off;           // the foot vertex that ends farthest from its pin
};

// Solved on the acting body, which is left as it was; type_turns(result.turns)
// puts the foot back.
PinHold hold_pin(const FootPin& pin);

// How near a pinned foot's middle is held (see the tests).
constexpr double PIN_HELD_WITHIN = 0.5;
