// Cost of one frame of the sample body, and of the face filler alone, as
// multiples of the bare page traffic (one 64000-byte clear and one 64000-byte
// copy), which is the least any frame must do. See the x_page counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "poses/pose_file.h"
#include "tests/reference_fill.h"

namespace {

using Clock = std::chrono::steady_clock;

void page_traffic() {
    Clear(8);
    Scrcpy(scrn1, screen);
    benchmark::ClobberMemory();
}

void set_up_scene() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    platform_init_headless_script("", "");
    Init_screen();
    set_start_camera();
    tx = 90;
    ty = 150;

    reset_store();
    fp_pose = std::fopen(POSE_DATA_DIR "/POSE_NEW.DAT", "rb");
    if (fp_pose == nullptr) {
        std::fprintf(stderr, "no sample library at %s\n", POSE_DATA_DIR "/POSE_NEW.DAT");
        std::exit(1);
    }
    init_data_from_file(0, 0, 0, 0);
    std::fclose(fp_pose);
    fp_pose = nullptr;
    set_vertex_address();
    init_face(0, 0);
}

// Nanoseconds of one page clear and copy, measured once per run.
double page_ns() {
    static double ns = 0;
    if (ns > 0) return ns;
    set_up_scene();
    double best = 1e300;
    for (int round = 0; round < 15; ++round) {
        constexpr int n = 4000;
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) page_traffic();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n);
    }
    ns = best;
    return ns;
}

template <class Fn>
void run(benchmark::State& state, Fn fn) {
    const double reference = page_ns();
    const auto t0 = Clock::now();
    for (auto _ : state) fn();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / state.iterations();
    state.counters["x_page"] = ns / reference;
    state.counters["page_ns"] = reference;
}

void BM_PageTraffic(benchmark::State& state) {
    set_up_scene();
    run(state, page_traffic);
}

void BM_Frame(benchmark::State& state) {
    set_up_scene();
    run(state, [] {
        set_zoom();
        draw_face();
        Scrcpy(scrn1, screen);
        Clear(8);
        benchmark::ClobberMemory();
    });
}

void BM_DrawFace(benchmark::State& state) {
    set_up_scene();
    set_zoom();
    run(state, [] {
        draw_face();
        benchmark::ClobberMemory();
    });
}

// The same picture from a plain walk of the lists, for comparison.
void BM_PlainWalk(benchmark::State& state) {
    set_up_scene();
    set_zoom();
    run(state, [] {
        reference_draw(scrn1);
        benchmark::ClobberMemory();
    });
}

}  // namespace

BENCHMARK(BM_PageTraffic);
BENCHMARK(BM_Frame);
BENCHMARK(BM_DrawFace);
BENCHMARK(BM_PlainWalk);
