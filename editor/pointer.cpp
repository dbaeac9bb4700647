#include "editor/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "body/joints.h"
#include "body/skeleton.h"
#include "editor/gestures.h"
#include "editor/menu_layout.h"
#include "editor/mode.h"
#include "editor/posing.h"
#include "editor/reach_drag.h"
#include "editor/state.h"
#include "editor/timeline.h"
#include "geometry/store.h"
#include "platform/keyboard.h"

namespace {

constexpr int PANEL_LEFT = MENU_PANEL.x1;
constexpr int DRAG_START = 3;  // frame pixels a press must move before it is a drag

enum class Gesture { none, press, joint_drag, reach_drag, orbit, pan };

struct Pointer {
    Gesture gesture = Gesture::none;
    unsigned button = 0;
    int x0 = 0, y0 = 0;
    int part_pressed = -1;
    bool part_was_picked = false;  // the part pressed was the picked one already
    int done_x = 0, done_y = 0;    // an orbit's or pan's travel acted on so far
    unsigned pressed = 0;          // the button that went down (a Shift+left pan is still the left)
    int hover_part = -1;
    int picked_part = -1, picked_joint = -1;
    int drag_degrees = 0;
    double wheel_rows = 0;  // the menu's share of small wheel steps not yet a whole row
};

Pointer g;
std::vector<int> answer;  // the keys the event being heard stands for

void post(int key) { answer.push_back(key); }
void repeat(int key, int n) {
    for (int i = 0; i < n; ++i) post(key);
}
// The gesture acted: the main loop draws the next frame.
void frame() { post(GESTURE_FRAME_KEY); }

bool in_menu() { return editor_mode() == EditorMode::menu; }

// The pointer's part of the status record, now (between frames too).
void tell() {
    publish_pointer_status(status_record());
    status_record_changed();
}

// The top row once the cursor has gone from (c_menu, t_menu) to `entry` by Up and Down.
int top_after_moving_to(int entry) {
    if (entry < t_menu) return entry;
    if (entry > t_menu + MENU_ROWS - 1) return std::min(entry - (MENU_ROWS - 1), LAST_TOP);
    return t_menu;
}

// The cursor put on the entry at once, the rows shown as Up and Down would leave them.
void set_cursor(int entry) {
    entry = std::clamp(entry, 0, LAST_ENTRY);
    t_menu = top_after_moving_to(entry);
    c_menu = entry;
}

void wheel(const PointerEvent& e) {
    if (e.wheel_y == 0) return;
    if (e.x >= PANEL_LEFT) {
        if (!in_menu()) return;
        g.wheel_rows += e.wheel_y;
        const int rows = static_cast<int>(std::trunc(g.wheel_rows));
        g.wheel_rows -= rows;
        repeat(rows > 0 ? KEY_UP : KEY_DOWN, std::abs(rows));
        return;
    }
    zoom_about(e.x, e.y, e.wheel_y);
    frame();
}

// The part's joints in menu order; the picked one, or the part's first.
void pick(int part, bool next_joint) {
    std::vector<int> joints = joints_of_part(part);
    if (joints.empty()) return;
    if (part == g.picked_part && next_joint) {
        auto at = std::find(joints.begin(), joints.end(), g.picked_joint);
        g.picked_joint = at == joints.end() || at + 1 == joints.end() ? joints.front() : *(at + 1);
    } else if (part != g.picked_part || std::find(joints.begin(), joints.end(), g.picked_joint) == joints.end()) {
        g.picked_part = part;
        g.picked_joint = joints.front();
    }
    set_cursor(entry_of_joint(g.picked_joint));
    tell();
    frame();
}

void click(const PointerEvent& e) {
    if (!in_menu()) return;
    if (e.x >= PANEL_LEFT) {
        const int row = menu_row_at(e.x, e.y);
        if (row < 0) return;
        const int entry = t_menu + row;
        if (entry > LAST_ENTRY) return;
        // A click on the highlighted row runs it, so a double click on any row does.
        if (entry == c_menu) {
            post(KEY_ENTER);
        } else {
            set_cursor(entry);
            tell();
            frame();
        }
        return;
    }
    // A click on the part picked already steps to its next joint.
    if (g.part_pressed >= 0 && g.part_was_picked) pick(g.part_pressed, true);
}

bool on_picked_joint() { return g.picked_part >= 0 && c_menu == entry_of_joint(g.picked_joint) && in_menu(); }

void pressed(const PointerEvent& e) {
    g.gesture = Gesture::press;
    g.pressed = e.button;
    g.button = (e.button == BUTTON_LEFT && (e.mods & MOD_SHIFT)) ? BUTTON_MIDDLE : e.button;
    g.x0 = e.x;
    g.y0 = e.y;
    g.part_pressed = e.on_frame() && e.x < PANEL_LEFT ? part_at(e.x, e.y) : -1;
    g.part_was_picked = g.part_pressed >= 0 && g.part_pressed == g.picked_part && on_picked_joint();
    // A press on a part picks it at once (its joint highlighted), ready for a drag.
    if (g.button == BUTTON_LEFT && g.part_pressed >= 0 && in_menu() && !g.part_was_picked) pick(g.part_pressed, false);
}

void moved(const PointerEvent& e) {
    const int dx = e.x - g.x0, dy = e.y - g.y0;
    switch (g.gesture) {
        case Gesture::none: {
            const int part = e.on_frame() && e.x < PANEL_LEFT ? part_at(e.x, e.y) : -1;
            if (part == g.hover_part) return;
            g.hover_part = part;
        }
            tell();
            return;
        case Gesture::press:
            if (std::abs(dx) < DRAG_START && std::abs(dy) < DRAG_START) return;
            if (g.button == BUTTON_LEFT && reach_mode() && in_menu() && reach_limb_of_part(g.part_pressed) >= 0) {
                g.gesture = Gesture::reach_drag;
                g.done_x = g.done_y = 0;
                reach_drag_begin(reach_limb_of_part(g.part_pressed));
            } else if (g.button == BUTTON_LEFT) {
                if (g.part_pressed < 0 || g.part_pressed != g.picked_part || !on_picked_joint()) {
                    g.gesture = Gesture::none;  // a drag that means nothing
                    return;
                }
                g.gesture = Gesture::joint_drag;
                joint_drag_begin(g.picked_joint);
            } else {
                g.gesture = g.button == BUTTON_RIGHT ? Gesture::orbit : Gesture::pan;
                g.done_x = g.done_y = 0;
            }
            break;
        default: break;
    }
    if (g.gesture == Gesture::reach_drag) {
        if (dx == g.done_x && dy == g.done_y) return;
        g.done_x = dx;
        g.done_y = dy;
        reach_drag_to(dx, dy);
        tell();
        frame();
        return;
    }
    if (g.gesture == Gesture::joint_drag) {
        if (dx == g.drag_degrees) return;
        g.drag_degrees = dx;
        joint_drag_to(dx);
        tell();
        frame();
        return;
    }
    if (dx == g.done_x && dy == g.done_y) return;
    // One degree of orbit per frame pixel; the body follows a pan.
    if (g.gesture == Gesture::orbit)
        orbit_by(dx - g.done_x, dy - g.done_y);
    else
        move_centre_by(dx - g.done_x, dy - g.done_y);
    g.done_x = dx;
    g.done_y = dy;
    frame();
}

void released(const PointerEvent& e) {
    const Gesture gesture = g.gesture;
    g.gesture = Gesture::none;
    switch (gesture) {
        case Gesture::press: click(e); break;
        case Gesture::joint_drag:
            if (on_picked_joint())
                joint_drag_end(g.drag_degrees);
            else
                joint_drag_cancel();
            g.drag_degrees = 0;
            tell();
            frame();
            break;
        case Gesture::reach_drag:
            reach_drag_end();
            g.done_x = g.done_y = 0;
            tell();
            frame();
            break;
        case Gesture::orbit:
        case Gesture::pan:
        case Gesture::none: break;
    }
}

}  // namespace

std::vector<int> pointer_event(const PointerEvent& e) {
    if (editor_mode() == EditorMode::timeline) return timeline_pointer(e);
    answer.clear();
    // Where gestures do not act a press, a release, a drag or the wheel
    // changes nothing, and a gesture under way ends without acting.
    if (!gestures_act(editor_mode()) && e.kind != PointerEvent::LEAVE) {
        pointer_drop_gesture();
        return {};
    }
    switch (e.kind) {
        case PointerEvent::MOVE: moved(e); break;
        case PointerEvent::DOWN:
            if (g.gesture == Gesture::none) pressed(e);  // a second button during a gesture is ignored
            break;
        case PointerEvent::UP:
            if (g.gesture != Gesture::none && e.button == g.pressed) released(e);
            break;
        case PointerEvent::WHEEL: wheel(e); break;
        case PointerEvent::LEAVE:
            g.hover_part = -1;
            tell();
            break;
    }
    return std::move(answer);
}

void pointer_catch_up(const PointerEvent& last) {
    if (last.kind != PointerEvent::LEAVE || g.hover_part < 0) return;
    g.hover_part = -1;
    tell();
}

void pointer_drop_gesture() {
    if (g.gesture == Gesture::joint_drag) joint_drag_cancel();
    if (g.gesture == Gesture::reach_drag) reach_drag_cancel();
    g.gesture = Gesture::none;
    g.drag_degrees = 0;
}

// Once a part was picked, the part outlined as picked follows the highlighted
// entry: the part picked while its joint is highlighted, else the first part
// the highlighted joint bends; none off the joints. Keys alone outline nothing.
int outlined_part() {
    const int joint = joint_of_entry(c_menu);
    if (g.picked_part < 0 || joint < 0) return -1;
    const std::vector<int> picked = joints_of_part(g.picked_part);
    if (std::find(picked.begin(), picked.end(), joint) != picked.end()) return g.picked_part;
    for (int part = 0; part < PART_COUNT; ++part) {
        const std::vector<int> joints = joints_of_part(part);
        if (std::find(joints.begin(), joints.end(), joint) != joints.end()) return part;
    }
    return -1;
}

void publish_pointer_status(StatusRecord& status) {
    const int outlined = outlined_part();
    status.hover_outline = g.hover_part != outlined ? part_outline(g.hover_part) : std::vector<FrameSegment>{};
    status.picked_outline = part_outline(outlined);
    status.dragging = g.gesture == Gesture::joint_drag;
    status.drag_degrees = g.drag_degrees;
}

void pointer_forget() { g = Pointer{}; }
