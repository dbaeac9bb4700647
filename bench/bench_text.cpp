// Text drawing cost: the menu panel's twelve entries, drawn into the page
// every frame by the text routine and by the plain one it must match, and one
// syllable composed and outlined.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "display/320x200.h"
#include "editor/menu_entries.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/literal_text.h"

namespace {
// Runs once per process: the flag is set even when chdir fails, so a missing directory is not
// tried again. The working directory stays changed for whatever runs afterwards.
void load_fonts() {
    static bool loaded = false;
    if (loaded) return;
    if (chdir(POSE_DATA_DIR) == 0) read_font();
    loaded = true;
}

// The top of the menu: the eleven commands and the first joint.
const char* const* panel_entries() { return moving.data(); }

template <class Draw>
void menu_panel(benchmark::State& state, Draw draw) {
    load_fonts();
    // The page is filled once, outside the timed loop, so later iterations draw over the same text
    // and no clearing is measured.
    std::vector<uint8_t> page(PAGE_BYTES, 8);
    const char* const* entries = panel_entries();
    for (auto _ : state) {
        // Rows are 16 lines apart from 4, so the last entry is drawn at y = 180.
        for (int n = 0; n < 12; ++n) draw(page.data(), static_cast<int16_t>(4 + 16 * n), entries[n]);
        benchmark::DoNotOptimize(page.data());
    }
}

void BM_MenuPanel(benchmark::State& state) {
    menu_panel(state, [](uint8_t* page, int16_t y, const char* text) {
        // houttextxy takes no page argument, so the target is set through scrn1 and reset before
        // the vector behind it is freed.
        scrn1 = page;
        houttextxy(181, y, text, 32);
        scrn1 = nullptr;
    });
}
void BM_MenuPanelPlain(benchmark::State& state) {
    menu_panel(state, [](uint8_t* page, int16_t y, const char* text) { literal_text(page, 181, y, text, 32); });
}
BENCHMARK(BM_MenuPanelPlain);
BENCHMARK(BM_MenuPanel);

void BM_ComposeAndOutline(benchmark::State& state) {
    load_fonts();
    for (auto _ : state) {
        compose_syllable(0xD0, 0x65);
        outline_img(han_bitmap, 32);
        benchmark::DoNotOptimize(han_bitmap);
    }
}
BENCHMARK(BM_ComposeAndOutline);
}  // namespace
