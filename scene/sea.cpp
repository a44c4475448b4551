// The 15 sea bands and the wave glints under the sun or moon.
#include "scene/lumaris_scene.h"

#include <algorithm>
#include <optional>

#include "scene/colour_steps.h"
#include "scene/random_sources.h"
#include "scene/scene_rows.h"

using namespace lumaris::scene;

namespace {

struct GlintClass {
    std::int32_t spread;
    bool slant;
    TColor first, second;
};

GlintClass ClassOf(std::uint8_t hour) {
    if (hour >= 7 && hour <= 16) return {250, true, 16768240, 14145480};
    if (hour == 6 || hour == 18) return {250, true, 16768240, 13162455};
    return {140, false, 13172735, 13161170};
}

void DarkenBandChannel(std::int32_t& c) {
    const std::int32_t next = c - c / 20;
    if (next >= 0) c = next;
}

// What every glint step of one band shares, worked out once per band.
struct GlintBand {
    std::int32_t index, top, height;
    std::int32_t mean;        // centre column of fresh glints
    std::int32_t slantRange;  // bound of the slant's random draw
    std::uint8_t hour;
};

// One slot's random draws: shorten it or spawn it anew, then its colour.
[[gnu::always_inline]] inline TColor GlintDraws(TGlint& g, const GlintClass& c, const GlintBand& band) {
    if (RandomInt(3) < g.life) {
        --g.life;
    } else {
        // Coordinates wrap to 16 bits, as the table stores them.
        g.x = std::int16_t(TruncatedGauss(band.mean, c.spread));
        if (c.slant && band.hour != 12) {
            const std::int32_t shift = RandomInt(band.slantRange) * band.index;
            g.x = std::int16_t(band.hour < 12 ? g.x + shift : g.x - shift);
        }
        g.y = std::int16_t(band.top + RandomInt(band.height));
        g.dir = RandomInt(2) == 0 ? -1 : 1;
        g.life = std::uint8_t(5 + RandomInt(6));
    }
    return RandomInt(2) == 0 ? c.first : c.second;
}

// One slot: its draws, then its line from (x, y), end point excluded.
void GlintStep(TGlint& g, const GlintClass& c, const GlintBand& band, TCanvas& canvas) {
    canvas.Pen.Color = GlintDraws(g, c, band);
    canvas.MoveTo(g.x, g.y);
    canvas.LineTo(g.x + g.dir * g.life, g.y);
}

// The glints drawn straight over the kept picture in the shown one.
class GlintsOverPicture {
public:
    GlintsOverPicture(const GlintsOverKept& over, TBitmap& shown, std::int32_t seaTop)
        : over_(over), tiles_(*over.tiles), pixels_(shown.Pixels()), rowColours_(over.rowColours),
          width_(shown.Width), height_(shown.Height), seaTop_(seaTop) {}

    // Before any glint of this frame is drawn: the kept sea rows back under
    // the `count` glints the memory holds (their tiles are the keeper's).
    // Apart from the frame's big loop, which leaves it no registers to spare.
    [[gnu::noinline]] void PutBack(std::int32_t count) const {
        if (const GlintSpan* spans = over_.putBack)
            for (std::int32_t i = 0; i < count; ++i) FillRun(pixels_ + spans[i].offset, 0, spans[i].length, spans[i].keptColour);
    }
    // Glints are at most 10 pixels long (their life): one tile or two.
    static_assert(10 <= lumaris::platform::TileDamage::kTile);
    // Slot `slot`'s glint from (x, y), end point excluded, on a sea row above
    // `rowsEnd` (at most the picture's height): one run, its tiles marked, its
    // record kept. False for one above the sea, which the caller draws with
    // the canvas.
    [[gnu::always_inline]] bool Draw(std::int32_t slot, const TGlint& g, std::uint32_t pixel, std::int32_t rowsEnd) const {
        GlintSpan& record = over_.drawn[slot];
        record.offset = 0;
        record.length = 0;
        const std::int32_t y = g.y;
        if (y < seaTop_) return false;
        const std::int32_t end = g.x + g.dir * g.life;
        std::int32_t a = end >= g.x ? g.x : end + 1, b = end >= g.x ? end : g.x + 1;
        if (a < 0) a = 0;
        if (b > width_) b = width_;
        if (y >= rowsEnd || a >= b) return true;
        const std::uint32_t rowStart = std::uint32_t(y) * std::uint32_t(width_);
        FillRun(pixels_ + rowStart, a, b, pixel);
        record.offset = rowStart + std::uint32_t(a);
        record.keptColour = rowColours_[std::uint32_t(y)];  // a sea row is one colour
        record.length = std::uint8_t(b - a);
        tiles_.MarkShort(y, a, b);
        return true;
    }
    std::int32_t Height() const { return height_; }

private:
    const GlintsOverKept& over_;
    lumaris::platform::TileDamage& tiles_;
    std::uint32_t* pixels_;
    const std::uint32_t* rowColours_;
    std::int32_t width_, height_, seaTop_;
};

// The glints of band j at picture width W.
std::int64_t GlintsInBand(std::int32_t j, std::int32_t W, std::int32_t density) {
    return std::int64_t(W / 200) * (12 - j) * density;
}

}  // namespace

void TLumarisScene::DrawSea(const StagePass& pass) {
    const std::int32_t W = Image2->Width(), H = Image2->Height();
    const auto rows = SceneRowsOf(H);
    const std::int32_t h = rows.seaBand;
    ColorR = ColorR - 2 * (ColorR / 10);
    ColorG = ColorG - 2 * (ColorG / 10);
    ColorB = ColorB - ColorB / 30;
    TCanvas& canvas = pass.StageCanvas();
    canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);

    const GlintClass glints = ClassOf(SceneClock.ClockHour);
    const bool night = !glints.slant;
    // Pictures of 4800 pixels and more would need more slots than the table
    // has; the glints beyond its end are left out.
    std::int32_t slot = 0;
    // Over the kept picture, the glints of the memory's frame go first.
    std::optional<GlintsOverPicture> over;
    if (pass.DrawsMoving() && !pass.DrawsKept() && pass.Glints()) {
        over.emplace(*pass.Glints(), *pass.Moving().Bitmap(), rows.seaTop);
        std::int64_t count = 0;
        for (std::int32_t j = 0; j < 15; ++j) count += std::max<std::int64_t>(GlintsInBand(j, W, WaveDensity), 0);
        over->PutBack(std::int32_t(std::min<std::int64_t>(count, kGlintSlots)));
    }
    for (std::int32_t j = 0; j < 15; ++j) {
        const GlintBand band{j, rows.seaTop + j * h, h, (W / 11) / 2 + BodyX, (W / 11) / 5, SceneClock.ClockHour};
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, band.top, W, band.top + h));
        DarkenBandChannel(ColorR);
        DarkenBandChannel(ColorG);
        DarkenBandChannel(ColorB);
        canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);
        canvas.Pen.Width = 1;
        const std::int64_t n = GlintsInBand(j, W, WaveDensity);
        if (night) canvas.Pen.Style = psInsideFrame;
        if (!pass.DrawsMoving()) continue;
        // A glint lies in its band, unless kept from an hour of another density.
        pass.MovingRowsEndAt(band.top + h);
        TCanvas& waves = pass.Moving();
        if (!over) {
            for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot) GlintStep(Glints[slot], glints, band, waves);
            continue;
        }
        const std::uint32_t firstPixel = ToPixel(glints.first), secondPixel = ToPixel(glints.second);
        const std::int32_t rowsEnd = std::min(band.top + h, over->Height());
        const std::int32_t bandEnd = std::int32_t(std::clamp<std::int64_t>(slot + n, slot, kGlintSlots));
        for (; slot < bandEnd; ++slot) {
            TGlint& g = Glints[slot];
            const TColor colour = GlintDraws(g, glints, band);
            if (over->Draw(slot, g, colour == glints.first ? firstPixel : secondPixel, rowsEnd)) continue;
            waves.Pen.Color = colour;
            waves.MoveTo(g.x, g.y);
            waves.LineTo(g.x + g.dir * g.life, g.y);
        }
    }
}
