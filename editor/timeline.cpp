// The timeline's loop. While it runs, the store holds two bodies (the motion's
// fighter and the opponent); the editor's own body, counters and camera are
// kept aside and put back when it ends. The motion and the playhead stay for
// the next time F6 is pressed.
#include "editor/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "body/joint_turns.h"
#include "body/joints.h"
#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/gestures.h"
#include "editor/input.h"
#include "editor/menu_entries.h"
#include "editor/mode.h"
#include "editor/parts_on_screen.h"
#include "editor/posing.h"
#include "editor/reach_drag.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/timeline_strip.h"
#include "editor/undo.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/pick.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/show.h"
#include "poses/motion_file.h"
#include "poses/motion_source.h"
#include "poses/pose_file.h"
#include "poses/two_body.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/line_input.h"
#include "text/message_line.h"

namespace {

constexpr int KEY_SPACE = 0x3920;
constexpr size_t UNDO_STEPS = 200;
constexpr int NEW_KEY_HOLD = 3, NEW_KEY_MOVE = 4;
constexpr float DISTANCE_STEP = 5;
constexpr int16_t DEGREES_FIELD = 150;  // behind "회전할 각도는? "
constexpr int16_t NAME_FIELD = 150;     // behind the file prompts
constexpr int FILE_LINE = 40;

// A step of the timeline's undo: the motion before an edit, or after one
// taken back, and the edit's words ("the deletion of key 3"). An open also
// changed the file the panel names, so its step holds that file too: a save
// after Ctrl+Z must not write the earlier motion over the file just opened.
struct Step {
    Motion motion;
    std::string what;
    std::optional<std::string> file;
};

// The timeline's own state, kept from one visit to the next.
struct Timeline {
    bool started = false;
    Motion motion;
    StripState at;
    std::vector<Step> undo, redo;
    MotionRecords records;
    std::vector<FrameContact> contacts;
    // What each file held when this timeline last read or wrote it ("": the
    // motion it started with), so that "unsaved" stays true to the file the
    // panel names whichever way undo brings it back.
    std::map<std::string, std::string> known;
    bool editor_unsaved = false;  // the editor's own turns, as it left them
};
Timeline tl;

// The motion as the file the panel names holds it.
const std::string& saved_text() { return tl.known[tl.at.file]; }

// What the editor had before the timeline took the store.
struct Kept {
    std::vector<Vertex> body;
    float zoom, st, ct, sp, cp, azimuth, polar;
    int32_t tx, ty;
    int32_t pose_num;
    char pose_name[POSE_NAME_SIZE + 1];
};

int frames() { return motion_frame_count(tl.motion); }
int last_key() { return static_cast<int>(tl.motion.keys.size()) - 1; }

void say(const std::string& text, bool failure = false) {
    show_message(text.c_str(), PROMPT_COLOUR);
    if (failure && !message_history().empty()) {
        message_history().back().tone = MessageTone::failed;
        status_record_changed();
    }
}

// The key whose hold or move the playhead is in.
void follow_playhead() { tl.at.key = frame_place(tl.motion, tl.at.frame).key; }

void to_key(int k) {
    tl.at.key = std::clamp(k, 0, last_key());
    tl.at.frame = key_first_frame(tl.motion, tl.at.key);
}

// The scene for the motion: both fighters, the records its keys start from
// and every frame's contact test. False (with a message) when the library
// lacks a record the motion needs.
bool build_scene() {
    std::string why;
    if (!build_motion_scene(tl.motion, tl.records, why)) {
        say(why, true);
        return false;
    }
    tl.contacts = motion_contacts(tl.motion, tl.records);
    return true;
}

std::string key_words(int k) { return "key " + std::to_string(k + 1); }

void keep_in_motion() {
    tl.at.key = std::clamp(tl.at.key, 0, last_key());
    tl.at.frame = std::clamp(tl.at.frame, 0, frames() - 1);
}

void push_step(Step step) {
    tl.undo.push_back(std::move(step));
    if (tl.undo.size() > UNDO_STEPS) tl.undo.erase(tl.undo.begin());
    tl.redo.clear();
}

// Every edit goes through here, named by its words for undo (made where the
// edit is): the motion before it (and the file, when the edit names another)
// is an undo step, and the contacts are worked out again. An edit the library
// cannot show (a record it lacks) is taken back at once: false.
template <class Edit>
bool edit(const std::string& what, Edit change, const std::string* file = nullptr) {
    Motion before = tl.motion;
    change(tl.motion);
    const bool other_file = file != nullptr && *file != tl.at.file;
    if (format_motion(before) == format_motion(tl.motion) && !other_file) return true;
    if (!build_scene()) {
        tl.motion = std::move(before);
        build_scene();
        return false;
    }
    push_step({std::move(before), what, other_file ? std::optional(tl.at.file) : std::nullopt});
    if (other_file) tl.at.file = *file;
    keep_in_motion();
    return true;
}

void undo_step(std::vector<Step>& from, std::vector<Step>& to, bool undo) {
    if (from.empty()) return say_undo(undo, "", " in the timeline");
    Step target = std::move(from.back());
    from.pop_back();
    to.push_back({tl.motion, target.what, target.file ? std::optional(tl.at.file) : std::nullopt});
    tl.motion = std::move(target.motion);
    if (target.file) tl.at.file = *target.file;
    build_scene();
    keep_in_motion();
    say_undo(undo, target.what);
}

std::vector<FrameSegment> outline_of_frame(int frame) {
    std::vector<FrameSegment> lines;
    pose_motion_frame(tl.motion, tl.records, frame);
    set_zoom();
    // The outline of each face of the fighter (the first body's faces come
    // first in the list), as the window draws the picked part.
    int n = 0;
    for (const Face* f = FirstFc; f != nullptr && n < BODY_FACES; f = f->next, ++n) {
        const FaceCorner* c = f->corners;
        if (c == nullptr) continue;
        do {
            const Vertex* a = c->vertex;
            const Vertex* b = c->next->vertex;
            lines.push_back({a->screen_x, a->screen_y, b->screen_x, b->screen_y});
            c = c->next;
        } while (c != f->corners);
    }
    return lines;
}

// The onion skin: the keys before and after the playhead's, as outlines over
// the frame in the window (never in the frame).
std::vector<FrameSegment> onion_skin() {
    std::vector<FrameSegment> lines;
    const FramePlace at = frame_place(tl.motion, tl.at.frame);
    const int before = at.step == 0 ? at.key - 1 : at.key;
    for (const int k : {before, at.key + 1}) {
        if (k < 0 || k > last_key() || (k == at.key && at.step == 0)) continue;
        const std::vector<FrameSegment> o = outline_of_frame(key_first_frame(tl.motion, k));
        lines.insert(lines.end(), o.begin(), o.end());
    }
    return lines;
}

void draw_timeline_frame() {
    StatusRecord& status = status_record();
    status.onion_outline = platform_interactive() ? onion_skin() : std::vector<FrameSegment>{};
    pose_motion_frame(tl.motion, tl.records, tl.at.frame);
    reach_drag_show();
    set_zoom();
    char title[64];
    std::snprintf(title, sizeof title, "%s %03d/%03d key %d", tl.motion.name.c_str(), tl.at.frame + 1, frames(),
                  tl.at.key + 1);
    houttextxy(3, 3, title, 16);
    draw_face();
    publish_status();
    // A close asks first while the editor's turns or the motion would be lost.
    status.unsaved_turns = tl.editor_unsaved || format_motion(tl.motion) != saved_text();
    status.mode_lines = timeline_lines(tl.motion, tl.at, tl.contacts);
    platform_set_title(std::string("Timeline: ") + title);
    status_record_changed();
    Page_flip_and_clear(8);
}

// A typed line at the prompt; false when Esc cancelled it (or nothing was typed).
bool ask_line(const char* prompt, int16_t field, char* line, size_t size, bool number = false) {
    const ModeScope at_prompt(EditorMode::prompt);
    show_prompt(prompt);
    const LineEnd end = number ? get_number(field, PROMPT_Y, line, size) : get_char(field, PROMPT_Y, line, size);
    if (line_cancelled(end) || line[0] == 0) {
        say("cancelled: the timeline is as it was");
        return false;
    }
    return true;
}

std::string turn_words(int j, int k) {
    // The menu entry's words for the joint's turn, in this key.
    return std::string(menu_entries[entry_of_joint(j)].undo.c_str()) + " in " + key_words(k);
}

// The game source writes the key's counter: one that cannot hold the turn
// keeps the key as it is, and says so.
bool counter_takes(int j, int k, int degrees) {
    const int16_t counter = tl.motion.keys[k].turns[j];
    if (counter_holds(counter, degrees)) return true;
    refuse_beyond_counter("not turned: " + beyond_counter_text(joint_list[j].name, counter, degrees));
    return false;
}

void turn_joint(int degrees) {
    const int j = tl.at.joint, k = tl.at.key;
    if (!counter_takes(j, k, degrees)) return;
    edit(turn_words(j, k), [&](Motion& m) { add_to_counter(m.keys[k].turns[j], degrees); });
}

void open_file() {
    char name[FILE_LINE];
    if (!ask_line("motion file to open? ", NAME_FIELD, name, sizeof name)) return;
    const MotionParse p = read_motion_file(name);
    if (!p.ok) return say(motion_refusal_text(name, p), true);
    const std::string file = name;
    tl.known[file] = format_motion(p.motion);
    const auto take_opened = [&](Motion& m) { m = p.motion; };
    if (!edit("the opening of " + file, take_opened, &file)) return;
    to_key(0);
    say(std::string("opened ") + name);
}

void save_file() {
    char name[FILE_LINE];
    if (!ask_line("save the motion as? ", NAME_FIELD, name, sizeof name)) return;
    const SaveResult r = write_motion_file(name, tl.motion);
    if (r != SaveResult::saved) return say(std::string(name) + ": " + save_failure_text(r, errno), true);
    tl.at.file = name;
    tl.known[tl.at.file] = format_motion(tl.motion);
    say(std::string("saved ") + name);
}

void write_source() {
    char name[FILE_LINE];
    if (!ask_line("game source file? ", NAME_FIELD, name, sizeof name)) return;
    const std::string text = motion_source(tl.motion);
    const SaveResult r = write_output(name, text.data(), text.size());
    if (r != SaveResult::saved) return say(std::string(name) + ": " + save_failure_text(r, errno), true);
    say(std::string("game source written to ") + name);
}

void play() {
    platform_set_playback_pace(tl.motion.fps);
    tl.at.playing = true;
    for (;;) {
        tl.at.frame = (tl.at.frame + 1) % frames();
        follow_playhead();
        draw_timeline_frame();
        if (playback_interrupted()) break;
    }
    tl.at.playing = false;
    platform_set_playback_pace(0);
    // The key that stopped the playback does nothing else.
    take_interrupting_key();
}

void add_key() {
    const JointTurns shown = frame_turns(tl.motion, tl.at.frame);
    const int k = tl.at.key;
    edit("the addition of " + key_words(k + 1), [&](Motion& m) {
        MotionKey key;
        key.turns = shown;
        key.hold = NEW_KEY_HOLD;
        key.record = m.keys[k].record;
        const bool at_end = k == static_cast<int>(m.keys.size()) - 1;
        if (at_end) {
            if (m.keys[k].move == 0) m.keys[k].move = NEW_KEY_MOVE;
        } else {
            key.move = NEW_KEY_MOVE;
            key.ease = m.keys[k].ease;
        }
        m.keys.insert(m.keys.begin() + k + 1, key);
    });
    to_key(k + 1);
}

void delete_key() {
    if (last_key() == 0) return say("the motion keeps its one key", true);
    const int k = tl.at.key;
    edit("the deletion of " + key_words(k), [&](Motion& m) {
        m.keys.erase(m.keys.begin() + k);
        m.keys.back().move = 0;
    });
    to_key(std::min(k, last_key()));
}

void swap_key(int by) {
    const int k = tl.at.key, other = k + by;
    if (other < 0 || other > last_key()) return;
    edit("the move of " + key_words(k) + " to place " + std::to_string(other + 1), [&](Motion& m) {
        std::swap(m.keys[k].turns, m.keys[other].turns);
        std::swap(m.keys[k].record, m.keys[other].record);
        std::swap(m.keys[k].hold, m.keys[other].hold);
    });
    to_key(other);
}

void timing(int hold, int move) {
    const int k = tl.at.key;
    if (move != 0 && k == last_key()) return say("the last key is only held", true);
    const MotionKey& was = tl.motion.keys[k];
    const int held = std::clamp(was.hold + hold, 1, MOTION_MAX_HOLD),
              moved = std::clamp(was.move + move, 0, MOTION_MAX_MOVE);
    const auto from_to = [](int a, int b) {
        return " from " + std::to_string(a) + " to " + std::to_string(b) + " frames";
    };
    edit(key_words(k) + (hold != 0 ? "'s hold" + from_to(was.hold, held) : "'s move" + from_to(was.move, moved)),
         [&](Motion& m) {
             m.keys[k].hold = held;
             m.keys[k].move = moved;
         });
    tl.at.frame = std::min(tl.at.frame, frames() - 1);
}

void next_ease() {
    const int k = tl.at.key;
    const Ease was = tl.motion.keys[k].ease, next = static_cast<Ease>((static_cast<int>(was) + 1) % 3);
    edit(key_words(k) + "'s ease from " + ease_word(was) + " to " + ease_word(next),
         [&](Motion& m) { m.keys[k].ease = next; });
}

void type_degrees() {
    char line[32];
    if (!ask_line(TXT_ASK_ANGLE.c_str(), DEGREES_FIELD, line, sizeof line, true)) return;
    turn_joint(s_to_value(line));
    tl.at.frame = key_first_frame(tl.motion, tl.at.key);
}

void nudge_joint(int degrees) {
    turn_joint(degrees);
    tl.at.frame = key_first_frame(tl.motion, tl.at.key);
}

// Another record for the opponent; one the library lacks is refused by the edit.
void opponent_by(int by) {
    if (tl.motion.opponent + by < 0) return;
    edit("the opponent's record from " + std::to_string(tl.motion.opponent) + " to " +
             std::to_string(tl.motion.opponent + by),
         [&](Motion& m) { m.opponent += by; });
}

void distance_by(float by) {
    const float was = tl.motion.distance, next = std::clamp(was + by, MOTION_MIN_DISTANCE, MOTION_MAX_DISTANCE);
    // In whole units, as the panel gives it.
    edit("the distance from " + std::to_string(static_cast<int>(was)) + " to " + std::to_string(static_cast<int>(next)),
         [&](Motion& m) { m.distance = next; });
}

// One key of the timeline; false for F6, which leaves it.
bool timeline_key(int key) {
    const int c = key & 0xFF;
    switch (key) {
        case KEY_F6: return false;
        case KEY_LEFT: tl.at.frame = std::max(0, tl.at.frame - 1), follow_playhead(); return true;
        case KEY_RIGHT: tl.at.frame = std::min(frames() - 1, tl.at.frame + 1), follow_playhead(); return true;
        case KEY_HOME: tl.at.frame = 0, follow_playhead(); return true;
        case KEY_END: tl.at.frame = frames() - 1, follow_playhead(); return true;
        case KEY_PGUP: to_key(tl.at.key - (frame_place(tl.motion, tl.at.frame).step == 0 ? 1 : 0)); return true;
        case KEY_PGDN: to_key(tl.at.key + 1); return true;
        case KEY_UP: tl.at.joint = (tl.at.joint + JOINT_COUNT - 1) % JOINT_COUNT; return true;
        case KEY_DOWN: tl.at.joint = (tl.at.joint + 1) % JOINT_COUNT; return true;
        case KEY_ENTER: type_degrees(); return true;
        case KEY_SPACE: play(); return true;
        case KEY_F5: timeline_side_camera(); return true;
        case KEY_F10: posing_key(key); return true;
        default: break;
    }
    switch (c) {
        case CTRL_Z: undo_step(tl.undo, tl.redo, true); break;
        case CTRL_Y: undo_step(tl.redo, tl.undo, false); break;
        case 'a': add_key(); break;
        case 'x': delete_key(); break;
        case 'h': timing(-1, 0); break;
        case 'H': timing(+1, 0); break;
        case 'm': timing(0, -1); break;
        case 'M': timing(0, +1); break;
        case 'e': next_ease(); break;
        case '<': swap_key(-1); break;
        case '>': swap_key(+1); break;
        case '[': nudge_joint(-5); break;
        case ']': nudge_joint(+5); break;
        case '{': nudge_joint(-1); break;
        case '}': nudge_joint(+1); break;
        case '-': distance_by(-DISTANCE_STEP); break;
        case '+':
        case '=': distance_by(+DISTANCE_STEP); break;
        case 'p': opponent_by(-1); break;
        case 'P': opponent_by(+1); break;
        case 'o': open_file(); break;
        case 's': save_file(); break;
        case 'g': write_source(); break;
        default: break;
    }
    return true;
}

Kept keep_editor() {
    Kept k{};
    for (int i = 0; i < BODY_VERTICES; ++i)
        if (const Vertex* v = vertex_slot(i)) k.body.push_back(*v);
    k.zoom = zoom, k.st = st, k.ct = ct, k.sp = sp, k.cp = cp, k.tx = tx, k.ty = ty;
    k.azimuth = view_azimuth, k.polar = view_polar;
    k.pose_num = pose_num;
    std::copy(std::begin(pose_name), std::end(pose_name), k.pose_name);
    return k;
}

void give_back(const Kept& k) {
    reset_store();
    PP = 0;
    for (const Vertex& v : k.body) new_vertex(v.x, v.y, v.z);
    set_vertex_address();
    init_face(0, 0);
    zoom = k.zoom, st = k.st, ct = k.ct, sp = k.sp, cp = k.cp, tx = k.tx, ty = k.ty;
    view_azimuth = k.azimuth, view_polar = k.polar;
    pose_num = k.pose_num;
    std::copy(std::begin(k.pose_name), std::end(k.pose_name), pose_name);
    StatusRecord& status = status_record();
    status.mode_lines.clear();
    status.onion_outline.clear();
}

// The press a drag or click of the timeline started with.
struct Press {
    bool down = false;
    unsigned button = 0;
    int x = 0;
    bool on_fighter = false;  // a drag from the fighter turns the joint
    int y = 0;
    int reach_limb = -1;  // with reach on, a drag from a hand or a foot reaches with it
    bool reaching = false;
    int turned = 0;                 // the degrees a drag from the fighter has turned the joint so far
    std::optional<Step> turning{};  // the motion before that drag, its undo step once released
};

// Whether the frame shows the fighter (not the opponent) at a pixel.
bool fighter_at(int x, int y) {
    const Face* shown = face_at(x, y);
    int n = 0;
    for (const Face* f = FirstFc; f != nullptr && n < BODY_FACES; f = f->next, ++n)
        if (f == shown) return true;
    return false;
}
Press press;
constexpr int SCRUB_PIXELS = 4;
std::vector<int> answer;  // the keys the pointer event being heard stands for

void post(int key) { answer.push_back(key); }
void post_times(int key, int n) {
    for (int i = 0; i < n; ++i) post(key);
}

// A drag from the fighter turns the joint live, a degree a frame pixel, as
// the nudges { and } would, but the whole drag is one undo step: the motion
// as it was when the drag began, kept until the release lands it.
void turn_moved(const PointerEvent& e) {
    const int j = tl.at.joint, k = tl.at.key, by = (e.x - press.x) - press.turned;
    if (by == 0) return;
    if (!counter_takes(j, k, by)) return;
    if (!press.turning) press.turning = Step{tl.motion, turn_words(j, k), std::nullopt};
    add_to_counter(tl.motion.keys[k].turns[j], by);
    press.turned += by;
    build_scene();
    tl.at.frame = key_first_frame(tl.motion, k);
    post(GESTURE_FRAME_KEY);
}

void turn_released() {
    if (press.turning && format_motion(press.turning->motion) != format_motion(tl.motion))
        push_step(std::move(*press.turning));
    press.turning.reset();
    press.turned = 0;
}

constexpr int REACH_DRAG_START = 3;  // frame pixels, as in the editor's view
constexpr double SNAP_PIXELS = 3;

// A reach in the timeline starts from the key's own pose, which the frame
// shows on the key's first frame, and lands as that key's counters: what the
// exported game step turns, one timeline undo step.
void reach_moved(const PointerEvent& e) {
    const int dx = e.x - press.x, dy = e.y - press.y;
    if (!press.reaching) {
        if (std::abs(dx) < REACH_DRAG_START && std::abs(dy) < REACH_DRAG_START) return;
        press.reaching = true;
        tl.at.frame = key_first_frame(tl.motion, tl.at.key);
        pose_motion_frame(tl.motion, tl.records, tl.at.frame);
        set_zoom();
        reach_drag_begin(press.reach_limb);
    }
    // Over the opponent the fist goes onto it: to the opponent's point the
    // frame shows nearest the pointer (of those as near, the one nearest the
    // eye), not into the plane the hand stands in, which passes beside it.
    const Vertex* onto = nullptr;
    double best = SNAP_PIXELS * SNAP_PIXELS;
    for (int i = BODY_VERTICES; i < 2 * BODY_VERTICES; ++i) {
        const Vertex* v = vertex_slot(i);
        if (v == nullptr) continue;
        const double ex = v->screen_x - e.x, ey = v->screen_y - e.y, d2 = std::round(ex * ex + ey * ey);
        if (d2 < best || (onto != nullptr && d2 == best && v->depth < onto->depth)) best = d2, onto = v;
    }
    if (onto != nullptr)
        reach_drag_to_point({onto->x, onto->y, onto->z});
    else
        reach_drag_to(dx, dy);
    post(GESTURE_FRAME_KEY);
}

void reach_released() {
    const int limb = press.reach_limb;
    const std::vector<JointTurn> turns = reach_drag_take();
    press.reaching = false;
    press.reach_limb = -1;
    const int k = tl.at.key;
    // All of the reach or none of it: the key's counters must hold every turn.
    if (const int bad = first_misfit(turns, tl.motion.keys[k].turns); bad >= 0)
        refuse_beyond_counter("not reached: " + beyond_counter_text(joint_list[turns[bad].joint].name,
                                                                    counter_before(turns, bad, tl.motion.keys[k].turns),
                                                                    turns[bad].degrees));
    else if (!turns.empty())
        edit(std::string(reach_step_words(limb).c_str()) + " in " + key_words(k), [&](Motion& m) {
            for (const JointTurn& t : turns) add_to_counter(m.keys[k].turns[t.joint], t.degrees);
        });
    tl.at.frame = key_first_frame(tl.motion, tl.at.key);
    post(GESTURE_FRAME_KEY);
}

}  // namespace

// The two fighters seen from the side, the line between them across the
// frame, so that a strike and what it meets show.
void timeline_side_camera() {
    set_start_camera();
    view_angle_values(-90, st, ct);
    view_angle_values(75, sp, cp);
    zoom = 26;
    tx = 112;
    ty = 160;
}

std::vector<int> timeline_pointer(const PointerEvent& e) {
    answer.clear();
    switch (e.kind) {
        case PointerEvent::WHEEL: post_times(e.wheel_y > 0 ? KEY_RIGHT : KEY_LEFT, std::abs(e.wheel_y)); break;
        case PointerEvent::DOWN:
            if (!press.down && e.on_frame()) {
                press = {true, e.button, e.x, fighter_at(e.x, e.y) && !tl.at.playing, e.y};
                if (press.on_fighter && e.button == BUTTON_LEFT && reach_mode() && !tl.at.playing)
                    press.reach_limb = reach_limb_of_part(part_at(e.x, e.y));
            }
            break;
        case PointerEvent::UP: {
            if (!press.down || e.button != press.button) break;
            press.down = false;
            if (press.reach_limb >= 0) {
                if (press.reaching)
                    reach_released();
                else
                    post(KEY_SPACE);  // a click: as without reach
                press.reach_limb = -1;
                break;
            }
            const int frames_moved = (e.x - press.x) / SCRUB_PIXELS;
            if (press.button == BUTTON_LEFT && press.on_fighter && (e.x != press.x || press.turning)) {
                turn_moved(e);  // where the last move left off
                turn_released();
                post(GESTURE_FRAME_KEY);
            } else if (press.button == BUTTON_LEFT && frames_moved != 0)
                post_times(frames_moved > 0 ? KEY_RIGHT : KEY_LEFT, std::abs(frames_moved));
            else if (press.button == BUTTON_LEFT)
                post(KEY_SPACE);
            else if (press.button == BUTTON_RIGHT)
                post(KEY_PGDN);
            else if (press.button == BUTTON_MIDDLE)
                post(KEY_PGUP);
            break;
        }
        case PointerEvent::MOVE:
            if (press.down && press.reach_limb >= 0)
                reach_moved(e);
            else if (press.down && press.button == BUTTON_LEFT && press.on_fighter)
                turn_moved(e);
            break;
        case PointerEvent::LEAVE: break;
    }
    return std::move(answer);
}

bool timeline_available() { return platform_interactive(); }

void timeline_mode() {
    const Kept kept = keep_editor();
    if (!tl.started) {
        // The first key is the pose the editor shows: the record last loaded
        // and the joints turned since.
        tl.motion.base = pose_num;
        MotionKey first;
        for (int j = 0; j < JOINT_COUNT; ++j) first.turns[j] = *joint_list[j].counter;
        first.hold = NEW_KEY_HOLD;
        tl.motion.keys = {first};
        tl.known[""] = format_motion(tl.motion);
        tl.started = true;
    }
    tl.editor_unsaved = status_record().unsaved_turns;
    if (!build_scene()) {
        give_back(kept);
        return;
    }
    const ModeScope in_timeline(EditorMode::timeline);
    timeline_side_camera();
    tl.at.frame = std::clamp(tl.at.frame, 0, frames() - 1);
    for (;;) {
        draw_timeline_frame();
        const int key = plain_key(next_key());
        // Any other key read during a reach or a turning drag puts the
        // fighter back first; its release then does nothing.
        if (key != GESTURE_FRAME_KEY && press.reaching) {
            reach_drag_cancel();
            press = Press{};
        }
        if (key != GESTURE_FRAME_KEY && press.turning) {
            tl.motion = std::move(press.turning->motion);
            build_scene();
            press = Press{};
        }
        if (!timeline_key(key) || !editor_running) break;
    }
    give_back(kept);
}
