#include "tests/conformance/frames.h"

#include "platform/model/application.h"
#include "platform/raster/bitmap.h"
#include "platform/model/timer.h"

namespace lumaris::conformance {

std::uint32_t SquareColour(int n) { return 0x400000u + std::uint32_t(n) * 0x010305u; }

TRect SquareAt(int n) {
    const int x = 20 + n * (kSquare + 8), y = 20 + (n % 4) * kSquare;
    return Rect(x, y, x + kSquare, y + kSquare);
}

TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

void Fill(TBitmap& bitmap, const TRect& r, std::uint32_t pixel) {
    for (int y = r.Top; y < r.Bottom; ++y) FillRun(bitmap.Row(y), r.Left, r.Right, pixel);
}

void MarkRect(platform::TileDamage& damage, const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y) damage.Mark(platform::PixelSpan{y, r.Left, r.Right});
}

Outcome RunFrames(Probe& probe, int frames, const std::function<std::string(int n)>& frame) {
    TTimer timer(nullptr);
    timer.SetEnabled(false);
    timer.SetInterval(20);
    int drawn = 0;
    std::string error;
    timer.OnTimer = [&](TObject*) {
        error = frame(drawn + 1);
        ++drawn;
        if (!error.empty() || drawn == frames) Application.Terminate();
    };
    timer.SetEnabled(true);
    probe.RunFor(10000);
    timer.SetEnabled(false);
    if (!error.empty()) return Fail("frame " + std::to_string(drawn) + ": " + error);
    if (drawn < frames) return Fail(std::to_string(drawn) + " of " + std::to_string(frames) + " frames drawn in 10 s");
    return Pass();
}

}  // namespace lumaris::conformance
