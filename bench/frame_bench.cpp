// The cost of one frame beside the floor: a plain fill of W x H pixels plus a
// copy of the same bytes, the least any full-screen frame must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/saver_entry.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/seams/registry_storage.h"
#include "saver/lumaris_window.h"
#include "scene/random_sources.h"

using namespace lumaris;

namespace {

const std::string kDay =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
    "\"time\"=dword:00000001\r\n\"hour\"=dword:0000000c\r\n\"minute\"=dword:00000005\r\n"
    "\"airplane\"=dword:000003e8\r\n\"seagull\"=dword:00000001\r\n";
const std::string kNight =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
    "\"time\"=dword:00000001\r\n\"hour\"=dword:00000000\r\n\"minute\"=dword:00000000\r\n"
    "\"moonphase\"=dword:00000001\r\n\"dontmovestar\"=dword:00000000\r\n";

// CPU time of this thread, so that other load on the machine does not count.
double ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// The floor and the frame interleaved in one loop: each iteration fills and
// copies W x H pixels, then renders one frame, timing both in CPU time, so
// that their ratio holds on a busy machine.
void RunFrames(benchmark::State& state, const std::string& settings) {
    const int w = int(state.range(0)), h = int(state.range(1));
    platform::headless::HeadlessBackend backend;
    backend.screenWidth = w;
    backend.screenHeight = h;
    scene::ResetIntegerSource();
    app::SaverEntry entry("lumaris-bench", backend.AsTarget(), platform::MemoryRegistryStorage(settings));
    TLumarisWindow& window = entry.Open({});
    window.Timer1->SetEnabled(false);
    window.RandTimer->SetEnabled(false);
    window.RandTimer->Tag = 2;  // even: with "airplane" 1000 a flight is always under way
    scene::SeedRealSource(1);
    for (int i = 0; i < 20; ++i) window.RenderFrame();

    std::vector<std::uint32_t> a(std::size_t(w) * std::size_t(h)), b(a.size());
    std::uint32_t value = 1;
    double floorNs = 0, frameNs = 0, shownShare = 0, rects = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuNs();
        // The fastest plain fill: one row, then copies of it (as the canvas fills).
        std::fill(a.begin(), a.begin() + w, value++);
        for (int y = 1; y < h; ++y)
            std::memcpy(a.data() + std::size_t(y) * w, a.data(), std::size_t(w) * sizeof(std::uint32_t));
        std::memcpy(b.data(), a.data(), a.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        backend.shownParts.clear();
        const double t1 = ThreadCpuNs();
        window.RenderFrame();
        const double t2 = ThreadCpuNs();
        floorNs += t1 - t0;
        frameNs += t2 - t1;
        ++n;
        // What the frame showed: the rectangles of changed tiles (none
        // recorded: the whole picture).
        double area = backend.shownParts.empty() ? double(w) * h : 0;
        for (const TRect& r : backend.shownParts) area += double(r.Width()) * r.Height();
        shownShare += area / (double(w) * h);
        rects += backend.shownParts.empty() ? 1.0 : double(backend.shownParts.size());
    }
    if (window.UseFixedTime && window.FixedHour == 12 && !window.PlaneActive)
        state.SkipWithError("the day frame lost its airplane");
    if (n) {
        state.counters["floor_ms"] = floorNs / double(n) / 1e6;
        state.counters["frame_ms"] = frameNs / double(n) / 1e6;
        state.counters["ratio_to_floor"] = frameNs / floorNs;
        state.counters["shown_share"] = shownShare / double(n);
        state.counters["rects"] = rects / double(n);
    }
}

void BM_DayFrame(benchmark::State& state) { RunFrames(state, kDay); }
void BM_NightFrame(benchmark::State& state) { RunFrames(state, kNight); }

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_DayFrame)->Apply(Sizes);
BENCHMARK(BM_NightFrame)->Apply(Sizes);
BENCHMARK_MAIN();
