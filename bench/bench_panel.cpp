// The window's information panel against the editor's own frame: what one
// paint of the panel costs the editor, as a multiple of one main-loop frame.
//
// Each iteration draws one frame and paints the panel once, both timed, then
// presents untimed. The renderer batches, as the window's does: a paint
// measures, cuts and queues its lines, and the renderer draws the queue at
// the present (on the graphics card in a desktop window), which belongs to
// every present, panel or not. The iterations are cut into blocks; the
// counter x_frame is the median of the blocks' ratios of paint to frame time.
// The target is x_frame <= 1.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/block_ratio.h"
#include "display/320x200.h"
#include "editor/panel_lines.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/status_record.h"
#include "editor/timeline_strip.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "platform/window_layout.h"
#include "platform/window_panel.h"
#include "poses/motion_file.h"
#include "poses/pose_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int BLOCKS = 9;
constexpr int WINDOW_W = 1920, WINDOW_H = 1080;  // the desktop window the panel is usually seen in

struct Scene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    PanelPainter painter;
    WindowLayout layout;
};

Scene& scene() {
    static Scene* s = [] {
        // The library's record count is read from where the editor runs.
        if (chdir(POSE_DATA_DIR) != 0) std::perror(POSE_DATA_DIR);
        platform_init_headless_script("", "");
        Init_screen();
        set_start_camera();
        reset_store();
        if (!load_start_body("POSE_NEW.DAT")) {
            std::fprintf(stderr, "no sample library in %s\n", POSE_DATA_DIR);
            std::exit(1);
        }
        Clear(8);
        // A session some minutes in: a joint highlighted, a full message history.
        c_menu = t_menu = 15;
        publish_status();
        for (int i = 0; i < STATUS_MESSAGES; ++i)
            status_add_message(
                {"\xED\x9A\x8C\xEC\xA0\x84\xED\x95\xA0 \xEA\xB0\x81\xEB\x8F\x84\xEB\x8A\x94? " + std::to_string(5 * i),
                 "angle to turn? " + std::to_string(5 * i), i == 3 ? MessageTone::failed : MessageTone::plain, ""});

        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        auto* made = new Scene;
        if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
            !(made->window = SDL_CreateWindow("bench", 0, 0, WINDOW_W, WINDOW_H, SDL_WINDOW_HIDDEN)) ||
            !(made->renderer = SDL_CreateRenderer(made->window, -1, 0))) {
            std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        made->layout = layout_window(WINDOW_W, WINDOW_H, ScaleOptions{}, PanelWish::automatic);
        return made;
    }();
    return *s;
}

// `change` alters the status record before each paint, as the editor does
// between presents.
template <class Change>
void against_the_frame(benchmark::State& state, Change change) {
    Scene& s = scene();
    std::vector<double> frame_ns, paint_ns;
    for (auto _ : state) {
        change();
        const std::vector<PanelLine> lines = panel_lines(status_record());
        const auto t0 = Clock::now();
        tx = tx == 90 ? 95 : 90;
        draw_frame();
        const auto t1 = Clock::now();
        s.painter.paint(s.renderer, s.layout.panel, s.layout.text_scale, lines);
        const auto t2 = Clock::now();
        SDL_RenderPresent(s.renderer);
        frame_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        paint_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const BlockRatio r = block_ratio(frame_ns, paint_ns, BLOCKS);
    state.counters["x_frame"] = r.ratio;
    state.counters["frame_ns"] = r.base_ns;
    state.counters["paint_ns"] = r.work_ns;
    tx = 90;
}

// Nothing changed since the last paint (a retrace, a message held up).
void BM_PanelUnchanged(benchmark::State& state) {
    against_the_frame(state, [] {});
}

// One line changed, as a typed character or a nudge's counter changes it.
void BM_PanelOneLineChanged(benchmark::State& state) {
    int typed = 0;
    against_the_frame(state, [&] {
        status_record().mode = EditorMode::prompt;
        status_record().prompt_korean = "\xED\x9A\x8C\xEC\xA0\x84\xED\x95\xA0 \xEA\xB0\x81\xEB\x8F\x84\xEB\x8A\x94? ";
        status_record().prompt_english = "angle to turn?";
        status_record().typed = std::to_string(typed++ % 100000);
    });
}

// The timeline playing the sample jab: the playhead's strip and the frame's
// lines change every frame, and the strip's cells are drawn on each paint.
void BM_PanelTimelinePlaying(benchmark::State& state) {
    const MotionParse jab = read_motion_file("jab.motion");
    if (!jab.ok) {
        state.SkipWithError(("jab.motion: " + jab.reason).c_str());
        return;
    }
    std::vector<FrameContact> contacts(motion_frame_count(jab.motion));
    for (int f = 4; f <= 9 && f < static_cast<int>(contacts.size()); ++f) contacts[f].code[0] = 2;  // as it lands
    StripState strip;
    strip.playing = true;
    against_the_frame(state, [&] {
        status_record().mode = EditorMode::timeline;
        strip.frame = (strip.frame + 1) % static_cast<int>(contacts.size());
        status_record().mode_lines = timeline_lines(jab.motion, strip, contacts);
    });
    status_record().mode = EditorMode::menu;
    status_record().mode_lines.clear();
}

}  // namespace

BENCHMARK(BM_PanelUnchanged);
BENCHMARK(BM_PanelOneLineChanged);
BENCHMARK(BM_PanelTimelinePlaying);
