// Shared helpers of the menu, sequence and soak tests: an editor brought up
// in-process in a scratch folder with copies of the sample data, key scripts,
// and screen checks against the text routine.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "editor/menu.h"
#include "editor/state.h"
#include "geometry/store.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/hangul.h"

namespace menu_test {
using namespace test_support;

// A pointer event as a back end posts it: `button` is the one that changed
// (DOWN, UP) and, but for UP, the one held.
inline PointerEvent pointer_at(PointerEvent::Kind kind, int x, int y, unsigned button = 0, unsigned mods = 0,
                               float wheel = 0) {
    PointerEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.buttons = kind == PointerEvent::UP ? 0 : button;
    e.mods = mods;
    e.wheel_y = wheel;
    return e;
}

// The headless back end ends the process with status 0 when its keys run out;
// inside a test that would pass silently, so make it fail loudly instead.
inline void fail_if_keys_ran_out() {
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        std::fprintf(stderr, "\nthe key script ran dry inside a test\n");
        std::fflush(stderr);
        _exit(1);
    }
}

// The editor brought up in this process in the current folder, as main does.
inline void bring_up_editor() {
    std::atexit(fail_if_keys_ran_out);
    platform_init_headless_script("");
    Init_screen();
    read_font();
    set_init();
}

// The editor brought up once per test program in a scratch folder with the sample data.
class InProcessEditor : public ::testing::Environment {
public:
    explicit InProcessEditor(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        dir_ = std::make_unique<ScratchFolder>(name_, ScratchFolder::sample_data);
        dir_->enter();
        bring_up_editor();
    }
    void TearDown() override { dir_.reset(); }

private:
    std::string name_;
    std::unique_ptr<ScratchFolder> dir_;
};

// Queues exactly these keys (no more: extra keys would be read by the command).
inline void keys(const std::string& script) { platform_init_headless_script(script); }

inline void fill(uint8_t* pixels, uint8_t c) { std::memset(pixels, c, PAGE_BYTES); }

// Whether `pixels` shows `text` as the text routine draws it at (x, y) in
// colour: every pixel the routine sets must be there. The background under
// the text does not matter.
inline ::testing::AssertionResult shows(const uint8_t* pixels, int16_t x, int16_t y, const char* text, int colour,
                                        bool page = false) {
    uint8_t* target = page ? scrn1 : screen;
    std::vector<uint8_t> keep(target, target + PAGE_BYTES);
    std::vector<uint8_t> actual(pixels, pixels + PAGE_BYTES);
    fill(target, 99);
    if (page)
        houttextxy(x, y, text, colour);
    else
        houttextxy2(x, y, text, colour);
    int drawn = 0, wrong = 0, first_wrong = -1;
    for (int i = 0; i < PAGE_BYTES; ++i) {
        if (target[i] == 99) continue;
        ++drawn;
        if (actual[i] != target[i]) {
            if (first_wrong < 0) first_wrong = i;
            ++wrong;
        }
    }
    std::memcpy(target, keep.data(), PAGE_BYTES);
    if (drawn == 0) return ::testing::AssertionFailure() << "the text routine drew nothing";
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << drawn << " pixels differ, first at ("
                                         << first_wrong % PAGE_WIDTH << "," << first_wrong / PAGE_WIDTH << ")";
}
inline ::testing::AssertionResult on_screen(int16_t x, int16_t y, const char* text, int colour) {
    return shows(screen, x, y, text, colour);
}

// Runs one menu entry as Enter on it would, on a screen filled with 99 so that
// what the command drew stands out.
inline void run_entry(int entry, const std::string& script) {
    c_menu = entry;
    t_menu = entry > 39 ? 39 : entry;
    fill(screen, 99);
    keys(script);
    menu_go();
}

struct Position {
    float x, y, z;
    bool operator==(const Position&) const = default;
};
inline std::vector<Position> body_positions() {
    std::vector<Position> out;
    for (int i = 0; i < 330; ++i) out.push_back({v_address[i]->x, v_address[i]->y, v_address[i]->z});
    return out;
}
inline void set_body_positions(const std::vector<Position>& p) {
    for (int i = 0; i < 330; ++i) {
        v_address[i]->x = p[i].x;
        v_address[i]->y = p[i].y;
        v_address[i]->z = p[i].z;
    }
}

}  // namespace menu_test
