#include "editor/reach_drag.h"

#include <cstring>
#include <vector>

#include "body/acting_body.h"
#include "body/mirror.h"
#include "body/reach.h"
#include "body/skeleton.h"
#include "editor/menu.h"
#include "editor/posing.h"
#include "editor/status.h"
#include "editor/undo.h"
#include "geometry/arith.h"
#include "geometry/projection.h"

namespace {

struct Live {
    int limb = -1;
    BodyPositions start{};
    BodyPoint from{};
    double depth = 0;
    std::vector<JointTurn> turns;
    double shortfall = 0;
};
Live live;

void show(const std::vector<JointTurn>& turns) {
    set_acting_body(live.start);
    for (const JointTurn& t : turns) joint_list[t.joint].perform(deg_to_rad(t.degrees));
}

// The limb on the other side, which symmetry mirrors a reach onto.
int partner_of(int limb) {
    const JointId mirror = joint_mirrors[limbs[limb].chain[0]].partner;
    for (int other = 0; other < LIMB_COUNT; ++other)
        if (limbs[other].chain[0] == mirror) return other;
    return limb;
}

}  // namespace

int reach_limb_of_part(int part) {
    if (part < 0 || part >= PART_COUNT) return -1;
    const char* name = body_parts[part].name;
    // The hand's fingers carry its name's side; "r_finger..." belongs to r_hand.
    for (int limb = 0; limb < LIMB_COUNT; ++limb) {
        const char* limb_name = limbs[limb].name;
        if (std::strcmp(name, limb_name) == 0) return limb;
        const bool hand = std::strcmp(limb_name + 2, "hand") == 0;
        if (hand && name[0] == limb_name[0] && std::strncmp(name + 1, "_finger", 7) == 0) return limb;
    }
    return -1;
}

void reach_drag_begin(int limb) {
    if (limb < 0 || limb >= LIMB_COUNT) return;
    live = Live{};
    live.limb = limb;
    live.start = acting_body();
    live.from = limb_point(live.start, limb);
    const BodyPoint p = live.from;
    live.depth = -double(sp) * ct * p.x - double(st) * sp * p.y - double(cp) * p.z + rho;
}

void reach_drag_to(int dx, int dy) {
    if (live.limb < 0 || zoom == 0) return;
    // The frame's right and up at the part's depth, in the body's units: the
    // projection divides by the depth and scales x by 100 and y by 80 times the zoom.
    const double across = dx * live.depth / (100.0 * zoom), up = -dy * live.depth / (80.0 * zoom);
    const double rx = -double(st), ry = double(ct), rz = 0;
    const double ux = -double(cp) * ct, uy = -double(cp) * st, uz = double(sp);
    const BodyPoint target{static_cast<float>(live.from.x + across * rx + up * ux),
                           static_cast<float>(live.from.y + across * ry + up * uy),
                           static_cast<float>(live.from.z + across * rz + up * uz)};
    reach_drag_to_point(target);
}

void reach_drag_to_point(BodyPoint target) {
    if (live.limb < 0) return;
    set_acting_body(live.start);
    const Reach r = solve_reach(live.limb, target);
    live.turns = r.turns;
    live.shortfall = r.distance;
    show(live.turns);
}

std::vector<JointTurn> reach_drag_take() {
    if (live.limb < 0) return {};
    set_acting_body(live.start);
    live.limb = -1;
    return live.turns;
}

void reach_drag_show() {
    if (live.limb >= 0) show(live.turns);
}

void reach_drag_end() {
    const int limb = live.limb;
    const std::vector<JointTurn> turns = reach_drag_take();
    if (turns.empty()) return;
    // All of the reach or none of it: a counter that cannot hold one of its
    // turns (or a turn symmetry or a pin adds) leaves the pose as it was.
    if (const int bad = first_misfit(turns); bad >= 0) {
        const JointTurn& t = turns[bad];
        refuse_beyond_counter("not reached: " +
                              beyond_counter_text(joint_list[t.joint].name, counter_before(turns, bad), t.degrees));
        return;
    }
    const KeptPose kept = keep_pose();
    // The press picked the limb's joint, so the highlighted entry would name a turn.
    undo_before_command(symmetric_step_words(reach_step_words(limb), limbs[partner_of(limb)].name));
    for (const JointTurn& t : turns)
        if (!turn_joint(t.joint, t.degrees, false)) {
            put_back(kept);
            break;
        }
    undo_after_command();
}

UndoWords reach_step_words(int limb) { return UndoWords("the reach of ", limbs[limb].name); }

void reach_drag_cancel() {
    if (live.limb < 0) return;
    set_acting_body(live.start);
    live.limb = -1;
}

int reach_drag_limb() { return live.limb; }
double reach_drag_shortfall() { return live.shortfall; }
