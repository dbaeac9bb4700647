// The event queue: keys, pointer events and close requests in arrival order
// for the editor; for the keyboard service keys only, a close read as Esc.
// And the window's pixels to the frame's and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/frame_size.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/window_scale.h"

namespace {

PointerEvent at(PointerEvent::Kind kind, int x, int y, unsigned button = 0) {
    PointerEvent p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.button = button;
    return p;
}

std::vector<int> drain(EventQueue& q) {
    std::vector<int> keys;
    while (q.key_waiting()) keys.push_back(q.take_key());
    return keys;
}

// The editor takes every event in the order it came; the keyboard service
// passes over the pointer events ahead of a key.
TEST(EventQueue, EverythingInOrderForTheEditorKeysOnlyForTheKeyboardService) {
    EventQueue q;
    q.post_pointer(at(PointerEvent::MOVE, 3, 4));
    q.post_key(KEY_UP);
    q.post_pointer(at(PointerEvent::DOWN, 5, 6, BUTTON_LEFT));
    q.post_close();
    q.post_key(KEY_DOWN);
    EXPECT_EQ(q.pointer(), at(PointerEvent::DOWN, 5, 6, BUTTON_LEFT));
    EXPECT_EQ(q.keys_posted(), 3u) << "keys and the close";
    EXPECT_EQ(q.acts_posted(), 4u) << "and the press, not the move";
    const std::vector<InputEvent> expected = {at(PointerEvent::MOVE, 3, 4), KEY_UP,
                                              at(PointerEvent::DOWN, 5, 6, BUTTON_LEFT), CloseRequest{}, KEY_DOWN};
    EventQueue copy = q;
    std::vector<InputEvent> taken;
    while (!copy.empty()) taken.push_back(copy.take());
    EXPECT_EQ(taken, expected);

    ASSERT_TRUE(q.key_waiting());
    EXPECT_EQ(q.take_key(), KEY_UP) << "the move ahead of it passed over";
    EXPECT_TRUE(q.key_or_close_queued());
    // A waiting close reads as Esc for as long as it waits, so every prompt ends.
    ASSERT_TRUE(q.key_waiting());
    EXPECT_EQ(q.take_key(), KEY_ESC);
    EXPECT_EQ(q.take_key(), KEY_ESC);
    ASSERT_NE(q.front(), nullptr);
    EXPECT_EQ(*q.front(), InputEvent(CloseRequest{})) << "the press passed over, the close still there";
    q.take();
    EXPECT_EQ(drain(q), std::vector<int>{KEY_DOWN});

    q.post_pointer(at(PointerEvent::WHEEL, 1, 1));
    EXPECT_FALSE(q.key_or_close_queued());
    EXPECT_FALSE(q.key_waiting());
    EXPECT_TRUE(q.empty());
}

TEST(EventQueue, KeysPutBackComeFirst) {
    EventQueue q;
    q.post_pointer(at(PointerEvent::DOWN, 0, 0, BUTTON_LEFT));
    q.post_key(KEY_ESC);  // typed after the click
    q.unread_keys({KEY_HOME, KEY_ENTER});
    EXPECT_EQ(drain(q), (std::vector<int>{KEY_HOME, KEY_ENTER, KEY_ESC}));
    EXPECT_EQ(q.keys_posted(), 1u) << "no one typed the keys put back";
}

// A sequence playback polls kbhit between frames: a pointer that moves never
// ends it, and the script's keys come as they always did, after any posted key.
TEST(EventQueue, HeadlessKbhitSeesKeysOnly) {
    platform_init_headless_script("wait:2 click:10,10 Enter");
    platform_post_pointer(at(PointerEvent::MOVE, 10, 10));
    EXPECT_EQ(kbhit(), 0);
    platform_post_pointer(at(PointerEvent::WHEEL, 10, 10));
    EXPECT_EQ(kbhit(), 0);
    EXPECT_NE(kbhit(), 0) << "the click passed over, Enter waits";
    platform_post_key(KEY_TAB);
    EXPECT_EQ(bioskey(0), KEY_TAB);
    EXPECT_EQ(bioskey(0), KEY_ENTER);
    EXPECT_TRUE(platform_events().empty());
}

// Interactive, the script's close is a request in the queue, read as Esc by
// the keyboard service and taken whole by the editor's reader.
TEST(EventQueue, AnInteractiveCloseIsQueued) {
    platform_init_headless_script("Up close Down", "", true);
    EXPECT_EQ(platform_next_event(), InputEvent(KEY_UP));
    EXPECT_EQ(bioskey(0), KEY_ESC);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(platform_next_event(), InputEvent(CloseRequest{}));
    EXPECT_EQ(bioskey(0), KEY_DOWN);
}

TEST(WindowToFrame, BlocksMapBothWays) {
    struct Case {
        const char* what;
        int out_w, out_h;
        ScaleOptions options;
    };
    const Case cases[] = {
        {"960x720, 4:3 smooth", 960, 720, {}},
        {"1920x1080 pillarboxed", 1920, 1080, {}},
        {"exact 1600x1200", 1600, 1200, {}},
        {"integer 1280x960, letterboxed both ways", 1280, 960, {PixelAspect::FOUR_THREE, true}},
        {"square, same size as the frame", FRAME_WIDTH, FRAME_HEIGHT, {PixelAspect::SQUARE, true}},
    };
    for (const auto& c : cases) {
        ScalePlan plan = plan_scale(c.out_w, c.out_h, c.options);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frame_to_window(plan, 0, 0), (FramePoint{plan.x, plan.y}));
        EXPECT_EQ(frame_to_window(plan, FRAME_WIDTH, FRAME_HEIGHT), (FramePoint{plan.x + plan.w, plan.y + plan.h}));
        EXPECT_EQ(window_to_frame(plan, plan.x + plan.w - 1, plan.y + plan.h - 1), (FramePoint{319, 199}));
        // Outside the picture the frame's coordinates go on, below 0 and past the edge.
        EXPECT_EQ(window_to_frame(plan, plan.x - 1, plan.y - 1), (FramePoint{-1, -1}));
        EXPECT_EQ(window_to_frame(plan, plan.x + plan.w, plan.y + plan.h), (FramePoint{FRAME_WIDTH, FRAME_HEIGHT}));
        for (int f = -3; f <= 323; ++f) {
            FramePoint first = frame_to_window(plan, f, f);
            ASSERT_EQ(window_to_frame(plan, first.x, first.y), (FramePoint{f, f})) << f;
            ASSERT_EQ(window_to_frame(plan, first.x - 1, first.y - 1), (FramePoint{f - 1, f - 1})) << f;
        }
    }
}

}  // namespace
