// The canvas's lines and curves as a 1920 x 1080 day frame draws them,
// drawn as row runs (plain 0) and pixel by pixel (plain 1), logged as a
// frame logs them: fifteen seagulls' wings, and an airplane's contrails.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/raster/canvas.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kUnit = kWidth / 100;

struct Wing {
    TPoint points[4];
};

// Two wings a gull, of the sizes and places the seagulls take.
std::vector<Wing> GullWings() {
    std::mt19937 random(1);
    auto below = [&](int n) { return n <= 0 ? 0 : int(random() % std::uint32_t(n)); };
    std::vector<Wing> wings;
    for (int gull = 0; gull < 15; ++gull) {
        const int x = kWidth / 4 + below(kWidth / 2), y = kHeight / 4 + below(kHeight / 2);
        const int w1 = kUnit + below(kUnit), h1 = kUnit + below(kUnit), w2 = kUnit + below(kUnit),
                  h2 = kUnit + below(kUnit), t = below(2 * kUnit);
        wings.push_back(Wing{{{x, y + t},
                              {x + below(w1 / 2), y + below(t)},
                              {x + w1 / 2 + below(w1 / 2), y + below(h1 - t)},
                              {x + w1, y + h1}}});
        wings.push_back(Wing{{{x + w1, y + h1},
                              {x + w1 + below(w2 / 2), y + below(h2 - t)},
                              {x + w1 + w2 / 2 + below(w2 / 2), y + below(t)},
                              {x + w1 + w2, y + below(2 * kUnit)}}});
    }
    return wings;
}

// `draw` once an iteration onto a logged canvas, the log emptied first.
template <typename Draw>
void RunOnCanvas(benchmark::State& state, Draw draw) {
    TBitmap bitmap(kWidth, kHeight);
    lumaris::platform::SpanLog log;
    TCanvas canvas(&bitmap);
    canvas.SetSpanLog(&log);
    canvas.SetPlainLines(state.range(0) != 0);
    for (auto _ : state) {
        log.Clear();
        draw(canvas);
        benchmark::DoNotOptimize(bitmap.Pixels());
        benchmark::ClobberMemory();
    }
    state.counters["spans"] = double(log.Spans().size());
}

void BM_SeagullWings(benchmark::State& state) {
    const std::vector<Wing> wings = GullWings();
    RunOnCanvas(state, [&](TCanvas& canvas) {
        canvas.Pen.Width = 1;
        canvas.Pen.Color = 12500670;
        for (const Wing& wing : wings) canvas.PolyBezier(wing.points, 4);
    });
}

void BM_Contrails(benchmark::State& state) {
    RunOnCanvas(state, [&](TCanvas& canvas) {
        canvas.Pen.Style = psInsideFrame;
        canvas.Pen.Width = 2;
        canvas.Pen.Color = 13158600;
        canvas.MoveTo(1200, 300);
        canvas.LineTo(1200 - 768, 300 - 230);  // W / 5 frames back, two pixels and 0.6 rows a frame
        canvas.MoveTo(1200, 300);
        canvas.LineTo(1200 - 640, 300 - 192);
    });
}

}  // namespace

BENCHMARK(BM_SeagullWings)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contrails)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
