// The mouse in the editor, in-process and headless: each gesture, posted as
// pointer events, acts at once and leaves the editor state and the picture
// the key sequence that does the same leaves, where one does; a joint drag
// turns the body live and ends as the typed turn; picking finds the face the
// frame shows.
#include <cmath>
#include <filesystem>

#include "body/joints.h"
#include "body/skeleton.h"
#include "editor/gestures.h"
#include "editor/pointer.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "geometry/pick.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "test_menu_support.h"

using namespace menu_test;
namespace fs = std::filesystem;

namespace {

// Runs at static initialisation, before main starts the tests. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("pointer"));

std::vector<PointerEvent> click(int x, int y) {
    return {pointer_at(PointerEvent::DOWN, x, y, BUTTON_LEFT), pointer_at(PointerEvent::UP, x, y, BUTTON_LEFT)};
}
std::vector<PointerEvent> drag(unsigned button, int x, int y, int dx, int dy, unsigned mods = 0) {
    return {pointer_at(PointerEvent::DOWN, x, y, button, mods),
            pointer_at(PointerEvent::MOVE, x + dx / 2, y + dy / 2, button, mods),
            pointer_at(PointerEvent::MOVE, x + dx, y + dy, button, mods),
            pointer_at(PointerEvent::UP, x + dx, y + dy, button, mods)};
}

// All that a gesture and its keys must agree on: the PNG bytes of each frame, the camera floats
// compared exactly, the cursor, mode and joint counters, and the vertex positions.
struct Outcome {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<float> camera;
    std::vector<int> state;
    std::vector<Position> body;
};

// Where a gesture starts: the cursor, the top row and the mode.
struct Start {
    int cursor = 0, top = 0, mode = 0;
};

// A fresh start (pose 0, start view) from `start`, then either the pointer
// events or the keys, then the exit entry. Every page flip is kept.
Outcome run(Start start, const std::vector<PointerEvent>& gesture, const std::string& keys_instead) {
    // Each run gets its own frame folder. In a shared one, the frames left by a longer run would
    // be counted as this run's.
    static int n = 0;
    const fs::path frames = fs::current_path() / ("frames-" + std::to_string(++n));
    // The reset script counts its Downs from entry 0 in menu mode, so cursor, page and mode must
    // be back there first.
    c_menu = t_menu = view_angle = 0;
    platform_init_headless_script(downs(4) + " Enter \"0\" Enter F5 End Enter", "");
    make_pose();
    // The exit entry ended the loop just run, so the flag is raised again before the next
    // make_pose, and again after that one for the next run.
    editor_running = 1;
    // A picked joint or undo steps from the previous run would otherwise leak in; the case of
    // dragging a part not picked depends on a clean start.
    undo_forget();
    pointer_forget();
    c_menu = start.cursor;
    t_menu = start.top;
    view_angle = static_cast<uint8_t>(start.mode);
    // With a gesture, `keys_instead` is empty and the script holds only the way out. Started in
    // the view-angle mode, it needs one more Enter to get back to the menu before End Enter can
    // reach the exit entry.
    platform_init_headless_script(keys_instead + (start.mode ? " Enter" : "") + " End Enter", frames.string());
    for (const PointerEvent& e : gesture) platform_post_pointer(e);
    make_pose();
    editor_running = 1;
    Outcome out;
    // Adding 1000000 and dropping the first digit pads to six places: frame 12 is 000012.png. The
    // first number missing ends the list.
    for (int i = 1; fs::exists(frames / (std::to_string(1000000 + i).substr(1) + ".png")); ++i)
        out.frames.push_back(read_bytes(frames / (std::to_string(1000000 + i).substr(1) + ".png")));
    out.camera = {zoom, st, ct, sp, cp, view_azimuth, view_polar};
    out.state = {c_menu, t_menu, view_angle, tx, ty};
    for (const JointEntry& j : joint_list) out.state.push_back(*j.counter);
    out.body = body_positions();
    return out;
}

// A frame pixel that shows the part, in the start view.
FramePoint pixel_of(const char* part_name) {
    int part = -1;
    for (int p = 0; p < PART_COUNT; ++p)
        if (std::string(body_parts[p].name) == part_name) part = p;
    // Picking works on the live globals, so a run with no input first puts the body and camera
    // where each default case will start.
    run({}, {}, "");
    set_zoom();
    // Scans row by row, so the result is the leftmost pixel of the part's topmost visible row.
    // Columns from 176 on are left out.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 176; ++x)
            if (part_at(x, y) == part) return {x, y};
    // ADD_FAILURE marks the test failed but lets it go on, and unlike the ASSERT macros it may be
    // used in a function that returns a value.
    ADD_FAILURE() << part_name << " is nowhere on the frame";
    return {0, 0};
}

// The middle of a 16-pixel row, counted from the top of the visible page and not from entry 0: row
// 5 gives 92. With the page at 9, row 2 is entry 11.
int row_y(int row) { return 4 + 16 * row + 8; }

TEST(Pointer, EachGestureLeavesWhatItsKeysLeave) {
    const FramePoint arm = pixel_of("r_upper_arm");
    const FramePoint forearm = pixel_of("r_forearm");
    auto twice = [](std::vector<PointerEvent> a) {
        std::vector<PointerEvent> b = a;
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto then = [](std::vector<PointerEvent> a, const std::vector<PointerEvent>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        Start start;
        std::vector<PointerEvent> gesture;
        std::string keys;
    };
    const Case cases[] = {
        {"a click on a row moves the cursor there", {}, click(200, row_y(5)), downs(5)},
        {"a click on a row above the cursor", {20, 9}, click(200, row_y(2)), " Up Up Up Up Up Up Up Up Up"},
        {"a double click runs the row (zoom in)", {}, twice(click(200, row_y(1))), " Down Enter"},
        {"a click below the last row does nothing", {40, 29}, click(200, 196), ""},
        {"the wheel over the menu", {}, {pointer_at(PointerEvent::WHEEL, 250, 90, 0, 0, -3)}, downs(3)},
        {"a click on the forearm picks r_elbow", {}, click(forearm.x, forearm.y), downs(15)},
        {"the upper arm twice: its second joint", {}, twice(click(arm.x, arm.y)), downs(14)},
        {"a sideways drag turns the picked joint",
         {},
         then(click(arm.x, arm.y), drag(BUTTON_LEFT, arm.x, arm.y, -23, 2)),
         downs(13) + " Enter \"-23\" Enter"},
        {"a drag on a part not picked picks it and turns it",
         {},
         drag(BUTTON_LEFT, arm.x, arm.y, 30, 0),
         downs(13) + " Enter \"30\" Enter"},
        {"a drag that comes back turns nothing",
         {},
         {pointer_at(PointerEvent::DOWN, arm.x, arm.y, BUTTON_LEFT),
          pointer_at(PointerEvent::MOVE, arm.x + 9, arm.y, BUTTON_LEFT),
          pointer_at(PointerEvent::MOVE, arm.x, arm.y, BUTTON_LEFT),
          pointer_at(PointerEvent::UP, arm.x, arm.y, BUTTON_LEFT)},
         downs(13)},
        {"a right drag orbits, the cursor stays",
         {5, 0},
         drag(BUTTON_RIGHT, 100, 100, 30, -20),
         " Up Up Up Up Up Enter Right Right Right Down Down Enter" + downs(5)},
        {"a right drag in the view-angle mode", {0, 0, 1}, drag(BUTTON_RIGHT, 100, 100, -10, 30), " Left Up Up Up"},
        {"a middle drag moves the centre",
         {5, 0},
         drag(BUTTON_MIDDLE, 100, 100, 10, -5),
         " Up Up Enter Right Right Up Enter Down Down"},
        {"a Shift drag moves the centre too",
         {},
         drag(BUTTON_LEFT, 100, 100, -5, 10, MOD_SHIFT),
         " Down Down Down Enter Down Down Left Enter Up Up Up"},
    };
    for (const Case& c : cases) {
        const Outcome mouse = run(c.start, c.gesture, "");
        const Outcome keys = run(c.start, {}, c.keys);
        ASSERT_FALSE(mouse.frames.empty()) << c.what;
        EXPECT_TRUE(mouse.frames.back() == keys.frames.back()) << c.what;
        EXPECT_EQ(mouse.camera, keys.camera) << c.what;
        EXPECT_EQ(mouse.state, keys.state) << c.what;
        EXPECT_TRUE(mouse.body == keys.body) << c.what;
    }
}

// The frames a gesture asks for, acted on in the editor as it stands.
int frames_asked(const std::vector<PointerEvent>& gesture) {
    int frames = 0;
    for (const PointerEvent& e : gesture)
        for (const int key : pointer_event(e)) frames += key == GESTURE_FRAME_KEY;
    return frames;
}

// Zoom, orbit and centre moves change the camera directly: one frame for
// each event that acts, no trip of the cursor, no view mode entered.
TEST(Pointer, GesturesActAtOnceWithoutMovingTheCursor) {
    run({}, {}, "");
    auto fresh = [] {
        pointer_forget();
        reset_view();
        c_menu = 20;
        t_menu = 9;
    };
    fresh();
    // A notch of the wheel: the zoom entry's step, about the pixel under the pointer.
    EXPECT_EQ(frames_asked({pointer_at(PointerEvent::WHEEL, 40, 60, 0, 0, 1)}), 1);
    EXPECT_EQ(zoom, 33.0f);
    EXPECT_EQ(tx, 40 + 55);  // 40 - 1.1 * (40 - 90)
    EXPECT_EQ(ty, 60 + 99);  // 60 - 1.1 * (60 - 150)
    EXPECT_EQ(c_menu, 20);
    EXPECT_EQ(t_menu, 9);
    EXPECT_EQ(view_angle, 0);
    // Three notches towards the user are three steps of zoom out, in one frame.
    EXPECT_EQ(frames_asked({pointer_at(PointerEvent::WHEEL, 40, 60, 0, 0, -3)}), 1);
    EXPECT_EQ(zoom, float(float(float(33.0f * 0.9L) * 0.9L) * 0.9L));
    // A trackpad's quarter notch is a quarter of the step.
    fresh();
    EXPECT_EQ(frames_asked({pointer_at(PointerEvent::WHEEL, 90, 150, 0, 0, 0.25f)}), 1);
    EXPECT_NEAR(zoom, 30 * std::pow(1.1, 0.25), 1e-4);
    EXPECT_EQ(tx, 90);
    // An orbit by whole degrees, not tens; one frame per move.
    fresh();
    EXPECT_EQ(frames_asked(drag(BUTTON_RIGHT, 100, 100, 7, -3)), 2);
    EXPECT_EQ(view_azimuth, 7.0f);
    EXPECT_EQ(view_polar, 93.0f);
    EXPECT_EQ(c_menu, 20);
    EXPECT_EQ(view_angle, 0);
    // The centre follows the pointer pixel for pixel.
    fresh();
    EXPECT_EQ(frames_asked(drag(BUTTON_MIDDLE, 100, 100, 3, 7)), 2);
    EXPECT_EQ(tx, 93);
    EXPECT_EQ(ty, 157);
    EXPECT_EQ(c_menu, 20);
    reset_view();
}

// The body turns with the pointer frame by frame; the release is the typed
// turn, taken back by one Ctrl+Z.
TEST(Pointer, AJointDragTurnsTheBodyLiveAndEndsAsTheTypedTurn) {
    const FramePoint arm = pixel_of("r_upper_arm");
    std::vector<PointerEvent> gesture{pointer_at(PointerEvent::DOWN, arm.x, arm.y, BUTTON_LEFT)};
    for (int dx = 5; dx <= 40; dx += 5)
        gesture.push_back(pointer_at(PointerEvent::MOVE, arm.x + dx, arm.y, BUTTON_LEFT));
    gesture.push_back(pointer_at(PointerEvent::UP, arm.x + 40, arm.y, BUTTON_LEFT));
    const Outcome none = run({}, {}, "");
    const Outcome dragged = run({}, gesture, "");
    const Outcome typed = run({}, {}, downs(13) + " Enter \"40\" Enter");
    // The pick, eight moves and the release each drew a frame; every move's differs from the last.
    ASSERT_EQ(dragged.frames.size(), none.frames.size() + 10);
    const size_t first_move = none.frames.size() - 1 + 1;
    for (size_t i = first_move; i < first_move + 8; ++i)
        EXPECT_FALSE(dragged.frames[i] == dragged.frames[i - 1]) << "move " << i - first_move;
    EXPECT_TRUE(dragged.body == typed.body);
    EXPECT_EQ(dragged.state, typed.state);
    EXPECT_TRUE(dragged.frames.back() == typed.frames.back());
    // One step of undo takes the whole drag back.
    std::vector<PointerEvent> and_back = gesture;
    const Outcome undone = run({}, and_back, "Ctrl+Z");
    EXPECT_TRUE(undone.body == none.body);
}

// Picking asks what the filler drew: wherever face_at finds a face, the frame
// shows one of that face's 16 shades, and where it finds none, the body is not drawn.
TEST(Pointer, PickingFindsTheFaceTheFrameShows) {
    // Turns the joint at entry 13 by -60, then goes Home to the view-angle entry and moves the
    // view, so picking is tested on a bent body away from the start view.
    run({13, 2, 0}, {}, " Enter \"-60\" Enter Home Enter Right Right Up Enter");
    std::vector<uint8_t> page(64000, 8);
    set_zoom();
    draw_frame();  // the frame of the state now, on the screen
    int faces = 0;
    for (int y = 20; y < 160; ++y)
        for (int x = 0; x < 176; ++x) {
            const Face* f = face_at(x, y);
            const uint8_t shown = screen[y * 320 + x];
            if (!f) {
                // No face here, so the pixel must still hold the background colour, 8.
                EXPECT_EQ(shown, 8) << x << "," << y;
                continue;
            }
            ++faces;
            // A face's shades run from its base colour up to 15 above it: base 32 allows 32 to 47.
            EXPECT_GE(shown, f->color) << x << "," << y;
            EXPECT_LT(shown, f->color + 16) << x << "," << y;
        }
    // Without this, a face_at that found nothing on an empty frame would pass the loop.
    EXPECT_GT(faces, 1000);
    // Columns just outside the 320-pixel screen must give no face on either side.
    EXPECT_EQ(face_at(-1, 50), nullptr);
    EXPECT_EQ(face_at(320, 50), nullptr);
}

// No one hears the pointer during a prompt; one that left the window
// meanwhile outlines no part once the prompt is over.
TEST(Pointer, APointerThatLeftDuringAPromptOutlinesNothingAfterIt) {
    const FramePoint arm = pixel_of("r_upper_arm");
    for (const bool left : {false, true}) {
        c_menu = t_menu = view_angle = 0;
        pointer_forget();
        platform_init_headless_script(downs(5) + " Enter \"ab\" Esc End Enter", "", true);
        platform_post_pointer(pointer_at(PointerEvent::MOVE, arm.x, arm.y));
        make_pose();
        editor_running = 1;
        ASSERT_FALSE(status_record().hover_outline.empty()) << "the pointer over the arm outlines it";
        // The keys that open the pose-name prompt, then the pointer leaving, which the prompt passes over.
        c_menu = t_menu = 0;
        platform_init_headless_script("\"ab\" Esc End Enter", "", true);
        for (int i = 0; i < 5; ++i) platform_post_key(KEY_DOWN);
        platform_post_key(KEY_ENTER);
        if (left) platform_post_pointer(pointer_at(PointerEvent::LEAVE, arm.x, arm.y));
        make_pose();
        editor_running = 1;
        EXPECT_EQ(status_record().hover_outline.empty(), left) << (left ? "left" : "stayed");
    }
}

// A part with no joint could be clicked without anything being picked. The part number -1, for no
// part, must give an empty list.
TEST(Pointer, EveryPartHasAJointToPick) {
    for (int p = 0; p < PART_COUNT; ++p) EXPECT_FALSE(joints_of_part(p).empty()) << body_parts[p].name;
    EXPECT_EQ(joints_of_part(-1), std::vector<int>{});
}

}  // namespace
