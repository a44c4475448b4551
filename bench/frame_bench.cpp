// The cost of one frame beside the floor: a plain fill of W x H pixels plus a
// copy of the same bytes, the least any full-screen frame must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "platform/application.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/posix/registry_storage.h"
#include "saver/lumaris_window.h"
#include "scene/random_sources.h"

using namespace lumaris;

namespace {

std::map<std::pair<int, int>, double> g_floorNs;

const std::string kDay =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
    "\"time\"=dword:00000001\r\n\"hour\"=dword:0000000c\r\n\"minute\"=dword:00000005\r\n"
    "\"airplane\"=dword:000003e8\r\n\"seagull\"=dword:00000001\r\n";
const std::string kNight =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
    "\"time\"=dword:00000001\r\n\"hour\"=dword:00000000\r\n\"minute\"=dword:00000000\r\n"
    "\"moonphase\"=dword:00000001\r\n\"dontmovestar\"=dword:00000000\r\n";

template <class F>
double MeanNs(benchmark::State& state, F&& body) {
    std::int64_t n = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
        ++n;
    }
    const double total = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return n ? total / double(n) : 0;
}

void BM_Floor(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<std::uint32_t> a(std::size_t(w) * h), b(a.size());
    std::uint32_t value = 1;
    const double ns = MeanNs(state, [&] {
        std::fill(a.begin(), a.end(), value++);
        std::memcpy(b.data(), a.data(), a.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    });
    g_floorNs[{w, h}] = ns;
}

void RunFrames(benchmark::State& state, const std::string& settings) {
    const int w = int(state.range(0)), h = int(state.range(1));
    platform::HeadlessBackend backend;
    backend.screenWidth = w;
    backend.screenHeight = h;
    backend.memoryRegistry = platform::MemoryRegistryStorage(settings);
    const platform::TargetScope installed(backend.AsTarget());
    scene::ResetIntegerSource();
    Application.Initialize();
    Application.CreateForm(LumarisWindow);
    TLumarisWindow& window = *LumarisWindow;
    window.Timer1->SetEnabled(false);
    window.RandTimer->SetEnabled(false);
    window.RandTimer->Tag = 2;  // even: with "airplane" 1000 a flight is always under way
    scene::SeedRealSource(1);
    for (int i = 0; i < 20; ++i) window.RenderFrame();
    const double ns = MeanNs(state, [&] { window.RenderFrame(); });
    if (window.UseFixedTime && window.FixedHour == 12 && !window.PlaneActive)
        state.SkipWithError("the day frame lost its airplane");
    state.counters["ratio_to_floor"] = g_floorNs.count({w, h}) ? ns / g_floorNs[{w, h}] : 0;
    Application.FreeForms();
    LumarisWindow = nullptr;
}

void BM_DayFrame(benchmark::State& state) { RunFrames(state, kDay); }
void BM_NightFrame(benchmark::State& state) { RunFrames(state, kNight); }

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_DayFrame)->Apply(Sizes);
BENCHMARK(BM_NightFrame)->Apply(Sizes);
BENCHMARK_MAIN();
