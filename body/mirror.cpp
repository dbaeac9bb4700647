/*
 * Flips a pose left to right by reflecting y and exchanging the vertices of the two sides, and
 * flips joint turns through the joint_mirrors table. mirror_acting_pose applies both to the acting
 * body and the counters, after mirror_misfit has found no counter that cannot be negated.
 */
#include "body/mirror.h"

#include "body/acting_body.h"

namespace {

constexpr int ARM_FIRST = 38, LEFT_ARM_FIRST = 142, ARM_SPAN = 104;
constexpr int LEG_FIRST = 246, LEFT_LEG_FIRST = 288, LEG_SPAN = 42;
constexpr int RINGS_END = 32;  // head and torso: rings of four
constexpr int PELVIS_RIGHT = 36, PELVIS_LEFT = 34;

int16_t mirrored_degrees(int16_t degrees, int sign) { return sign < 0 ? static_cast<int16_t>(-degrees) : degrees; }

}  // namespace

int mirror_partner(int vertex) {
    if (vertex < RINGS_END) {
        // Corners 1 and 3 of a ring are its sides; 0 and 2 lie on the middle line.
        const int corner = vertex % 4;
        // Corner 1 trades with 3: vertex 5 gives 5 - 1 + 3 = 7, and 7 gives 5 again.
        return corner % 2 == 1 ? vertex - corner + (4 - corner) : vertex;
    }
    if (vertex == PELVIS_RIGHT) return PELVIS_LEFT;
    if (vertex == PELVIS_LEFT) return PELVIS_RIGHT;
    // Only 32, 33, 35 and 37 get this far, all on the middle line.
    if (vertex < ARM_FIRST) return vertex;
    if (vertex < LEFT_ARM_FIRST) return vertex + ARM_SPAN;
    if (vertex < LEG_FIRST) return vertex - ARM_SPAN;
    if (vertex < LEFT_LEG_FIRST) return vertex + LEG_SPAN;
    return vertex - LEG_SPAN;
}

BodyPositions mirrored(const BodyPositions& pose) {
    BodyPositions out;
    for (int i = 0; i < BODY_VERTICES; ++i) {
        const BodyPoint& p = pose[mirror_partner(i)];
        out[i] = {p.x, -p.y, p.z};
    }
    return out;
}

JointTurn mirrored_turn(const JointTurn& turn) {
    const JointMirror& m = joint_mirrors[turn.joint];
    return {m.partner, m.sign < 0 ? -turn.degrees : turn.degrees};
}

int mirror_misfit() {
    for (int k = 0; k < JOINT_COUNT; ++k)
        if (joint_mirrors[k].sign < 0 && !counter_holds(0, -int(*joint_list[k].counter))) return k;
    // Negating -32768 gives 32768, one more than an int16_t holds.
    return -1;
}

bool mirror_acting_pose() {
    if (mirror_misfit() >= 0) return false;
    set_acting_body(mirrored(acting_body()));
    // Partners swap values, so all are read before any is written; otherwise the second of a pair
    // would read back the first one's value.
    std::array<int16_t, JOINT_COUNT> before{};
    for (int k = 0; k < JOINT_COUNT; ++k) before[k] = *joint_list[k].counter;
    for (int k = 0; k < JOINT_COUNT; ++k)
        *joint_list[joint_mirrors[k].partner].counter = mirrored_degrees(before[k], joint_mirrors[k].sign);
    return true;
}
