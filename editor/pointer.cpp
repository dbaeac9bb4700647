#include "editor/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "body/joints.h"
#include "body/skeleton.h"
#include "editor/menu_layout.h"
#include "editor/mode.h"
#include "editor/state.h"
#include "geometry/pick.h"
#include "geometry/store.h"
#include "platform/keyboard.h"
#include "platform/nudge.h"

namespace {

constexpr int PANEL_LEFT = MENU_PANEL.x1;
constexpr int ORBIT_STEP = 10;  // frame pixels of drag per view-angle key
constexpr int MOVE_STEP = 5;    // frame pixels of drag per centre-move key: the body follows the pointer
constexpr int DRAG_START = 3;   // frame pixels a press must move before it is a drag

enum class Gesture { none, press, joint_drag, orbit, pan };

struct Pointer {
    Gesture gesture = Gesture::none;
    unsigned button = 0;
    int x0 = 0, y0 = 0;
    int part_pressed = -1;
    int steps_x = 0, steps_y = 0;  // arrow keys sent so far by an orbit or pan
    unsigned pressed = 0;          // the button that went down (a Shift+left pan is still the left)
    bool entered_mode = false;     // the gesture switched into its view mode itself
    int return_to = 0, return_top = 0, mode_top = 0;
    int hover_part = -1;
    int picked_part = -1, picked_joint = -1;
    int drag_degrees = 0;
};

Pointer g;

void post(int key) { platform_post_key(key); }
void post(const std::vector<int>& keys) {
    for (int k : keys) post(k);
}
void repeat(int key, int n) {
    for (int i = 0; i < n; ++i) post(key);
}

bool in_menu() { return editor_mode() == EditorMode::menu; }

// The pointer's part of the status record, now (between frames too).
void tell() {
    publish_pointer_status(status_record());
    status_record_changed();
}

// From entry `at` (top row `top`, both as the keys left them) back to the
// entry and top row the user had before a gesture went to another entry.
void cursor_back(int at, int top, int entry, int entry_top) {
    if (top == entry_top) {
        repeat(entry > at ? KEY_DOWN : KEY_UP, std::abs(entry - at));
        return;
    }
    // Down to the bottom row of the old page brings its top row back, then up
    // within the page to the entry.
    const int bottom = std::min(entry_top + MENU_ROWS - 1, LAST_ENTRY);
    repeat(KEY_DOWN, bottom - at);
    repeat(KEY_UP, bottom - entry);
}

// The top row once the cursor has gone from (c_menu, t_menu) to `entry` by Up and Down.
int top_after_moving_to(int entry) {
    if (entry < t_menu) return entry;
    if (entry > t_menu + MENU_ROWS - 1) return std::min(entry - (MENU_ROWS - 1), LAST_TOP);
    return t_menu;
}

// A drag in a view mode started from the menu: to the mode's entry and into
// the mode; at the end out of it and back to the entry the user was on.
void start_mode_gesture(int entry) {
    g.return_to = c_menu;
    g.return_top = t_menu;
    g.mode_top = top_after_moving_to(entry);
    post(cursor_keys_to(entry));
    post(KEY_ENTER);
    g.entered_mode = true;
}

void end_mode_gesture(int entry) {
    if (!g.entered_mode) return;
    post(KEY_ENTER);
    cursor_back(entry, g.mode_top, g.return_to, g.return_top);
    g.entered_mode = false;
}

void zoom_step(bool in) {
    const int entry = in ? ZOOM_IN_ENTRY : ZOOM_OUT_ENTRY;
    const int back_to = c_menu, back_top = t_menu;
    const int top = top_after_moving_to(entry);
    post(cursor_keys_to(entry));
    post(KEY_ENTER);
    cursor_back(entry, top, back_to, back_top);
}

void wheel(const PointerEvent& e) {
    if (!in_menu() || e.wheel_y == 0) return;
    const int n = std::abs(e.wheel_y);
    if (e.x >= PANEL_LEFT) {
        repeat(e.wheel_y > 0 ? KEY_UP : KEY_DOWN, n);
        return;
    }
    // Several steps of one turn of the wheel zoom from where the cursor is,
    // each as its own trip to the entry and back.
    for (int i = 0; i < n; ++i) zoom_step(e.wheel_y > 0);
}

void pick(int part) {
    std::vector<int> joints = joints_of_part(part);
    if (joints.empty()) return;
    if (part == g.picked_part) {
        // The same part again: its next joint.
        auto at = std::find(joints.begin(), joints.end(), g.picked_joint);
        g.picked_joint = at == joints.end() || at + 1 == joints.end() ? joints.front() : *(at + 1);
    } else {
        g.picked_part = part;
        g.picked_joint = joints.front();
    }
    post(cursor_keys_to(FIRST_JOINT_ENTRY + g.picked_joint));
    tell();
}

void click(const PointerEvent& e) {
    if (!in_menu()) return;
    if (e.x >= PANEL_LEFT) {
        const int row = menu_row_at(e.x, e.y);
        if (row < 0) return;
        const int entry = t_menu + row;
        if (entry > LAST_ENTRY) return;
        // A click on the highlighted row runs it, so a double click on any row does.
        if (entry == c_menu)
            post(KEY_ENTER);
        else
            post(cursor_keys_to(entry));
        return;
    }
    if (g.part_pressed >= 0) pick(g.part_pressed);
}

bool on_picked_joint() { return g.picked_part >= 0 && c_menu == FIRST_JOINT_ENTRY + g.picked_joint && in_menu(); }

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
            if (g.button == BUTTON_LEFT && !(e.mods & MOD_SHIFT)) {
                if (g.part_pressed < 0 || g.part_pressed != g.picked_part || !on_picked_joint()) {
                    g.gesture = Gesture::none;  // a drag that means nothing
                    return;
                }
                g.gesture = Gesture::joint_drag;
            } else {
                const bool orbit = g.button == BUTTON_RIGHT;
                if (editor_mode() == (orbit ? EditorMode::centre : EditorMode::view)) {
                    g.gesture = Gesture::none;  // the other view mode holds the arrows
                    return;
                }
                g.gesture = orbit ? Gesture::orbit : Gesture::pan;
                g.steps_x = g.steps_y = 0;
                if (in_menu()) start_mode_gesture(orbit ? VIEW_ENTRY : CENTRE_ENTRY);
            }
            break;
        default: break;
    }
    if (g.gesture == Gesture::joint_drag) {
        g.drag_degrees = dx;
        tell();
        return;
    }
    const int step = g.gesture == Gesture::orbit ? ORBIT_STEP : MOVE_STEP;
    const int want_x = dx / step, want_y = dy / step;
    // Dragging down looks from higher up; the body follows a move drag.
    const int right = KEY_RIGHT, left = KEY_LEFT;
    const int down = g.gesture == Gesture::orbit ? KEY_UP : KEY_DOWN;
    const int up = g.gesture == Gesture::orbit ? KEY_DOWN : KEY_UP;
    for (; g.steps_x < want_x; ++g.steps_x) post(right);
    for (; g.steps_x > want_x; --g.steps_x) post(left);
    for (; g.steps_y < want_y; ++g.steps_y) post(down);
    for (; g.steps_y > want_y; --g.steps_y) post(up);
}

void released(const PointerEvent& e) {
    const Gesture gesture = g.gesture;
    g.gesture = Gesture::none;
    switch (gesture) {
        case Gesture::press: click(e); break;
        case Gesture::joint_drag:
            if (g.drag_degrees != 0 && on_picked_joint()) {
                post(KEY_ENTER);
                post(typed_keys(std::to_string(g.drag_degrees)));
                post(KEY_ENTER);
            }
            g.drag_degrees = 0;
            tell();
            break;
        case Gesture::orbit: end_mode_gesture(VIEW_ENTRY); break;
        case Gesture::pan: end_mode_gesture(CENTRE_ENTRY); break;
        case Gesture::none: break;
    }
}

// The body's vertices by address, with their parts, for looking up corners.
struct VertexParts {
    std::vector<std::pair<const Vertex*, int>> sorted;
    VertexParts() {
        for (int i = 0; i < BODY_VERTICES; ++i)
            if (const Vertex* v = vertex_slot(PP + i)) sorted.push_back({v, part_of_vertex(i)});
        std::sort(sorted.begin(), sorted.end());
    }
    int operator()(const Vertex* v) const {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<const Vertex*, int>{v, -1});
        return it != sorted.end() && it->first == v ? it->second : -1;
    }
};

// The part a face belongs to: that of most of its corners.
int part_of_face(const Face* f, const VertexParts& parts) {
    int votes[PART_COUNT] = {};
    const FaceCorner* k = f->corners;
    do {
        if (int p = parts(k->vertex); p >= 0) ++votes[p];
        k = k->next;
    } while (k != f->corners);
    const int* most = std::max_element(votes, votes + PART_COUNT);
    return *most > 0 ? static_cast<int>(most - votes) : -1;
}

// The part's outline as the frame shows it now: the edges of its faces where
// the part turns from facing the eye to facing away, and where it meets
// other parts.
std::vector<FrameSegment> outline_of(int part) {
    std::vector<FrameSegment> out;
    if (part < 0) return out;
    struct Edge {
        const Vertex *a, *b;
        int faces = 0, sign_sum = 0;
    };
    std::vector<Edge> edges;
    const VertexParts parts;
    for (const Face* f = FirstFc; f; f = f->next) {
        if (f->corners == nullptr || part_of_face(f, parts) != part) continue;
        double area = 0;
        const FaceCorner* k = f->corners;
        do {
            area += double(k->vertex->screen_x) * k->next->vertex->screen_y -
                    double(k->next->vertex->screen_x) * k->vertex->screen_y;
            k = k->next;
        } while (k != f->corners);
        const int sign = area > 0 ? 1 : -1;
        k = f->corners;
        do {
            const Vertex *a = k->vertex, *b = k->next->vertex;
            if (b < a) std::swap(a, b);
            auto it = std::find_if(edges.begin(), edges.end(), [&](const Edge& e) { return e.a == a && e.b == b; });
            if (it == edges.end()) {
                edges.push_back({a, b});
                it = edges.end() - 1;
            }
            ++it->faces;
            it->sign_sum += sign;
            k = k->next;
        } while (k != f->corners);
    }
    for (const Edge& e : edges)
        if (e.faces == 1 || (e.faces == 2 && e.sign_sum == 0))
            out.push_back({e.a->screen_x, e.a->screen_y, e.b->screen_x, e.b->screen_y});
    return out;
}

}  // namespace

std::vector<int> cursor_keys_to(int entry) {
    entry = std::clamp(entry, 0, LAST_ENTRY);
    return std::vector<int>(static_cast<size_t>(std::abs(entry - c_menu)), entry > c_menu ? KEY_DOWN : KEY_UP);
}

int part_at(int x, int y) {
    const Face* f = face_at(x, y);
    return f ? part_of_face(f, VertexParts{}) : -1;
}

std::vector<int> joints_of_part(int part) {
    std::vector<int> joints;
    if (part < 0 || part >= PART_COUNT) return joints;
    for (int j = 0; j < JOINT_COUNT; ++j)
        for (const JointRow& row : rows_of(j))
            if (own_row(row, part)) {
                joints.push_back(j);
                break;
            }
    return joints;
}

void pointer_event(const PointerEvent& e) {
    // Where gestures do not act a press, a release, a drag or the wheel
    // changes nothing, and a gesture under way ends without its keys.
    if (!gestures_act(editor_mode()) && e.kind != PointerEvent::LEAVE) {
        g.gesture = Gesture::none;
        g.entered_mode = false;
        g.drag_degrees = 0;
        return;
    }
    switch (e.kind) {
        case PointerEvent::MOVE: moved(e); break;
        case PointerEvent::DOWN:
            if (g.gesture != Gesture::none) return;  // a second button during a gesture is ignored
            g.gesture = Gesture::press;
            g.pressed = e.button;
            g.button = (e.button == BUTTON_LEFT && (e.mods & MOD_SHIFT)) ? BUTTON_MIDDLE : e.button;
            g.x0 = e.x;
            g.y0 = e.y;
            g.part_pressed = e.on_frame() && e.x < PANEL_LEFT ? part_at(e.x, e.y) : -1;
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
}

void publish_pointer_status(StatusRecord& status) {
    status.hover_outline = g.hover_part != g.picked_part ? outline_of(g.hover_part) : std::vector<FrameSegment>{};
    status.picked_outline = outline_of(g.picked_part);
    status.dragging = g.gesture == Gesture::joint_drag;
    status.drag_degrees = g.drag_degrees;
}

void pointer_forget() { g = Pointer{}; }
