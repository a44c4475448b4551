// The window resized from outside ends the loop by itself for a new size, and
// the scene starts again at that size; the window closed ends it for good.
#include "platform/raster/bitmap.h"
#include "platform/model/image.h"
#include "platform/model/screen.h"
#include "tests/conformance/frames.h"

namespace lumaris::conformance {
namespace {

constexpr std::uint64_t kWait = 10000;

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

Outcome ResizeEndsLoop(Probe& probe) {
    const int w = Screen.Width(), h = Screen.Height();
    {
        Stage stage;
        std::string why;
        if (!probe.Ask(Outside::Resize, why)) return Skip(why);
        if (!probe.RunFor(kWait)) return Fail("the loop went on for 10 s after the window was resized");
        if (probe.Finished()) return Fail("the loop ended for good, not for a new size");
        if (!probe.Resized()) return Fail("the loop ended, but not for a new size");
    }
    if (Screen.Width() == w && Screen.Height() == h) return Fail("the screen is still " + Size(w, h));
    // The scene starts again at the new size.
    Stage stage;
    TBitmap& bitmap = stage.Bitmap();
    if (bitmap.Width != Screen.Width() || bitmap.Height != Screen.Height())
        return Fail("the new picture is " + Size(bitmap.Width, bitmap.Height) + " on a " +
                    Size(Screen.Width(), Screen.Height()) + " screen");
    if (!stage.Picture().Target()) return Fail("the new picture got no present target");
    return RunFrames(probe, 3, [&](int) -> std::string {
        bitmap.BeginFrame();
        Fill(bitmap, Rect(0, 0, bitmap.Width, bitmap.Height), kBackground);
        platform::TileDamage all;
        all.Resize(bitmap.Width, bitmap.Height);
        all.MarkAll();
        stage.Picture().PartsChanged(all);
        return "";
    });
}

Outcome CloseEndsLoop(Probe& probe) {
    Stage stage;
    std::string why;
    if (!probe.Ask(Outside::Close, why)) return Skip(why);
    if (!probe.RunFor(kWait)) return Fail("the loop went on for 10 s after the window was closed");
    if (!probe.Finished()) return Fail("the loop ended, but not for good");
    return Pass();
}

}  // namespace lumaris::conformance
