// The window back end's key codes, fed with synthetic SDL events through
// SDL's off-screen video driver (no display needed): BIOS codes in typing
// order, the US-layout scan code with the character the layout typed, Ctrl
// letters, the keypad with NumLock on and off, the window's own keys (Alt+Enter,
// F1, F2, F11, F12), nudges on a joint entry, and the close box with its question.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "editor/nudge.h"
#include "editor/status_record.h"
#include "platform/frame_size.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "test_support.h"

namespace {

using test_support::ScratchFolder;

class WindowKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Its own folder, so screenshots and the remembered window stay out of the user's.
        folder = new ScratchFolder("window");
        folder->enter();
        setenv("XDG_DATA_HOME", folder->path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform_init(PlatformOptions{});
        opened = platform_set_mode(0x13) == 0;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!opened) GTEST_SKIP() << "SDL's off-screen video driver is not available: " << platform_last_error();
        while (kbhit()) bioskey(0);
    }
    static inline bool opened = false;
    // A plain pointer: a static object's destructor would also run in death-test children.
    static inline ScratchFolder* folder = nullptr;

    static void key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0, const char* text = nullptr) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        if (text) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            std::strncpy(t.text.text, text, sizeof t.text.text - 1);
            SDL_PushEvent(&t);
        }
    }

    // As the editor's menu reads them, nudges and all.
    static std::vector<int> drain_menu() {
        std::vector<int> codes;
        while (kbhit()) codes.push_back(read_menu_key());
        return codes;
    }
    static std::vector<int> drain() {
        std::vector<int> codes;
        while (kbhit()) codes.push_back(bioskey(0));
        return codes;
    }
};

TEST_F(WindowKeys, CodesAsTheBiosGivesThem) {
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, nullptr, 0x1C0D},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, nullptr, 0x1C0D},
        {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, nullptr, 0x011B},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, nullptr, 0x0E08},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, nullptr, 0x0F09},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, nullptr, 0x4800},
        {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, nullptr, 0x5100},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, nullptr, 0x4700},
        {"F3", SDL_SCANCODE_F3, SDLK_F3, 0, nullptr, 0x3D00},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, nullptr, 0x4400},
        {"keypad 1, NumLock off", SDL_SCANCODE_KP_1, SDLK_KP_1, 0, nullptr, 0x4F00},
        {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, nullptr, 0x4800},
        {"keypad 3, NumLock off", SDL_SCANCODE_KP_3, SDLK_KP_3, 0, nullptr, 0x5100},
        {"keypad 7, NumLock on", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, "7", 0x4737},
        {"a", SDL_SCANCODE_A, SDLK_a, 0, "a", 0x1E61},
        {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", 0x1E41},
        {"1", SDL_SCANCODE_1, SDLK_1, 0, "1", 0x0231},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, "-", 0x0C2D},
        {"Shift+grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_LSHIFT, "~", 0x297E},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, " ", 0x3920},
        {"AZERTY: the US q key types a", SDL_SCANCODE_Q, SDLK_a, 0, "a", 0x1061},
        {"Ctrl+H", SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL, nullptr, 0x2308},
        {"Ctrl+M", SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, nullptr, 0x320D},
        {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, nullptr, 0x1A1B},
        {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, nullptr, 0x2C1A},
        {"Ctrl+Y", SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL, nullptr, 0x1519},
        {"Ctrl+Shift+Z types redo, Ctrl+Y's character", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, nullptr,
         0x2C19},
        {"QWERTZ: Ctrl on the US y key is Ctrl+Z", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, nullptr, 0x151A},
    };
    for (const auto& c : cases) {
        key(c.scancode, c.sym, c.mod, c.text);
        EXPECT_EQ(drain(), std::vector<int>{c.code}) << c.what;
    }
}

TEST_F(WindowKeys, OneQueueInTypingOrderNothingLost) {
    // Keys typed ahead of the reads wait; kbhit leaves them queued.
    for (int i = 0; i < 500; ++i) key(SDL_SCANCODE_DOWN, SDLK_DOWN);
    key(SDL_SCANCODE_B, SDLK_b, 0, "b");
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key
    key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    std::vector<int> codes = drain();
    ASSERT_EQ(codes.size(), 502u);
    EXPECT_EQ(codes[0], KEY_DOWN);
    EXPECT_EQ(codes[499], KEY_DOWN);
    EXPECT_EQ(codes[500], 0x3062);
    EXPECT_EQ(codes[501], KEY_ENTER);
}

TEST_F(WindowKeys, WindowKeysNeverReachTheEditor) {
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    key(SDL_SCANCODE_F11, SDLK_F11);
    key(SDL_SCANCODE_F11, SDLK_F11);
    key(SDL_SCANCODE_F12, SDLK_F12);
    for (int i = 0; i < 2; ++i) key(SDL_SCANCODE_F1, SDLK_F1);  // help on and off
    for (int i = 0; i < 2; ++i) key(SDL_SCANCODE_F2, SDLK_F2);  // the panel off and on
    key(SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(drain(), std::vector<int>{KEY_UP});
}

// Left and Right become the keys that type the turn when the editor reads
// them on a joint entry in menu mode, and stay arrows everywhere else (the
// view modes read them, a prompt ignores them).
TEST_F(WindowKeys, NudgesOnAJointEntryAreTheTypedTurn) {
    const int enter = KEY_ENTER, minus = 0x0C2D, one = 0x0231, five = 0x0635;
    struct Case {
        const char* what;
        EditorMode mode;
        bool joint;
        SDL_Scancode scancode;
        Uint16 mod;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"Left", EditorMode::menu, true, SDL_SCANCODE_LEFT, 0, {enter, minus, five, enter}},
        {"Right", EditorMode::menu, true, SDL_SCANCODE_RIGHT, 0, {enter, five, enter}},
        {"Shift+Right", EditorMode::menu, true, SDL_SCANCODE_RIGHT, KMOD_LSHIFT, {enter, one, enter}},
        {"Ctrl+Left", EditorMode::menu, true, SDL_SCANCODE_LEFT, KMOD_LCTRL, {enter, minus, one, five, enter}},
        {"keypad 6, NumLock off", EditorMode::menu, true, SDL_SCANCODE_KP_6, 0, {enter, five, enter}},
        {"Left on another entry", EditorMode::menu, false, SDL_SCANCODE_LEFT, 0, {KEY_LEFT}},
        {"Right in the view-angle mode", EditorMode::view, true, SDL_SCANCODE_RIGHT, 0, {KEY_RIGHT}},
        {"Left at a prompt", EditorMode::prompt, true, SDL_SCANCODE_LEFT, 0, {KEY_LEFT}},
    };
    for (const auto& c : cases) {
        status_record().mode = c.mode;
        status_record().entry_is_joint = c.joint;
        key(c.scancode, SDL_GetKeyFromScancode(c.scancode), c.mod);
        EXPECT_EQ(drain_menu(), c.keys) << c.what;
    }
    // Read in order: a key typed behind a nudge comes after all of its keys.
    status_record().mode = EditorMode::menu;
    key(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    key(SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(drain_menu(), (std::vector<int>{enter, five, enter, KEY_UP}));
    status_record() = StatusRecord{};
}

// F12 saves what the window shows; each press takes the next free number and
// a file already there is left alone.
TEST_F(WindowKeys, ScreenshotsTakeNewNumbers) {
    namespace fs = std::filesystem;
    fs::remove_all(*folder / "screenshots");
    fs::create_directories(*folder / "screenshots");
    std::ofstream(*folder / "screenshots" / "pose-editor-0002.png") << "keep";
    uint8_t* frame = platform_frame();
    for (int i = 0; i < FRAME_BYTES; ++i) frame[i] = uint8_t(i % 251);
    for (int i = 0; i < 2; ++i) key(SDL_SCANCODE_F12, SDLK_F12);
    EXPECT_TRUE(drain().empty());
    std::ifstream kept(*folder / "screenshots" / "pose-editor-0002.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    for (const char* name : {"pose-editor-0001.png", "pose-editor-0003.png"}) {
        IndexedImage shot;
        ASSERT_TRUE(read_png_indexed((*folder / "screenshots" / name).string(), shot)) << name;
        EXPECT_EQ(shot.pixels, std::vector<uint8_t>(frame, frame + FRAME_BYTES)) << name;
    }
    EXPECT_FALSE(fs::exists(*folder / "screenshots" / "pose-editor-0004.png"));
}

TEST_F(WindowKeys, ClosingTheWindowEndsTheRunLikeTheExitEntry) {
    EXPECT_EXIT(
        {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            read_menu_key();
        },
        ::testing::ExitedWithCode(0), "");
}

// With joint turns not saved the first close asks in the panel and the run
// goes on, keys and all; the next close quits.
TEST_F(WindowKeys, ClosingWithUnsavedTurnsAsksOnce) {
    // The child presents frames: a forked one would wait for the GL driver's
    // threads, which a fork leaves behind; a fresh run of this test has its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Closing unloads the GL driver, whose own allocations the leak checker would blame on us.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    EXPECT_EXIT(
        {
            status_record().unsaved_turns = true;
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            key(SDL_SCANCODE_UP, SDLK_UP);
            if (read_menu_key() != KEY_UP || !status_record().close_asked) std::_Exit(3);
            std::fprintf(stderr, "asked\n");
            SDL_PushEvent(&e);
            read_menu_key();
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "asked");
}

}  // namespace
