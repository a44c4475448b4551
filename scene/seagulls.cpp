// Fifteen seagulls wander about the middle of the screen from 8 to 17 o'clock.
#include <cstdlib>
#include <limits>

#include "platform/model/screen.h"
#include "scene/lumaris_scene.h"
#include "scene/random_sources.h"
#include "scene/seagulls.h"

using namespace lumaris::scene;

namespace {
constexpr TColor kGullColour = 12500670;
constexpr int kGulls = 15;

// Wraps a 64-bit result into int32 explicitly, as 32-bit arithmetic would.
std::int32_t Wrap32(std::int64_t v) { return std::int32_t(std::uint32_t(std::uint64_t(v))); }
}  // namespace

namespace lumaris::scene {

// A position near a screen edge gives a small dist, so the draw tends to turn the gull back
// inward. With half 960 and threshold 64, pos 1900 gives q 1, r 940 and dist 20; a draw of 0 to 19
// is below 64, so the heading becomes -1. Off the screen the heading grows with q: pos 2000 gives
// q 2 and heading -3.
std::int32_t TurnedHeading(std::int32_t pos, std::int32_t half, std::int32_t threshold, std::int32_t heading) {
    // A screen of one pixel has no middle to turn towards.
    if (half == 0) return heading;
    const std::int32_t q = pos / half, r = pos % half;
    const std::int64_t dist = std::llabs(std::int64_t(q) * half - r);
    // RandomInt takes a 32-bit bound, so a larger distance is capped. A bound of 0 yields 0
    // without a draw.
    const std::int32_t bound =
        dist > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : std::int32_t(dist);
    if (RandomInt(bound) < threshold) return Wrap32(1 - 2 * std::int64_t(q));
    return heading;
}

}  // namespace lumaris::scene

void TLumarisScene::DrawSeagulls(const StagePass& pass) {
    if (SceneClock.ClockHour < 8 || SceneClock.ClockHour > 17) return;
    const std::int32_t halfW = Screen.Width() / 2, halfH = Screen.Height() / 2;
    const std::int32_t u = Screen.Width() / 100;
    TCanvas& canvas = pass.Moving();
    pass.MovingRowsEndAt(std::numeric_limits<std::int32_t>::max());  // over everything
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = kGullColour;
    for (int i = 0; i < kGulls; ++i) {
        TGull& gull = Gulls[i];
        // A dx of 0 marks a gull not yet placed. Placing sets 1 or -1, and TurnedHeading returns
        // an odd number or the old heading, so a placed gull never falls back to 0.
        if (gull.dx == 0) {
            gull.x = TruncatedGauss(halfW, halfW / 3);
            gull.y = TruncatedGauss(halfH, halfH / 5);
            gull.dx = 2 * RandomInt(2) - 1;
            gull.dy = 2 * RandomInt(2) - 1;
        } else {
            MoveGull(gull, halfW, halfH, u);
        }
        DrawGull(canvas, gull, u);
    }
}

void TLumarisScene::MoveGull(TGull& gull, std::int32_t halfW, std::int32_t halfH, std::int32_t u) {
    // The heading can be larger than 1 in size, hence the 64-bit product. Turning is judged at the
    // new position, so a changed heading first counts in the next call.
    gull.x = Wrap32(gull.x + std::int64_t(RandomInt(2 * u)) * gull.dx);
    gull.y = Wrap32(gull.y + std::int64_t(RandomInt(2 * u)) * gull.dy);
    gull.dx = TurnedHeading(gull.x, halfW, halfW / 15, gull.dx);
    gull.dy = TurnedHeading(gull.y, halfH, halfH / 12, gull.dy);
}

void TLumarisScene::DrawGull(TCanvas& canvas, const TGull& gull, std::int32_t u) {
    const std::int32_t x = gull.x, y = gull.y;
    const std::int32_t w1 = u + RandomInt(u);
    const std::int32_t h1 = u + RandomInt(u);
    const std::int32_t w2 = u + RandomInt(u);
    const std::int32_t h2 = u + RandomInt(u);
    const std::int32_t t = RandomInt(2 * u);
    TPoint wing[4];
    wing[0] = TPoint{x, y + t};
    wing[1].x = x + RandomInt(w1 / 2);
    wing[1].y = y + RandomInt(t);
    wing[2].x = x + w1 / 2 + RandomInt(w1 / 2);
    // h1 - t can be negative; RandomInt then goes by its size, so h1 20 and t 37 add 0 to 16.
    wing[2].y = y + RandomInt(h1 - t);
    wing[3] = TPoint{x + w1, y + h1};
    canvas.PolyBezier(wing, 4);
    // The second curve starts at the first one's end point, which joins the wings.
    wing[0] = TPoint{x + w1, y + h1};
    wing[1].x = x + w1 + RandomInt(w2 / 2);
    wing[1].y = y + RandomInt(h2 - t);
    wing[2].x = x + w1 + w2 / 2 + RandomInt(w2 / 2);
    wing[2].y = y + RandomInt(t);
    wing[3].x = x + w1 + w2;
    wing[3].y = y + RandomInt(2 * u);
    canvas.PolyBezier(wing, 4);
}
