// The window back end's two clocks (SDL's off-screen driver): --playback-fps
// holds each played-back frame for its share of the second, and a frame that
// carries a message stays up 1.5 s before the next page covers it. A key ends
// either wait at once and stays queued, read exactly once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/window_layout.h"
#include "test_support.h"

namespace {

using test_support::ScratchFolder;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Pacing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder("pacing");
        setenv("XDG_DATA_HOME", folder->path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        PlatformOptions options;
        options.playback_fps = 20;
        platform_init(options);
        opened = platform_set_mode(0x13) == 0;
    }
    // The window stays open to the end: closing it unloads SDL's GL driver
    // libraries, whose own allocations the leak checker would then blame on us.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!opened) GTEST_SKIP() << "no off-screen driver: " << platform_last_error();
    }
    static void press_up() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_UP;
        e.key.keysym.sym = SDLK_UP;
        SDL_PushEvent(&e);
    }
    static void expect_one_up() {
        EXPECT_NE(kbhit(), 0);
        EXPECT_EQ(bioskey(0), KEY_UP);
        EXPECT_EQ(kbhit(), 0);
    }
    static inline bool opened = false;
    // A plain pointer: a static object's destructor would also run in death-test children.
    static inline ScratchFolder* folder = nullptr;
};

// Lower bounds only: a busy machine may be slower, never faster.
TEST_F(Pacing, PlaybackFramesAreHeldForTheirShareOfTheSecond) {
    auto start = Clock::now();
    for (int frame = 0; frame < 11; ++frame) EXPECT_EQ(kbhit(), 0);
    EXPECT_GE(Clock::now() - start, milliseconds(500));  // ten intervals of 50 ms
    press_up();
    expect_one_up();
}

// The mouse is queued in frame pixels, but it is no key: playback goes on
// while it moves and clicks.
TEST_F(Pacing, ThePointerNeverEndsAPlaybackWait) {
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The frame's centre, beside the information panel.
    const FramePoint centre =
        frame_to_window(layout_window(w, h, ScaleOptions{}, PanelWish::automatic).frame, 160, 100);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = centre.x;
    e.motion.y = centre.y;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = centre.x;
    e.button.y = centre.y;
    SDL_PushEvent(&e);
    platform_playback_wait();
    platform_playback_wait();
    std::vector<PointerEvent> heard;
    for (EventQueue& events = platform_events(); !events.empty();)
        heard.push_back(std::get<PointerEvent>(events.take()));
    EXPECT_EQ(kbhit(), 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, PointerEvent::MOVE);
    EXPECT_NEAR(heard[0].x, 160, 1);
    EXPECT_NEAR(heard[0].y, 100, 1);
    EXPECT_EQ(heard[1].kind, PointerEvent::DOWN);
    EXPECT_EQ(heard[1].button, BUTTON_RIGHT);
    EXPECT_EQ(heard[1].x, heard[0].x);
}

TEST_F(Pacing, AMessageStaysUpUntilItsTimeOrTheNextKey) {
    // The clock starts before the message does: the hold counts from when the
    // message went up, and a busy machine may pause us between the two.
    auto start = Clock::now();
    platform_message_shown();
    platform_wait_retrace();
    EXPECT_GE(Clock::now() - start, milliseconds(1500));
    // A key after the message ends the hold; it is then read once, like any key.
    platform_message_shown();
    press_up();
    platform_wait_retrace();
    expect_one_up();
}

}  // namespace
