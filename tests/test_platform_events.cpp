// The event queue under the keyboard service: keys in arrival order, pointer
// events only for their listener, never a waiting key; keys a listener posts
// take the pointer event's place. And the window's pixels to the frame's and
// back.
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

TEST(EventQueue, PointerEventsAreNoKeysAndGoToTheListenerInOrder) {
    EventQueue q;
    std::vector<PointerEvent> heard;
    q.post_pointer(at(PointerEvent::MOVE, 1, 2));
    EXPECT_FALSE(q.key_waiting()) << "without a listener pointer events are dropped";
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.pointer(), at(PointerEvent::MOVE, 1, 2));

    q.set_pointer_listener([&](const PointerEvent& p) { heard.push_back(p); });
    q.post_pointer(at(PointerEvent::MOVE, 3, 4));
    q.post_key(KEY_UP);
    q.post_pointer(at(PointerEvent::DOWN, 5, 6, BUTTON_LEFT));
    q.post_key(KEY_DOWN);
    ASSERT_TRUE(q.key_waiting());
    EXPECT_EQ(heard.size(), 1u) << "only what lies ahead of the first key is heard";
    EXPECT_EQ(drain(q), (std::vector<int>{KEY_UP, KEY_DOWN}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], at(PointerEvent::DOWN, 5, 6, BUTTON_LEFT));
    EXPECT_EQ(q.keys_posted(), 2u);
}

TEST(EventQueue, KeysTheListenerPostsTakeThePointerEventsPlace) {
    EventQueue q;
    q.set_pointer_listener([&](const PointerEvent& p) {
        if (p.kind != PointerEvent::DOWN) return;
        q.post_key(KEY_HOME);
        q.post_key(KEY_ENTER);
    });
    q.post_pointer(at(PointerEvent::MOVE, 0, 0));
    q.post_pointer(at(PointerEvent::DOWN, 0, 0, BUTTON_LEFT));
    q.post_key(KEY_ESC);  // typed after the click
    q.post_pointer(at(PointerEvent::DOWN, 0, 0, BUTTON_LEFT));
    EXPECT_EQ(drain(q), (std::vector<int>{KEY_HOME, KEY_ENTER, KEY_ESC, KEY_HOME, KEY_ENTER}));
    EXPECT_EQ(q.keys_posted(), 5u);
}

// A sequence playback polls kbhit between frames: a pointer that moves never
// ends it, and the script's keys come as they always did, after any posted key.
TEST(EventQueue, HeadlessKbhitSeesKeysOnly) {
    platform_init_headless_script("wait:2 Enter");
    int heard = 0;
    platform_set_pointer_listener([&](const PointerEvent&) { ++heard; });
    platform_post_pointer(at(PointerEvent::MOVE, 10, 10));
    EXPECT_EQ(kbhit(), 0);
    platform_post_pointer(at(PointerEvent::WHEEL, 10, 10));
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(heard, 2);
    EXPECT_NE(kbhit(), 0);
    platform_post_key(KEY_TAB);
    EXPECT_EQ(bioskey(0), KEY_TAB);
    EXPECT_EQ(bioskey(0), KEY_ENTER);
    platform_set_pointer_listener(nullptr);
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
