#include "body/foot_pins.h"

#include <cmath>

#include "body/acting_body.h"
#include "body/joint_bends.h"
#include "body/limb_search.h"
#include "body/skeleton.h"
#include "geometry/arith.h"
#include "geometry/store.h"

namespace {

int first_vertex(const FootPin& pin) { return body_parts[limbs[pin.limb].part].first; }

struct Offsets {
    double middle, farthest, squares;
};

Offsets offsets(const FootPin& pin) {
    const int first = first_vertex(pin);
    Offsets o{0, 0, 0};
    double mx = 0, my = 0, mz = 0;
    for (int i = 0; i < FOOT_VERTICES; ++i) {
        const Vertex* v = vertex_slot(PP + first + i);
        if (v == nullptr) continue;
        const double dx = v->x - pin.where[i].x, dy = v->y - pin.where[i].y, dz = v->z - pin.where[i].z;
        mx += dx, my += dy, mz += dz;
        const double d2 = dx * dx + dy * dy + dz * dz;
        o.squares += d2;
        o.farthest = std::fmax(o.farthest, std::sqrt(d2));
    }
    o.middle = std::hypot(mx, my, mz) / FOOT_VERTICES;
    return o;
}

}  // namespace

FootPin pin_foot(int limb) {
    FootPin pin{limb, {}};
    const BodyPositions pose = acting_body();
    const int first = body_parts[limbs[limb].part].first;
    for (int i = 0; i < FOOT_VERTICES; ++i) pin.where[i] = pose[first + i];
    return pin;
}

PinHold hold_pin(const FootPin& pin) {
    const int side = pin.limb == LIMB_R_FOOT ? 0 : 1;
    constexpr JointId legs[2][5] = {{J_pitch_r_leg, J_roll_r_leg, J_r_lap, J_pitch_r_foot, J_roll_r_foot},
                                    {J_pitch_l_leg, J_roll_l_leg, J_l_lap, J_pitch_l_foot, J_roll_l_foot}};
    const auto bends = joint_bends(acting_body());
    std::array<int, 5> joints{};
    std::array<SearchBounds, 5> bounds{};
    for (int k = 0; k < 5; ++k) {
        joints[k] = legs[side][k];
        bounds[k] = turn_bounds(joints[k], bends[joints[k]]);
    }
    // The middle by the hip and knee, then the whole foot by all five.
    const SearchResult middle =
        search_turns(std::span(joints).first(3), std::span(bounds).first(3), [&] { return offsets(pin).middle; });
    const std::array<int, 5> start{middle.degrees[0], middle.degrees[1], middle.degrees[2], 0, 0};
    SearchResult whole = search_turns(
        joints, bounds, [&] { return offsets(pin).squares; }, start, false);

    PinHold hold{turns_of(joints, whole), 0, 0};
    const BodyPositions before = acting_body();
    for (const JointTurn& t : hold.turns) joint_list[t.joint].perform(deg_to_rad(t.degrees));
    Offsets o = offsets(pin);
    // The fit of the whole foot may trade the middle for the sole's tilt; the
    // middle is what the pin promises.
    if (o.middle > PIN_HELD_WITHIN) {
        set_acting_body(before);
        if (middle.cost < o.middle) {
            whole = middle;
            whole.degrees.resize(5, 0);
        } else {
            whole.cost = o.middle;
        }
        // A degree at the hip moves the foot most of a unit, so the hip's and
        // the knee's grid can miss by more than the pin allows; a degree at
        // the ankle moves the middle far less and fills in between.
        const SearchResult finer = search_turns(
            joints, bounds, [&] { return offsets(pin).middle; }, whole.degrees, false);
        if (finer.cost < whole.cost) whole = finer;
        // A large turn of the body can leave the walk stalled past the pin
        // while a few of the leg's joints together still bring it in.
        if (whole.cost > PIN_HELD_WITHIN) {
            const SearchResult settled = settle_turns(
                joints, bounds, [&] { return offsets(pin).middle; }, whole.degrees);
            if (settled.cost < whole.cost) whole = settled;
        }
        hold.turns = turns_of(joints, whole);
        for (const JointTurn& t : hold.turns) joint_list[t.joint].perform(deg_to_rad(t.degrees));
        o = offsets(pin);
    }
    hold.middle_off = o.middle;
    hold.farthest_off = o.farthest;
    set_acting_body(before);
    return hold;
}
