#include "editor/posing.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "body/acting_body.h"
#include "body/balance.h"
#include "body/joint_bends.h"
#include "body/joint_limits.h"
#include "body/mirror.h"
#include "editor/menu_entries.h"
#include "editor/menu_layout.h"
#include "editor/pointer.h"
#include "editor/reach_drag.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/undo.h"
#include "geometry/projection.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

// A pin holds the place the foot was planted at, so that holds after many
// turns do not creep; the foot is planted again where a turn of its own leg
// takes it, and where anything else has put it (a load, an undo, the mirror:
// its middle farther than a hold ever leaves it). The middle, not the toes: a
// body turned about the vertical turns a held foot with it, which leaves the
// toes units away while the foot stands where it stood.
constexpr double REPLANTED_BEYOND = 2.0;

// What F9 pins, in the order its presses go through.
enum class Pins { none, both, left, right };

struct Posing {
    bool symmetry = false, reach = false;
    Pins pins = Pins::none;
    bool marks = false;  // the balance and the joints past their range drawn over the figure
    std::array<FootPin, 2> planted{};
};
Posing posing;

constexpr int FEET[2] = {LIMB_R_FOOT, LIMB_L_FOOT};

bool pinned(int foot) { return posing.pins == Pins::both || posing.pins == (foot == 0 ? Pins::right : Pins::left); }

// F9: both, the left only, the right only, none. A foot that stays pinned
// keeps the place it was planted at; a foot newly pinned is planted where it
// stands.
void next_pins() {
    bool was[2];
    for (int foot = 0; foot < 2; ++foot) was[foot] = pinned(foot);
    posing.pins = static_cast<Pins>((static_cast<int>(posing.pins) + 1) % 4);
    for (int foot = 0; foot < 2; ++foot)
        if (pinned(foot) && !was[foot]) posing.planted[foot] = pin_foot(FEET[foot]);
}

// What the panel and the message say is pinned, and what the next F9 does.
const char* pins_words() {
    switch (posing.pins) {
        case Pins::both: return "Both feet pinned where they stand (F9: the left only)";
        case Pins::left: return "Left foot pinned, the right free (F9: the right only)";
        case Pins::right: return "Right foot pinned, the left free (F9: neither)";
        case Pins::none: break;
    }
    return "Feet free (F9 pins both)";
}
// F7's step, named as the tool, not as whichever entry is highlighted.
constexpr UndoWords MIRRORED{"the mirror of the pose"};

constexpr UndoWords with_partner(const UndoWords& one, const char* partner) {
    return UndoWords(one.c_str(), " and ", partner);
}
// Every sided joint's turn named with its partner fits the words' room.
constexpr bool partner_words_fit() {
    for (int k = 0; k < JOINT_COUNT; ++k)
        if (sided(k)) with_partner(menu_entries[entry_of_joint(k)].undo, joint_names[joint_mirrors[k].partner]);
    return true;
}
static_assert(partner_words_fit());

constexpr uint32_t STANDS = 0x40E040, FALLS = 0xFF4040, PIN = 0x40D0FF, PAST_RANGE = 0xFF3030;

// The joints that move a foot against the pelvis: turning one of them moves
// the foot on purpose.
bool moves_foot(int joint, int foot) {
    for (JointId j : limbs[FEET[foot]].chain)
        if (j == joint) return true;
    return foot == 0 ? joint == J_pitch_r_foot || joint == J_roll_r_foot
                     : joint == J_pitch_l_foot || joint == J_roll_l_foot;
}

void say(const std::string& english) { status_add_message({"", english, MessageTone::plain, "posing"}); }

// A world point where the frame shows it (fractions kept: the marks are the
// window's, never the frame's).
struct Projected {
    float x, y;
};
Projected on_frame(BodyPoint p) {
    const double depth = -double(sp) * ct * p.x - double(st) * sp * p.y - double(cp) * p.z + rho;
    const double xe = (-double(st) * p.x + double(ct) * p.y) / depth;
    const double ye = (-double(cp) * ct * p.x - double(cp) * st * p.y + double(sp) * p.z) / depth;
    return {static_cast<float>(tx + 100.0 * xe * zoom), static_cast<float>(ty - 80.0 * ye * zoom)};
}
FrameSegment segment(BodyPoint a, BodyPoint b) {
    const Projected p = on_frame(a), q = on_frame(b);
    return {p.x, p.y, q.x, q.y};
}
// A small square about a point on the ground.
void square(std::vector<FrameSegment>& out, BodyPoint c, float r) {
    const BodyPoint k[4] = {
        {c.x - r, c.y - r, c.z}, {c.x + r, c.y - r, c.z}, {c.x + r, c.y + r, c.z}, {c.x - r, c.y + r, c.z}};
    for (int i = 0; i < 4; ++i) out.push_back(segment(k[i], k[(i + 1) % 4]));
}

std::string tenths(double units) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", units);
    return text;
}

std::string whole(double degrees) { return std::to_string(static_cast<long>(std::lround(degrees))); }

void publish_range(StatusRecord& status, const BodyPositions& pose, const std::array<double, JOINT_COUNT>& bends,
                   const std::array<double, JOINT_COUNT>& past_range) {
    status.joint_range.clear();
    status.joint_past_range = false;
    const int k = joint_of_entry(c_menu);
    if (k < 0) return;
    const JointLimit& l = joint_limits[k];
    if (l.free) {
        status.joint_range = std::string("Range: free (") + l.motion + ")";
        return;
    }
    if (l.by_direction) {
        // A shoulder's or hip's hinge has no range of its own: where the limb points has.
        const int b = ball_of(k);
        const LimbDirection d = ball_direction(pose, b);
        status.joint_range = std::string("Range by ") + ball_limits[b].name + " (the " + ball_limits[b].held +
                             "): raised " + whole(d.raised) + " of " + whole(most_raised(b, d.toward)) + " toward " +
                             whole(d.toward) + " (0 its side, 90 the front, -90 the back)";
    } else {
        // The counter counts from the pose loaded last; the range from the stance.
        const double from_load = bends[k] - *joint_list[k].counter;
        status.joint_range = "Range " + whole(lowest_bend(k) - from_load) + " to " +
                             whole(highest_bend(k) - from_load) + " here (" + l.motion + " " +
                             std::to_string(l.lowest) + " to " + std::to_string(l.highest) + ")";
    }
    const double past = past_range[k];
    if (past > 0.5) {
        status.joint_range += ": past it by " + whole(past) + ", more than a body bends";
        status.joint_past_range = true;
    }
}

// The part a joint bends, for its outline: the first one it moves against its parent.
int part_bent_by(int joint) {
    for (int part = 0; part < PART_COUNT; ++part)
        for (int j : joints_of_part(part))
            if (j == joint) return part;
    return -1;
}

}  // namespace

bool reach_mode() { return posing.reach; }

bool posing_key(int key) {
    if (!platform_interactive()) return false;
    switch (key) {
        case KEY_F4:
            posing.marks = !posing.marks;
            say(posing.marks ? "Balance and joints past their range shown over the figure (F4)"
                             : "Balance and ranges no longer drawn (F4)");
            return true;
        case KEY_F7:
            if (const int k = mirror_misfit(); k >= 0) {
                refuse_beyond_counter("not mirrored: " + std::string(joint_list[k].name) + " at " +
                                      std::to_string(*joint_list[k].counter) +
                                      " degrees has a mirror its counter cannot hold (-32768 to 32767)");
                return true;
            }
            undo_before_command(MIRRORED);
            mirror_acting_pose();
            undo_after_command();
            say("Mirrored: left and right exchanged, the counters with them (F7)");
            return true;
        case KEY_F8:
            posing.symmetry = !posing.symmetry;
            say(posing.symmetry ? "Symmetry on: a left or right turn turns its partner too (F8)" : "Symmetry off (F8)");
            return true;
        case KEY_F9:
            next_pins();
            say(pins_words());
            return true;
        case KEY_F10:
            posing.reach = !posing.reach;
            say(posing.reach ? "Reach on: drag a hand or a foot to where it should be (F10)" : "Reach off (F10)");
            return true;
        default: return false;
    }
}

BeforeTurn posing_before_turn() {
    BeforeTurn before;
    if (posing.symmetry || posing.pins != Pins::none) before.pose = keep_pose(), before.kept = true;
    if (posing.pins == Pins::none) return before;
    const BodyPositions pose = acting_body();
    for (int foot = 0; foot < 2; ++foot) {
        if (!pinned(foot)) continue;
        FootPin& pin = posing.planted[foot];
        double dx = 0, dy = 0, dz = 0;
        for (int i = 0; i < FOOT_VERTICES; ++i) {
            const BodyPoint p = pose[body_parts[limbs[FEET[foot]].part].first + i];
            dx += p.x - pin.where[i].x, dy += p.y - pin.where[i].y, dz += p.z - pin.where[i].z;
        }
        if (std::hypot(dx, dy, dz) / FOOT_VERTICES > REPLANTED_BEYOND) pin = pin_foot(FEET[foot]);
        before.feet[foot] = pin;
        before.pinned[foot] = true;
    }
    return before;
}

// A tool's turn its counter cannot hold: the turn that began the step, and
// what the tool did of it, taken back.
static bool refuse_step(const BeforeTurn& before, const char* tool, const std::vector<JointTurn>& turns, int bad) {
    if (before.kept) put_back(before.pose);
    for (int foot = 0; foot < 2; ++foot)
        if (before.pinned[foot]) posing.planted[foot] = before.feet[foot];
    const JointTurn& t = turns[bad];
    refuse_beyond_counter(std::string("not turned: for ") + tool + ", " +
                          beyond_counter_text(joint_list[t.joint].name, counter_before(turns, bad), t.degrees));
    return false;
}

// A turn the pinned leg cannot follow: the foot would leave its pin, which a
// pin promises it never does, so nothing of the turn is kept.
static bool refuse_slide(const BeforeTurn& before, int foot, double off) {
    if (before.kept) put_back(before.pose);
    for (int f = 0; f < 2; ++f)
        if (before.pinned[f]) posing.planted[f] = before.feet[f];
    // Hundredths: a slide just past the pin's 0.5 would read as 0.5 in tenths.
    char by[32];
    std::snprintf(by, sizeof by, "%.2f", off);
    const std::string english = std::string("not turned: the ") + (foot == 0 ? "right" : "left") +
                                " foot would slide " + by + " from its pin (its leg cannot follow); F9 frees it";
    const std::string korean = std::string("회전하지 않았습니다: ") + (foot == 0 ? "오른발" : "왼발") +
                               "이 고정된 자리에서 " + by +
                               " 미끄러집니다 (다리가 따라가지 못합니다); F9로 풀 수 있습니다";
    status_add_message({korean, english, MessageTone::refused, ""});
    if (!platform_interactive()) std::fprintf(stderr, "pose-editor: %s\n", english.c_str());
    return false;
}

bool posing_after_turn(const BeforeTurn& before, int joint, int degrees) {
    int partner = -1;
    if (posing.symmetry && sided(joint) && degrees != 0) {
        const std::vector<JointTurn> mirrored{mirrored_turn({joint, degrees})};
        if (!type_turns(mirrored)) return refuse_step(before, "symmetry", mirrored, 0);
        partner = mirrored[0].joint;
    }
    for (int foot = 0; foot < 2; ++foot) {
        if (!before.pinned[foot]) continue;
        if (moves_foot(joint, foot) || (partner >= 0 && moves_foot(partner, foot))) {
            posing.planted[foot] = pin_foot(FEET[foot]);
            continue;
        }
        const PinHold hold = hold_pin(before.feet[foot]);
        if (hold.middle_off > PIN_HELD_WITHIN) return refuse_slide(before, foot, hold.middle_off);
        if (!type_turns(hold.turns))
            return refuse_step(before, "the pinned foot", hold.turns, first_misfit(hold.turns));
    }
    return true;
}

UndoWords symmetric_step_words(const UndoWords& one, const char* partner) {
    return posing.symmetry && partner != nullptr ? with_partner(one, partner) : one;
}

UndoWords turn_step_words(int joint) {
    return symmetric_step_words(menu_entries[entry_of_joint(joint)].undo,
                                sided(joint) ? joint_names[joint_mirrors[joint].partner] : nullptr);
}

void publish_posing_status(StatusRecord& status) {
    status.marks.clear();
    status.pose_notes.clear();
    status.joint_range.clear();
    status.joint_past_range = false;
    if (!platform_interactive()) return;
    const BodyPositions pose = acting_body();
    const auto bends = joint_bends(pose);
    const auto past_range = joints_past_range(pose, bends);
    publish_range(status, pose, bends, past_range);

    // Balance, under the figure: the outline of what bears weight, the centre
    // of mass with its line down to the ground.
    const Balance b = balance_now();
    FrameMark balance{{}, b.stands() ? STANDS : FALLS};
    for (size_t i = 0; i < b.support.size(); ++i)
        balance.lines.push_back(segment(b.support[i], b.support[(i + 1) % b.support.size()]));
    const BodyPoint below{b.centre.x, b.centre.y, b.ground};
    balance.lines.push_back(segment(b.centre, below));
    square(balance.lines, below, 1.0f);
    const Projected c = on_frame(b.centre);
    balance.lines.push_back({c.x - 3, c.y, c.x + 3, c.y});
    balance.lines.push_back({c.x, c.y - 3, c.x, c.y + 3});
    if (posing.marks) status.marks.push_back(balance);
    if (b.stands())
        status.pose_notes.push_back(
            {"Stands: its centre of mass is " + tenths(b.margin) + " inside what it stands on", false});
    else
        status.pose_notes.push_back({"Falls: it leans " + tenths(-b.margin) + " out of what it stands on", true});

    if (posing.pins != Pins::none) {
        FrameMark pins{{}, PIN};
        for (int foot = 0; foot < 2; ++foot) {
            if (!pinned(foot)) continue;
            BodyPoint m = limb_point(pose, FEET[foot]);
            m.z = b.ground;
            square(pins.lines, m, 4.0f);
        }
        status.marks.push_back(pins);
        status.pose_notes.push_back({pins_words(), false});
    }
    if (posing.symmetry) status.pose_notes.push_back({"Symmetry on (F8)", false});
    if (posing.reach) status.pose_notes.push_back({"Reach on: drag a hand or a foot (F10)", false});
    if (const int limb = reach_drag_limb(); limb >= 0) {
        const double off = reach_drag_shortfall();
        status.pose_notes.push_back({std::string("Reaching with ") + limbs[limb].name + ": " +
                                         (off <= REACHED_WITHIN ? "on the pointer" : tenths(off) + " short of it") +
                                         " (release keeps it)",
                                     off > REACHED_WITHIN});
    }

    FrameMark past{{}, PAST_RANGE};
    std::string names;
    const auto mark = [&](const char* name, int joint) {
        names += std::string(names.empty() ? "" : ", ") + name;
        for (const FrameSegment& s : part_outline(part_bent_by(joint))) past.lines.push_back(s);
    };
    for (int k = 0; k < JOINT_COUNT; ++k) {
        if (past_range[k] <= 0.5 || k == J_right_finger || k == J_left_finger || joint_limits[k].by_direction) continue;
        mark(joint_list[k].name, k);
    }
    for (const BallLimit& ball : ball_limits)
        if (past_range[ball.hinges[0]] > 0.5) mark(ball.name, ball.hinges[0]);
    if (!names.empty()) {
        if (posing.marks) status.marks.push_back(past);
        status.pose_notes.push_back({"Past its range: " + names, true});
    }
}

void posing_forget() { posing = Posing{}; }
