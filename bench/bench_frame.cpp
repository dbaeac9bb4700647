// Frame costs of the sample body as multiples of the bare page traffic (one
// 64000-byte clear and one 64000-byte copy), the least any frame must do.
//
// Each benchmark iteration times one page traffic and then one piece of work,
// back to back, so both see the same clock speed, caches and neighbours. The
// iterations are cut into REPETITIONS consecutive blocks; each block gives the
// ratio of its work time to its page time, and the counter x_page is the median
// of those ratios. A script reads x_page from --benchmark_format=json; the table
// at the end (on standard error) is for a person.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/block_ratio.h"
#include "body/mesh.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/draw.h"
#include "geometry/literal_fill.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "poses/pose_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int REPETITIONS = 9;
constexpr float START_ZOOM = 30, CLOSE_ZOOM = 90;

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

    reset_store();
    if (!load_start_body(POSE_DATA_DIR "/POSE_NEW.DAT")) {
        std::fprintf(stderr, "no sample library at %s\n", POSE_DATA_DIR "/POSE_NEW.DAT");
        std::exit(1);
    }
    Clear(8);
}

// The camera at the start view or moved in, projected.
void at_zoom(float z) {
    set_up_scene();
    zoom = z;
    set_zoom();
}

struct Figure {
    double x_page, work_ns, page_ns;
};
std::map<std::string, Figure>& figures() {
    static std::map<std::string, Figure> f;
    return f;
}

template <class Fn>
void interleaved(benchmark::State& state, const std::string& key, Fn work) {
    std::vector<double> page, used;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page_traffic();
        const auto t1 = Clock::now();
        work();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        page.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        used.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const BlockRatio r = block_ratio(page, used, REPETITIONS);
    const Figure f{r.ratio, r.work_ns, r.base_ns};
    state.counters["x_page"] = f.x_page;
    state.counters["page_ns"] = f.page_ns;
    state.counters["work_ns"] = f.work_ns;
    figures()[key] = f;  // the last run of a benchmark is the one reported
}

// A frame of the main loop after a key that moved the body one step in the
// start view. Every frame is drawn whole (projection, title, body, menu,
// flip), whatever the last one was, so this is what any frame costs.
void BM_MainFrame(benchmark::State& state) {
    at_zoom(START_ZOOM);
    interleaved(state, "main", [] {
        tx = tx == 90 ? 95 : 90;  // the body moved one step right, or back
        draw_frame();
    });
    tx = 90;
}

// The filler alone.
void BM_DrawFace(benchmark::State& state) {
    at_zoom(static_cast<float>(state.range(0)));
    interleaved(state, "fill" + std::to_string(state.range(0)), [] { draw_face(); });
    at_zoom(START_ZOOM);
}

void BM_LiteralFace(benchmark::State& state) {
    at_zoom(static_cast<float>(state.range(0)));
    interleaved(state, "literal" + std::to_string(state.range(0)), [] { literal_draw_face(scrn1); });
    at_zoom(START_ZOOM);
}

void print_table() {
    auto& f = figures();
    auto x = [&](const std::string& key) { return f.count(key) ? f[key].x_page : 0.0; };
    std::fprintf(stderr, "\n%-34s %10s %10s\n", "frame (sample body)", "x_page", "target");
    auto row = [&](const char* what, const std::string& key, const char* target) {
        if (f.count(key)) std::fprintf(stderr, "%-34s %10.2f %10s\n", what, x(key), target);
    };
    row("main frame, start view", "main", "<= 35");
    for (int z : {static_cast<int>(START_ZOOM), static_cast<int>(CLOSE_ZOOM)}) {
        const std::string n = std::to_string(z);
        row(("filler, zoom " + n).c_str(), "fill" + n, "");
        row(("literal filler, zoom " + n).c_str(), "literal" + n, "");
        if (f.count("fill" + n) && f.count("literal" + n))
            std::fprintf(stderr, "%-34s %9.2fx %10s\n", ("  filler speed-up, zoom " + n).c_str(),
                         x("literal" + n) / x("fill" + n), z == START_ZOOM ? ">= 4x" : ">= 2x");
    }
    if (!f.empty()) std::fprintf(stderr, "page traffic: %.0f ns\n", f.begin()->second.page_ns);
}

}  // namespace

BENCHMARK(BM_MainFrame);
BENCHMARK(BM_DrawFace)->Arg(static_cast<int>(START_ZOOM))->Arg(static_cast<int>(CLOSE_ZOOM));
BENCHMARK(BM_LiteralFace)->Arg(static_cast<int>(START_ZOOM))->Arg(static_cast<int>(CLOSE_ZOOM));

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table();
    return 0;
}
