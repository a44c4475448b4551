// The suite on the headless backend: its virtual clock advanced a
// millisecond a step, input scripted as its events, and its display the
// parts it recorded, laid over what it showed before.
#include <functional>
#include <memory>

#include "platform/model/application.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/raster/bitmap.h"
#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/raster/picture_damage.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

class HeadlessProbe : public conformance::Probe {
public:
    bool Ask(conformance::Outside what, std::string& why) override {
        using conformance::Outside;
        if (what == Outside::Resize || what == Outside::Close) {
            why = "no window: the headless screen is the program's own";
            return false;
        }
        backend.Post([this, what] {
            if (backend.shownForms.empty()) return;
            TForm& form = *backend.shownForms.back();
            if (what == Outside::Key) form.DeliverKeyDown('A', 0);
            if (what == Outside::Click) form.DeliverMouseDown(mbLeft, 0, 10, 20);
            if (what == Outside::Move) form.DeliverMouseMove(0, 30, 40);
        });
        return true;
    }
    bool RunFor(std::uint64_t ms) override {
        Application.Initialize();
        left_ = ms;
        ++run_;
        Step(run_);
        backend.RunMessageLoop();
        return Application.Terminated() || left_ > 0;
    }
    bool Resized() const override { return false; }
    bool Finished() const override { return false; }
    bool ExactClock() const override { return true; }
    // The recorded parts of the picture copied onto the screen kept here.
    std::optional<std::vector<std::uint32_t>> Shown(TImage& picture, const std::vector<TPoint>& points) override {
        const TBitmap& shown = *picture.Picture();
        if (!screen_ || screen_->Width != shown.Width || screen_->Height != shown.Height)
            screen_ = std::make_unique<TBitmap>(shown.Width, shown.Height);
        // Clipped to the picture, as a display clips what it is sent.
        platform::ForEachPart(shown.Width, shown.Height, &backend.shownParts, [&](const TRect& r, bool) {
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) screen_->Row(y)[x] = shown.At(x, y);
        });
        backend.shownParts.clear();
        std::vector<std::uint32_t> pixels;
        for (const TPoint& p : points) pixels.push_back(screen_->At(p.x, p.y));
        return pixels;
    }

    platform::headless::HeadlessBackend backend;

private:
    // A millisecond of this run; one left over from a run that ended early
    // does nothing.
    void Step(unsigned run) {
        backend.Post([this, run] {
            if (run != run_) return;
            backend.Advance(1);
            if (--left_ > 0 && !Application.Terminated()) Step(run);
        });
    }
    std::uint64_t left_ = 0;
    unsigned run_ = 0;
    std::unique_ptr<TBitmap> screen_;
};

}  // namespace

int main(int argc, char** argv) {
    if (conformance::ListOnly(argc, argv)) return 0;
    HeadlessProbe probe;
    probe.backend.screenWidth = 640;
    probe.backend.screenHeight = 480;
    const platform::TargetScope installed(probe.backend.AsTarget());
    return conformance::RunSuite(probe);
}
