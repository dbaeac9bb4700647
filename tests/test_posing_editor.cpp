// The posing tools in the editor, in-process and headless with --interactive
// (a plain headless run ignores their keys): mirror and symmetry, pinned
// feet, the reach drag, and what the panel and the window layer are told.
#include <cmath>

#include "body/acting_body.h"
#include "body/mirror.h"
#include "body/reach.h"
#include "body/skeleton.h"
#include "editor/gestures.h"
#include "editor/pointer.h"
#include "editor/posing.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/undo.h"
#include "geometry/projection.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "test_menu_support.h"

using namespace menu_test;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("posing-editor"));

// Pose 0 in the start view, nothing on, then `script` and the exit entry,
// interactive unless asked otherwise.
void run(const std::string& script, const std::vector<PointerEvent>& pointer = {}, bool interactive = true,
         bool reach = false, const std::vector<std::pair<int, int16_t>>& counters = {}) {
    c_menu = t_menu = view_angle = 0;
    platform_init_headless_script(downs(4) + " Enter \"0\" Enter F5 End Enter");
    make_pose();
    for (auto [joint, value] : counters) *joint_list[joint].counter = value;
    editor_running = 1;
    undo_forget();
    pointer_forget();
    posing_forget();
    c_menu = t_menu = 0;
    // With turns not saved the exit entry asks once: chosen again, it ends.
    platform_init_headless_script(script + " End Enter Enter", "", interactive);
    if (reach) posing_key(KEY_F10);  // before the pointer's events, which come ahead of the keys
    for (const PointerEvent& e : pointer) platform_post_pointer(e);
    make_pose();
    editor_running = 1;
    publish_status();
}

// Entry 11 + k turns joint k by `degrees`, typed.
std::string turn(int joint, int degrees) {
    return " Home" + downs(11 + joint) + " Enter \"" + std::to_string(degrees) + "\" Enter";
}

int16_t counter(int joint) { return *joint_list[joint].counter; }

double apart(BodyPoint a, BodyPoint b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

bool noted(const char* words, bool warning) {
    for (const PoseNote& n : status_record().pose_notes)
        if (n.text.find(words) != std::string::npos && n.warning == warning) return true;
    return false;
}

TEST(PosingEditor, F7MirrorsThePoseAndItsCountersAsOneStepOfUndo) {
    run(turn(J_pitch_r_arm, 40) + turn(J_r_elbow, -60));
    const BodyPositions punched = acting_body();
    run(turn(J_pitch_r_arm, 40) + turn(J_r_elbow, -60) + " F7");
    const BodyPositions flipped = acting_body(), expected = mirrored(punched);
    EXPECT_EQ(std::memcmp(&flipped, &expected, sizeof flipped), 0);
    EXPECT_EQ(counter(J_pitch_l_arm), 40);
    EXPECT_EQ(counter(J_l_elbow), -60);
    EXPECT_EQ(counter(J_pitch_r_arm), 0);
    run(turn(J_pitch_r_arm, 40) + turn(J_r_elbow, -60) + " F7 Ctrl+Z");
    const BodyPositions back = acting_body();
    EXPECT_EQ(std::memcmp(&back, &punched, sizeof back), 0);
    EXPECT_EQ(counter(J_pitch_r_arm), 40);
    // A plain headless run ignores the key, as the design's editor does.
    run(turn(J_pitch_r_arm, 40) + turn(J_r_elbow, -60) + " F7", {}, false);
    const BodyPositions plain = acting_body();
    EXPECT_EQ(std::memcmp(&plain, &punched, sizeof plain), 0);
}

TEST(PosingEditor, UnderSymmetryATurnTurnsItsPartnerTheMirroredWay) {
    run(" F8" + turn(J_r_elbow, -30) + turn(J_yaw_head, 20) + turn(J_roll_r_foot, 10));
    EXPECT_EQ(counter(J_r_elbow), -30);
    EXPECT_EQ(counter(J_l_elbow), -30);
    EXPECT_EQ(counter(J_yaw_head), 20);  // a middle joint has no partner
    EXPECT_EQ(counter(J_roll_l_foot), -10);
    EXPECT_TRUE(noted("Symmetry on", false));
    // Off again: one side only.
    run(" F8 F8" + turn(J_r_elbow, -30));
    EXPECT_EQ(counter(J_l_elbow), 0);
}

TEST(PosingEditor, PinnedFeetStayWhileThePelvisTurns) {
    run("");
    const BodyPositions stance = acting_body();
    run(" F9" + turn(J_pitch_player, 10) + turn(J_rz_player, 20));
    const BodyPositions turned = acting_body();
    for (int foot : {LIMB_R_FOOT, LIMB_L_FOOT})
        EXPECT_LE(apart(limb_point(turned, foot), limb_point(stance, foot)), 0.5) << limbs[foot].name;
    EXPECT_NE(counter(J_pitch_r_leg) | counter(J_roll_r_leg) | counter(J_r_lap), 0);  // the legs' turns, as typed
    EXPECT_TRUE(noted("Both feet pinned", false));
    // The whole turn, leg turns and all, is one step.
    run(" F9" + turn(J_pitch_player, 10) + " Ctrl+Z");
    const BodyPositions undone = acting_body();
    EXPECT_EQ(std::memcmp(&undone, &stance, sizeof undone), 0);
    // Unpinned, the feet go with the body.
    run(turn(J_pitch_player, 10));
    EXPECT_GT(apart(limb_point(acting_body(), LIMB_L_FOOT), limb_point(stance, LIMB_L_FOOT)), 3);
}

// F9 goes round both feet, the left only, the right only and none. A pinned
// foot stays through turns of the pelvis and of the whole body and through
// the other leg's; a free one goes with the body. The mark is on the pinned
// feet only and the panel names them.
TEST(PosingEditor, F9PinsBothFeetThenTheLeftThenTheRightThenNeither) {
    run("");
    const BodyPositions stance = acting_body();
    struct Case {
        const char* keys;
        bool right, left;
        const char* note;
    };
    const Case cases[] = {
        {" F9", true, true, "Both feet pinned"},
        {" F9 F9", false, true, "Left foot pinned"},
        {" F9 F9 F9", true, false, "Right foot pinned"},
        {" F9 F9 F9 F9", false, false, "Feet free"},
    };
    // The pelvis tipped and the body turned, then the other leg (or, with
    // both pinned, the right) swung and bent at the knee.
    const auto turns = [](bool right_free) {
        const int hip = right_free ? J_pitch_r_leg : J_pitch_l_leg, knee = right_free ? J_r_lap : J_l_lap;
        return turn(J_pitch_player, 10) + turn(J_rz_player, 25) + turn(J_roll_player, -6) + turn(hip, 20) +
               turn(knee, -15);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys + turns(!c.right || c.left));
        const BodyPositions after = acting_body();
        const bool pins[2] = {c.right, c.left};
        int pinned_feet = 0;
        for (int side = 0; side < 2; ++side) {
            const int foot = side == 0 ? LIMB_R_FOOT : LIMB_L_FOOT;
            const double moved = apart(limb_point(after, foot), limb_point(stance, foot));
            if (pins[side]) {
                ++pinned_feet;
                if (c.left && c.right && side == 0) continue;  // both pinned: the right leg was swung on purpose
                EXPECT_LE(moved, 0.5) << limbs[foot].name;
            } else {
                EXPECT_GT(moved, 3) << limbs[foot].name;
            }
        }
        EXPECT_TRUE(noted(c.note, false) || (pinned_feet == 0 && status_record().pose_notes.size() == 1));
        // One square of four sides on the ground under each pinned foot.
        size_t squares = 0;
        for (const FrameMark& m : status_record().marks)
            if (m.rgb == 0x40D0FFu) squares += m.lines.size() / 4;
        EXPECT_EQ(squares, static_cast<size_t>(pinned_feet));
    }
    // A foot that stays pinned from one press to the next keeps where it was
    // planted: the left, pinned with both and then alone, holds through
    // turns made on either side of the press.
    run(" F9" + turn(J_pitch_player, 8) + " F9" + turn(J_pitch_player, -8) + turn(J_rz_player, 30));
    EXPECT_LE(apart(limb_point(acting_body(), LIMB_L_FOOT), limb_point(stance, LIMB_L_FOOT)), 0.5);
}

// A turn too large for a pinned leg to follow, of the whole body about the
// vertical or rolled sideways, either holds the foot within 0.5 of its pin or
// is refused whole: the pose and every counter as they were before it, and
// the panel naming the foot that would slide.
TEST(PosingEditor, ATurnAPinnedLegCannotFollowIsHeldOrRefusedWhole) {
    run("");
    const BodyPositions stance = acting_body();
    struct Case {
        const char* pins;
        std::string before, big;
    };
    const Case cases[] = {
        {" F9", "", turn(J_rz_player, 40)},
        {" F9", "", turn(J_roll_player, 20)},
        {" F9", "", turn(J_roll_player, 25)},
        {" F9 F9", turn(J_pitch_player, 5), turn(J_roll_player, -30)},
        {" F9 F9 F9", turn(J_pitch_player, 5), turn(J_roll_player, 30)},
        {" F9 F9", turn(J_rz_player, 10), turn(J_rz_player, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pins + c.before + c.big);
        run(c.pins + c.before);
        const BodyPositions before = acting_body();
        const Counters counters = joint_counters();
        run(c.pins + c.before + c.big);
        const BodyPositions after = acting_body();
        bool held = true;
        for (int foot : {LIMB_R_FOOT, LIMB_L_FOOT}) {
            const std::string pins = c.pins;
            const bool pinned = pins == " F9" || pins == (foot == LIMB_L_FOOT ? " F9 F9" : " F9 F9 F9");
            if (pinned && apart(limb_point(after, foot), limb_point(stance, foot)) > 0.5) held = false;
        }
        const StatusMessage* refusal = nullptr;
        for (const StatusMessage& m : message_history())
            if (m.english.find("foot would slide") != std::string::npos) refusal = &m;
        if (refusal == nullptr) {
            EXPECT_TRUE(held);
            continue;
        }
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        EXPECT_EQ(joint_counters(), counters);
        EXPECT_EQ(refusal->tone, MessageTone::refused);
        EXPECT_NE(refusal->english.find("(its leg cannot follow); F9 frees it"), std::string::npos);
        EXPECT_NE(refusal->korean.find("F9"), std::string::npos);
        // With one foot pinned, the message names that one.
        if (std::string(c.pins) == " F9 F9") {
            EXPECT_NE(refusal->english.find("the left foot"), std::string::npos);
        }
        if (std::string(c.pins) == " F9 F9 F9") {
            EXPECT_NE(refusal->english.find("the right foot"), std::string::npos);
        }
    }
}

// A left drag from (x, y) up and to the right, in four moves.
std::vector<PointerEvent> drag_from(int x, int y) {
    std::vector<PointerEvent> drag{pointer_at(PointerEvent::MOVE, x, y, BUTTON_LEFT),
                                   pointer_at(PointerEvent::DOWN, x, y, BUTTON_LEFT)};
    for (int k = 1; k <= 4; ++k) drag.push_back(pointer_at(PointerEvent::MOVE, x + 3 * k, y - 2 * k, BUTTON_LEFT));
    drag.push_back(pointer_at(PointerEvent::UP, x + 12, y - 8, BUTTON_LEFT));
    return drag;
}

// The first pixel, row by row, where the frame shows the right hand as the
// body stands now; x -1 where it shows none.
std::pair<int, int> right_hand_pixel() {
    set_zoom();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 176; ++x)
            if (part_at(x, y) >= 0 && std::string(body_parts[part_at(x, y)].name) == "r_hand") return {x, y};
    return {-1, -1};
}

TEST(PosingEditor, AReachDragBringsTheHandToThePointerAndIsOneStep) {
    run("");
    const BodyPositions stance = acting_body();
    const auto [hx, hy] = right_hand_pixel();
    ASSERT_GE(hx, 0);
    const BodyPoint hand = limb_point(stance, LIMB_R_HAND);
    const std::vector<PointerEvent> drag = drag_from(hx, hy);
    run("", drag, true, true);
    const BodyPositions reached = acting_body();
    const BodyPoint moved = limb_point(reached, LIMB_R_HAND);
    // Seen from the front (start view) right on the frame is the fighter's left (+y) and up is up.
    EXPECT_GT(moved.y - hand.y, 2);
    EXPECT_GT(moved.z - hand.z, 2);
    EXPECT_NE(counter(J_pitch_r_arm) | counter(J_roll_r_arm) | counter(J_r_elbow), 0);
    EXPECT_EQ(counter(J_pitch_l_arm), 0);
    // The counters replay the body, and one Ctrl+Z takes the whole drag back.
    const int p = counter(J_pitch_r_arm), r = counter(J_roll_r_arm), e = counter(J_r_elbow);
    run((p ? turn(J_pitch_r_arm, p) : "") + (r ? turn(J_roll_r_arm, r) : "") + (e ? turn(J_r_elbow, e) : ""));
    const BodyPositions typed = acting_body();
    EXPECT_EQ(std::memcmp(&typed, &reached, sizeof typed), 0);
    run("Ctrl+Z", drag, true, true);
    const BodyPositions undone = acting_body();
    EXPECT_EQ(std::memcmp(&undone, &stance, sizeof undone), 0);
}

// What undo said, in order.
std::vector<std::string> undo_said() {
    std::vector<std::string> said;
    for (const StatusMessage& m : message_history())
        for (const char* start : {"took back ", "made again: ", "nothing to "})
            if (m.english.rfind(start, 0) == 0) said.push_back(m.english);
    return said;
}
std::vector<std::string> undone_and_redone(const std::string& words) {
    return {"took back " + words, "made again: " + words};
}

// A tool's step is named by the tool, whichever entry the cursor is on when
// it is made: the top one, a joint's (whose turn it is not) or the save entry
// (which names no change of the pose). A reach drag's press picks the hand's
// joint, so its cursor always lands on a joint entry.
TEST(PosingEditor, UndoAndRedoNameTheToolsStepWhereverTheCursorIs) {
    const std::string raised = turn(J_pitch_r_arm, 40);  // a pose the mirror changes
    run(raised);
    const auto [hx, hy] = right_hand_pixel();
    ASSERT_GE(hx, 0);
    const std::string reach = " F10 drag:" + std::to_string(hx) + "," + std::to_string(hy) + ":" +
                              std::to_string(hx + 12) + "," + std::to_string(hy - 8) + ":4 F10";
    const struct {
        const char* tool;
        std::string keys;  // after the cursor is placed
        std::string words;
    } steps[] = {
        {"mirror", " F7", "the mirror of the pose"},
        {"reach", reach, "the reach of r_hand"},
    };
    for (const auto& step : steps)
        for (int entry : {0, entry_of_joint(J_yaw_head), 5}) {
            SCOPED_TRACE(std::string(step.tool) + " from entry " + std::to_string(entry));
            message_history().clear();
            run(raised + " Home" + downs(entry) + step.keys + " Ctrl+Z Ctrl+Y");
            EXPECT_EQ(undo_said(), undone_and_redone(step.words));
        }
}

// Under symmetry a turn of a left or right joint, typed, nudged or dragged,
// and a reach with a hand turn the partner too, and undo names both; a middle
// joint has none. A pinned leg's turns only keep its foot where it stood: the
// step is the turn asked for, as a reach is its limb's, not its joints'.
TEST(PosingEditor, UndoNamesThePartnerASymmetricStepTurnedToo) {
    run("");
    const auto [hx, hy] = right_hand_pixel();
    ASSERT_GE(hx, 0);
    const struct {
        const char* path;
        std::string keys;
        bool drags;  // then r_elbow dragged 10 degrees
        std::string words;
    } steps[] = {
        {"typed", " F8" + turn(J_r_elbow, -30), false, "the turn of r_elbow and l_elbow"},
        {"nudged", " F8 Home" + downs(entry_of_joint(J_l_lap)) + " Right", false, "the turn of l_lap and r_lap"},
        {"dragged", " F8", true, "the turn of r_elbow and l_elbow"},
        {"finger", " F8" + turn(J_right_finger1, 20), false, "the turn of right_finger1 and left_finger1"},
        {"reach",
         " F8 F10 drag:" + std::to_string(hx) + "," + std::to_string(hy) + ":" + std::to_string(hx + 12) + "," +
             std::to_string(hy - 8) + ":4 F10",
         false, "the reach of r_hand and l_hand"},
        {"middle", " F8" + turn(J_yaw_head, 20), false, "the turn of yaw_head"},
        {"symmetry off", " F8 F8" + turn(J_r_elbow, -30), false, "the turn of r_elbow"},
        {"pinned", " F9" + turn(J_pitch_player, 10), false, "the turn of pitch_player"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        run(step.keys);
        if (step.drags) {
            joint_drag_begin(J_r_elbow);
            joint_drag_end(10);
        }
        message_history().clear();
        undo_key(CTRL_Z);
        undo_key(CTRL_Y);
        EXPECT_EQ(undo_said(), undone_and_redone(step.words));
    }
}

TEST(PosingEditor, ThePanelGivesTheRangeAndSaysWhatIsPastItOrFalling) {
    const StatusRecord& s = status_record();
    // The exit entry leaves the cursor on itself: the status as the joint's entry shows it.
    const auto on_elbow = [] {
        c_menu = 11 + J_r_elbow;
        publish_status();
    };
    run("");
    on_elbow();
    EXPECT_EQ(s.joint_range, "Range -126 to 24 here (elbow flexion 0 to 150)");
    EXPECT_FALSE(s.joint_past_range);
    EXPECT_TRUE(noted("Stands: its centre of mass is", false));
    EXPECT_TRUE(s.marks.empty());  // until F4 asks for them
    run(" F4");
    ASSERT_EQ(s.marks.size(), 1u);  // the balance, under the figure
    EXPECT_GE(s.marks[0].lines.size(), 6u);

    // Typed past the range: allowed, and said, and the forearm outlined.
    run(" F4" + turn(J_r_elbow, 40));
    on_elbow();
    EXPECT_EQ(counter(J_r_elbow), 40);
    EXPECT_EQ(s.joint_range, "Range -126 to 24 here (elbow flexion 0 to 150): past it by 16, more than a body bends");
    EXPECT_TRUE(s.joint_past_range);
    EXPECT_TRUE(noted("Past its range: r_elbow", true));
    EXPECT_EQ(s.marks.back().rgb, 0xFF3030u);
    EXPECT_FALSE(s.marks.back().lines.empty());

    // A shoulder's hinge is read by where the upper arm points; swung far
    // behind the back, the arm is past it.
    c_menu = 11 + J_pitch_r_arm;
    publish_status();
    EXPECT_EQ(s.joint_range,
              "Range by r_shoulder (the upper arm against the trunk): raised 18 of 60 toward -90 (0 its side, 90 the "
              "front, -90 the back)");
    EXPECT_FALSE(s.joint_past_range);
    run(" F4" + turn(J_pitch_r_arm, -100));
    c_menu = 11 + J_roll_r_arm;
    publish_status();
    EXPECT_EQ(s.joint_range.substr(s.joint_range.find("):")),
              "): raised 118 of 60 toward -90 (0 its side, 90 the front, -90 the back): past it by 33, more than a "
              "body bends");
    EXPECT_TRUE(s.joint_past_range);
    EXPECT_TRUE(noted("Past its range: r_shoulder", true));
    EXPECT_EQ(s.marks.back().rgb, 0xFF3030u);  // the upper arm outlined

    // Tipped forward, the body falls.
    run(turn(J_pitch_player, -30));
    EXPECT_TRUE(noted("Falls: it leans", true));
    // A plain headless run fills none of it.
    run(turn(J_r_elbow, 40), {}, false);
    EXPECT_TRUE(s.joint_range.empty());
    EXPECT_TRUE(s.marks.empty());
}

// Every path that adds to a counter, driven to what the counter holds: the
// body and every counter stay as they were, and the panel says why. The
// tools' own turns are learnt first on an unlimited counter, so each case
// meets the limit in the direction its tool turns.
TEST(PosingEditor, NoPathTurnsACounterBeyondWhatItHolds) {
    const auto limit_for = [](int joint) -> std::pair<int, int16_t> {
        return {joint, counter(joint) > 0 ? int16_t{32767} : int16_t{-32768}};
    };
    const auto first_turned = [](std::initializer_list<JointId> joints) {
        for (JointId j : joints)
            if (counter(j) != 0) return j;
        return J_yaw_head;
    };
    run(" F9" + turn(J_pitch_player, 10));
    const JointId pinned = first_turned({J_pitch_r_leg, J_roll_r_leg, J_r_lap, J_pitch_r_foot, J_roll_r_foot,
                                         J_pitch_l_leg, J_roll_l_leg, J_l_lap, J_pitch_l_foot, J_roll_l_foot});
    ASSERT_NE(counter(pinned), 0);
    const std::pair<int, int16_t> pin_limit = limit_for(pinned);

    run("");
    const auto [hx, hy] = right_hand_pixel();
    ASSERT_GE(hx, 0);
    const std::vector<PointerEvent> drag = drag_from(hx, hy);
    run("", drag, true, true);
    const JointId reached = first_turned({J_pitch_r_arm, J_roll_r_arm, J_r_elbow, J_r_hand});
    ASSERT_NE(counter(reached), 0);
    const std::pair<int, int16_t> reach_limit = limit_for(reached);
    const auto said = [](int joint, int16_t at, int degrees) {
        return std::string(joint_list[joint].name) + " at " + std::to_string(at) + " degrees cannot count " +
               std::to_string(degrees) + " more";
    };

    const struct {
        const char* path;
        std::string keys;
        bool drags = false, reach = false;
        std::vector<std::pair<int, int16_t>> counters;
        std::string says;
    } cases[] = {
        {"typed", turn(J_r_elbow, 10), false, false, {{J_r_elbow, 32760}}, "not turned: " + said(J_r_elbow, 32760, 10)},
        {"typed down",
         turn(J_yaw_head, -10),
         false,
         false,
         {{J_yaw_head, -32760}},
         "not turned: " + said(J_yaw_head, -32760, -10)},
        {"dragged", "", true, false, {{J_r_elbow, 32760}}, "not turned: " + said(J_r_elbow, 32760, 10)},
        {"symmetry",
         " F8" + turn(J_r_elbow, 10),
         false,
         false,
         {{J_l_elbow, 32760}},
         "not turned: for symmetry, " + said(J_l_elbow, 32760, 10)},
        {"pins",
         " F9" + turn(J_pitch_player, 10),
         false,
         false,
         {pin_limit},
         "not turned: for the pinned foot, " + std::string(joint_list[pinned].name) + " at " +
             std::to_string(pin_limit.second)},
        {"mirror", " F7", false, false, {{J_yaw_head, -32768}}, "not mirrored: yaw_head at -32768 degrees"},
        {"reach",
         "",
         false,
         true,
         {reach_limit},
         "not reached: " + std::string(joint_list[reached].name) + " at " + std::to_string(reach_limit.second)},
    };
    run("");
    const BodyPositions stance = acting_body();
    for (const auto& c : cases) {
        message_history().clear();
        run(c.keys, c.reach ? drag : std::vector<PointerEvent>{}, true, c.reach, c.counters);
        if (c.drags) {
            joint_drag_begin(J_r_elbow);
            joint_drag_end(10);
        }
        std::array<int16_t, JOINT_COUNT> want{};
        for (auto [joint, value] : c.counters) want[joint] = value;
        for (int k = 0; k < JOINT_COUNT; ++k) EXPECT_EQ(counter(k), want[k]) << c.path << " " << joint_list[k].name;
        const BodyPositions after = acting_body();
        EXPECT_EQ(std::memcmp(&after, &stance, sizeof after), 0) << c.path;
        bool found = false;
        for (const StatusMessage& m : message_history()) found = found || m.english.rfind(c.says, 0) == 0;
        EXPECT_TRUE(found) << c.path << ": " << c.says;
    }
}

}  // namespace
