// The buffer a frame is drawn into holds the frame its age names, the parts
// handed to the picture are what the display then shows, and a target takes
// parts reaching past the picture without harm.
#include <cstdio>
#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/model/image.h"
#include "tests/conformance/frames.h"

namespace lumaris::conformance {
namespace {

std::string Hex(std::uint32_t pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", unsigned(pixel & 0xFFFFFF));
    return text;
}

std::string Expect(const std::string& what, std::uint32_t seen, std::uint32_t expected) {
    if ((seen & 0xFFFFFF) == (expected & 0xFFFFFF)) return "";
    return what + " holds " + Hex(seen) + ", not " + Hex(expected);
}

std::uint32_t AtCentreOf(const TBitmap& bitmap, const TRect& r) {
    const TPoint c = Centre(r);
    return bitmap.At(c.x, c.y);
}

// Frame n drawn into the stage's buffer as the saver would: what the buffer
// holds is checked against its age, made frame n, and its changes since the
// frame shown last handed to the picture. `ages` collects the ages told.
std::string DrawFrame(Stage& stage, platform::TileDamage& damage, int n, std::vector<int>& ages) {
    TBitmap& bitmap = stage.Bitmap();
    const int age = bitmap.BeginFrame();
    ages.push_back(age);
    damage.Resize(bitmap.Width, bitmap.Height);
    damage.Clear();
    if (age < 0) return "its buffer's age is " + std::to_string(age);
    // Unknown, or older than this picture's frames (memory a picture before
    // it drew into): drawn whole.
    if (age == 0 || age >= n) {
        Fill(bitmap, Rect(0, 0, bitmap.Width, bitmap.Height), kBackground);
        damage.MarkAll();
    } else {
        // It holds frame n - age: that frame's square, none of the later ones.
        const int held = n - age;
        const std::string told = "age " + std::to_string(age) + ": frame ";
        std::string error =
            Expect(told + std::to_string(held) + "'s square", AtCentreOf(bitmap, SquareAt(held)), SquareColour(held));
        for (int m = held + 1; m < n && error.empty(); ++m)
            error = Expect(told + std::to_string(m) + "'s place", AtCentreOf(bitmap, SquareAt(m)), kBackground);
        if (!error.empty()) return error;
        Fill(bitmap, SquareAt(held), kBackground);
        MarkRect(damage, SquareAt(n - 1));
    }
    Fill(bitmap, SquareAt(n), SquareColour(n));
    MarkRect(damage, SquareAt(n));
    stage.Picture().PartsChanged(damage);
    return "";
}

constexpr int kFrames = 12;

}  // namespace

Outcome BufferAge(Probe& probe) {
    Stage stage;
    platform::TileDamage damage;
    std::vector<int> ages;
    Outcome outcome = RunFrames(probe, kFrames, [&](int n) { return DrawFrame(stage, damage, n, ages); });
    if (outcome.verdict != Verdict::Pass) return outcome;
    // Ages that name a frame of this picture, each checked above.
    int known = 0;
    for (std::size_t i = 0; i < ages.size(); ++i) known += ages[i] > 0 && std::size_t(ages[i]) <= i;
    if (known < kFrames / 2)
        return Fail("only " + std::to_string(known) + " of " + std::to_string(kFrames) +
                    " buffers held a frame of the picture by their age");
    return Pass();
}

// Each frame's screen is read at the next tick, once the loop has sent it
// and the display has taken it (a compositor's frame callback came).
Outcome PartsShown(Probe& probe) {
    Stage stage;
    if (!probe.Shown(stage.Picture(), {})) return Skip("the display cannot be read back");
    platform::TileDamage damage;
    std::vector<int> ages;
    return RunFrames(probe, kFrames + 1, [&](int n) -> std::string {
        if (n > 1) {
            const int last = n - 1;
            std::vector<TPoint> points{Centre(SquareAt(last))};
            if (last > 1) points.push_back(Centre(SquareAt(last - 1)));
            const auto shown = probe.Shown(stage.Picture(), points);
            if (!shown) return "the display could not be read back";
            std::string error = Expect("the display at the square of the frame shown", (*shown)[0], SquareColour(last));
            if (error.empty() && last > 1)
                error = Expect("the display at the square of the frame before", (*shown)[1], kBackground);
            if (!error.empty() || n > kFrames) return error;
        }
        return DrawFrame(stage, damage, n, ages);
    });
}

// Parts that reach past the picture shown in one frame, its corners read
// back at the next tick; then a whole frame, to see the target still shows.
Outcome PartsWithinBounds(Probe& probe) {
    Stage stage;
    platform::PresentTarget* target = stage.Picture().Target();
    if (!target) return Fail("the screen's picture got no present target");
    const std::uint32_t colour = 0x11aa55;
    TBitmap& bitmap = stage.Bitmap();
    const int w = bitmap.Width, h = bitmap.Height;
    return RunFrames(probe, 3, [&](int n) -> std::string {
        std::string error;
        if (n == 2) {
            if (const auto shown = probe.Shown(stage.Picture(), {TPoint{0, 0}, TPoint{w - 1, h - 1}})) {
                error = Expect("the display's first pixel", (*shown)[0], colour);
                if (error.empty()) error = Expect("the display's last pixel", (*shown)[1], colour);
            }
        } else if (n == 3) {
            if (const auto shown = probe.Shown(stage.Picture(), {TPoint{w / 2, h / 2}}))
                error = Expect("the display after a whole frame", (*shown)[0], kBackground);
            return error;
        }
        if (!error.empty()) return error;
        bitmap.BeginFrame();
        platform::TileDamage damage;
        damage.Resize(w, h);
        damage.Clear();
        if (n == 2) {
            Fill(bitmap, Rect(0, 0, w, h), kBackground);
            damage.MarkAll();
            stage.Picture().PartsChanged(damage);
            return "";
        }
        Fill(bitmap, Rect(0, 0, w, h), colour);
        damage.Mark(platform::PixelSpan{0, 0, 1});
        damage.Mark(platform::PixelSpan{h - 1, w - 1, w});
        std::vector<TRect> parts = damage.Rectangles(target->ShapeOfParts());
        bool first = false, last = false;
        for (const TRect& r : parts) {
            if (r.Left < 0 || r.Top < 0 || r.Right > w || r.Bottom > h || r.Left >= r.Right || r.Top >= r.Bottom)
                return "a part (" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
                       std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ") lies outside the " +
                       std::to_string(w) + "x" + std::to_string(h) + " picture or is empty";
            first = first || (r.Left == 0 && r.Top == 0);
            last = last || (r.Right == w && r.Bottom == h);
        }
        if (!first || !last) return "the parts leave out a corner marked changed";
        // Parts reaching past every edge, wholly outside, inverted and empty.
        parts.insert(parts.end(), {Rect(-50, -50, 10, 10), Rect(w - 10, h - 10, w + 100, h + 100),
                                   Rect(w + 5, 0, w + 20, 10), Rect(30, 30, 20, 20), Rect(5, 5, 5, 9)});
        target->Present(&parts);
        return "";
    });
}

}  // namespace lumaris::conformance
