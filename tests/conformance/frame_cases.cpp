// The buffer a frame is drawn into holds the frame its age names, the parts
// handed to the picture are what the display then shows, and a target takes
// parts reaching past the picture without harm.
#include <cstdio>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image.h"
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
    if (age < 0 || age > n)
        return "its buffer's age is " + std::to_string(age) + ", but only " + std::to_string(n - 1) +
               " frames were shown since the picture was made";
    // Unknown, or the picture as it was made (frame 0): drawn whole.
    if (age == 0 || age == n) {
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
    int known = 0;
    for (int age : ages) known += age > 0;
    if (known < kFrames / 2)
        return Fail("only " + std::to_string(known) + " of " + std::to_string(kFrames) + " buffers had a known age");
    return Pass();
}

Outcome PartsShown(Probe& probe) {
    Stage stage;
    if (!probe.Shown(stage.Picture(), {})) return Skip("the display cannot be read back");
    platform::TileDamage damage;
    std::vector<int> ages;
    return RunFrames(probe, kFrames, [&](int n) -> std::string {
        std::string error = DrawFrame(stage, damage, n, ages);
        if (!error.empty()) return error;
        std::vector<TPoint> points{Centre(SquareAt(n))};
        if (n > 1) points.push_back(Centre(SquareAt(n - 1)));
        const auto shown = probe.Shown(stage.Picture(), points);
        if (!shown) return "the display could not be read back";
        error = Expect("the display at the new square", (*shown)[0], SquareColour(n));
        if (error.empty() && n > 1) error = Expect("the display at the last square", (*shown)[1], kBackground);
        return error;
    });
}

Outcome PartsWithinBounds(Probe& probe) {
    Stage stage;
    platform::PresentTarget* target = stage.Picture().Target();
    if (!target) return Fail("the screen's picture got no present target");
    const std::uint32_t colour = 0x11aa55;
    return RunFrames(probe, 2, [&](int n) -> std::string {
        TBitmap& bitmap = stage.Bitmap();
        bitmap.BeginFrame();
        const int w = bitmap.Width, h = bitmap.Height;
        if (n == 2) {  // the loop and the target still work after the first
            Fill(bitmap, Rect(0, 0, w, h), kBackground);
            platform::TileDamage all;
            all.Resize(w, h);
            all.MarkAll();
            stage.Picture().PartsChanged(all);
            return "";
        }
        Fill(bitmap, Rect(0, 0, w, h), colour);
        platform::TileDamage damage;
        damage.Resize(w, h);
        damage.Clear();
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
        const auto shown = probe.Shown(stage.Picture(), {TPoint{0, 0}, TPoint{w - 1, h - 1}});
        if (!shown) return "";
        std::string error = Expect("the display's first pixel", (*shown)[0], colour);
        return error.empty() ? Expect("the display's last pixel", (*shown)[1], colour) : error;
    });
}

}  // namespace lumaris::conformance
