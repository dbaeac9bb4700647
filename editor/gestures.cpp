#include "editor/gestures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "body/joints.h"
#include "body/mesh.h"
#include "editor/menu.h"
#include "editor/posing.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "geometry/arith.h"
#include "geometry/projection.h"
#include "geometry/store.h"

namespace {

// A frame coordinate moved away from (or towards) the point it is scaled
// about; the screen origin is a 32-bit number, so the end stays in it.
int32_t scaled_about(int32_t origin, int point, long double factor) {
    const long double moved = point - factor * (static_cast<long double>(point) - origin);
    constexpr long double most = std::numeric_limits<int32_t>::max(), least = std::numeric_limits<int32_t>::min();
    if (!(moved < most)) return std::numeric_limits<int32_t>::max();
    if (!(moved > least)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::lround(moved));
}

// The body as a drag found it: each move shows the turn from there.
struct LiveTurn {
    int joint = -1;
    std::array<std::array<float, 3>, BODY_VERTICES> start{};
};
LiveTurn live;

void put_back_start() {
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (Vertex* v = vertex_slot(PP + i)) {
            v->x = live.start[i][0];
            v->y = live.start[i][1];
            v->z = live.start[i][2];
        }
}

// The turn's vertices as the typed turn moves them, the counter untouched
// until the end.
void show_turned(int degrees) {
    put_back_start();
    const JointEntry& j = joint_list[live.joint];
    if (j.perform != nullptr && degrees != 0) j.perform(deg_to_rad(degrees));
}

}  // namespace

void zoom_about(int x, int y, double notches) {
    if (!(std::isfinite(notches)) || notches == 0) return;
    const float before = zoom;
    // Whole notches are the zoom entries' steps, each as the entry takes it.
    const double whole = std::trunc(notches), part = notches - whole;
    for (double n = 0; n < std::fabs(whole); ++n)
        if (!scale_zoom(whole > 0 ? 1.1 : 0.9)) break;
    if (part != 0) scale_zoom(std::pow(part > 0 ? 1.1 : 0.9, std::fabs(part)));
    if (zoom == before) return;
    // The projection scales every offset from the screen origin by the zoom.
    const long double factor = static_cast<long double>(zoom) / before;
    tx = scaled_about(tx, x, factor);
    ty = scaled_about(ty, y, factor);
}

void orbit_by(int degrees_right, int degrees_down) {
    // Dragging down lifts the eye, as Up in the view-angle mode does.
    if (degrees_right != 0) {
        view_azimuth += static_cast<float>(degrees_right);
        view_angle_values(view_azimuth, st, ct);
    }
    if (degrees_down != 0) {
        view_polar -= static_cast<float>(degrees_down);
        view_angle_values(view_polar, sp, cp);
    }
}

void move_centre_by(int dx, int dy) {
    // Unsigned, so a centre pushed to the ends wraps as the keys' steps would.
    tx = static_cast<int32_t>(static_cast<uint32_t>(tx) + static_cast<uint32_t>(dx));
    ty = static_cast<int32_t>(static_cast<uint32_t>(ty) + static_cast<uint32_t>(dy));
}

void joint_drag_begin(int joint) {
    if (joint < 0 || joint >= JOINT_COUNT) return;
    live.joint = joint;
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(PP + i)) live.start[i] = {v->x, v->y, v->z};
}

void joint_drag_to(int degrees) {
    if (live.joint >= 0) show_turned(degrees);
}

void joint_drag_end(int degrees) {
    if (live.joint < 0) return;
    put_back_start();
    const int joint = live.joint;
    live.joint = -1;
    if (degrees == 0) return;
    undo_before_command(turn_step_words(joint));
    turn_joint(joint, degrees, false);
    undo_after_command();
}

void joint_drag_cancel() {
    if (live.joint < 0) return;
    put_back_start();
    live.joint = -1;
}
