/*
 * Finds the turns of a limb's three joints that bring the middle of its hand or foot nearest to a
 * target. solve_reach takes the joints' bounds from the current bends, hands search_turns a
 * distance measured on the acting body, then replays the winning turns to record where the point
 * lands.
 */
#include "body/reach.h"

#include <cmath>

#include "body/acting_body.h"
#include "body/joint_bends.h"
#include "body/limb_search.h"
#include "body/skeleton.h"
#include "geometry/arith.h"
#include "geometry/store.h"

namespace {

constexpr int part_named(const char* name) {
    for (int p = 0; p < PART_COUNT; ++p)
        if (std::string_view(body_parts[p].name) == name) return p;
    return -1;
}

}  // namespace

// Indexed by LimbId, so the entries must keep that order.
const std::array<Limb, LIMB_COUNT> limbs{
    Limb{"r_hand", part_named("r_hand"), {J_pitch_r_arm, J_roll_r_arm, J_r_elbow}},
    Limb{"l_hand", part_named("l_hand"), {J_pitch_l_arm, J_roll_l_arm, J_l_elbow}},
    Limb{"r_foot", part_named("r_foot"), {J_pitch_r_leg, J_roll_r_leg, J_r_lap}},
    Limb{"l_foot", part_named("l_foot"), {J_pitch_l_leg, J_roll_l_leg, J_l_lap}},
};

int limb_named(std::string_view name) {
    for (int k = 0; k < LIMB_COUNT; ++k)
        if (name == limbs[k].name) return k;
    return -1;
}

BodyPoint limb_point(const BodyPositions& pose, int limb) {
    const BodyPart& part = body_parts[limbs[limb].part];
    double x = 0, y = 0, z = 0;
    for (int i = part.first; i <= part.last; ++i) x += pose[i].x, y += pose[i].y, z += pose[i].z;
    const double n = part.last - part.first + 1;
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)};
}

// A target out of reach is no failure: the nearest pose found is returned, and distance tells how
// far it falls short.
Reach solve_reach(int limb, BodyPoint target) {
    const BodyPart& part = body_parts[limbs[limb].part];
    // Read before the search moves anything, because the bounds count turns from this pose.
    const auto bends = joint_bends(acting_body());
    std::array<int, 3> joints{};
    std::array<SearchBounds, 3> bounds{};
    for (int k = 0; k < 3; ++k) {
        joints[k] = limbs[limb].chain[k];
        bounds[k] = turn_bounds(joints[k], bends[joints[k]]);
    }
    // The middle of the part straight from the store: the trials run here.
    const auto distance = [&] {
        double x = 0, y = 0, z = 0;
        for (int i = part.first; i <= part.last; ++i) {
            if (const Vertex* v = vertex_slot(PP + i)) x += v->x, y += v->y, z += v->z;
        }
        const double n = part.last - part.first + 1;
        return std::hypot(x / n - target.x, y / n - target.y, z / n - target.z);
    };
    const SearchResult found = search_turns(joints, bounds, distance);
    // The reached point stays empty here, since the search has already put the body back; the
    // turns are performed once more below to measure it.
    Reach reach{turns_of(joints, found), {}, found.cost};
    const BodyPositions before = acting_body();
    for (const JointTurn& t : reach.turns) joint_list[t.joint].perform(deg_to_rad(t.degrees));
    reach.reached = limb_point(acting_body(), limb);
    // Undoes the replay, so the caller still has to perform the turns to make the reach.
    set_acting_body(before);
    return reach;
}
