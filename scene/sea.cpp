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

// The columns [x0, x1) of a glint's line, as the canvas draws it, cut to a
// row of `width` pixels; empty when x0 >= x1.
struct GlintColumns {
    std::int32_t x0, x1;
};
GlintColumns ColumnsOf(const TGlint& g, std::int32_t width) {
    const std::int32_t end = g.x + g.dir * g.life;
    std::int32_t a = end >= g.x ? g.x : end + 1, b = end >= g.x ? end : g.x + 1;
    if (a < 0) a = 0;
    if (b > width) b = width;
    return {a, b};
}

// The glints drawn straight over the kept picture in the shown one.
class GlintsOverPicture {
public:
    GlintsOverPicture(const GlintsOverKept& over, TBitmap& shown, std::int32_t seaTop)
        : over_(over), shown_(shown), seaTop_(seaTop) {}

    // Before any glint of this frame is drawn: puts the kept sea rows back
    // under the spans of the `count` slots the memory holds, marks what the
    // picture on show has there, and keeps the slots as they are now.
    void PutBack(const TGlint* slots, std::int32_t count) const {
        TGlint* older = over_.older;
        if (over_.bufferAge == 1) {
            for (std::int32_t i = 0; i < count; ++i) Restore(slots[i]);
        } else if (over_.bufferAge == 2) {
            for (std::int32_t i = 0; i < count; ++i) {
                Restore(older[i]);
                MarkSpan(slots[i]);
            }
        }
        std::copy(slots, slots + count, older);
    }
    // Glints are at most 10 pixels long (their life).
    static_assert(10 <= lumaris::platform::TileDamage::kTile);
    // A glint on a sea row, within the rows above `rowsEnd`: one run, its tiles marked.
    // False for one above the sea, which the caller draws with the canvas.
    [[gnu::always_inline]] bool Draw(const TGlint& g, std::uint32_t pixel, std::int32_t rowsEnd) const {
        if (g.y < seaTop_) return false;
        if (g.y >= rowsEnd || g.y >= shown_.Height) return true;
        const GlintColumns c = ColumnsOf(g, shown_.Width);
        if (c.x0 >= c.x1) return true;
        FillRun(shown_.Row(g.y), c.x0, c.x1, pixel);
        over_.damage->MarkShort(g.y, c.x0, c.x1);
        return true;
    }

private:
    // Glints above the sea are in the canvas's log and put back with it.
    bool OnSeaRow(const TGlint& g) const { return g.y >= seaTop_ && g.y < shown_.Height; }
    void Restore(const TGlint& g) const {
        if (!OnSeaRow(g)) return;
        const GlintColumns c = ColumnsOf(g, shown_.Width);
        if (c.x0 >= c.x1) return;
        FillRun(shown_.Row(g.y), c.x0, c.x1, over_.kept->Row(g.y)[0]);
        over_.damage->MarkShort(g.y, c.x0, c.x1);
    }
    void MarkSpan(const TGlint& g) const {
        if (!OnSeaRow(g)) return;
        const GlintColumns c = ColumnsOf(g, shown_.Width);
        if (c.x0 < c.x1) over_.damage->MarkShort(g.y, c.x0, c.x1);
    }
    const GlintsOverKept& over_;
    TBitmap& shown_;
    std::int32_t seaTop_;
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
        over->PutBack(Glints, std::int32_t(std::min<std::int64_t>(count, kGlintSlots)));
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
        for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot) {
            TGlint& g = Glints[slot];
            const TColor colour = GlintDraws(g, glints, band);
            if (over->Draw(g, colour == glints.first ? firstPixel : secondPixel, band.top + h)) continue;
            waves.Pen.Color = colour;
            waves.MoveTo(g.x, g.y);
            waves.LineTo(g.x + g.dir * g.life, g.y);
        }
    }
}
