// The 15 sea bands and the wave glints under the sun or moon.
#include "scene/lumaris_scene.h"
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

// One slot: shorten it or spawn it anew, then draw it.
void GlintStep(TGlint& g, const GlintClass& c, const GlintBand& band, TCanvas& canvas) {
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
    canvas.Pen.Color = RandomInt(2) == 0 ? c.first : c.second;
    canvas.MoveTo(g.x, g.y);
    canvas.LineTo(g.x + g.dir * g.life, g.y);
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
    for (std::int32_t j = 0; j < 15; ++j) {
        const GlintBand band{j, rows.seaTop + j * h, h, (W / 11) / 2 + BodyX, (W / 11) / 5, SceneClock.ClockHour};
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, band.top, W, band.top + h));
        DarkenBandChannel(ColorR);
        DarkenBandChannel(ColorG);
        DarkenBandChannel(ColorB);
        canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);
        canvas.Pen.Width = 1;
        const std::int64_t n = std::int64_t(W / 200) * (12 - j) * WaveDensity;
        if (night) canvas.Pen.Style = psInsideFrame;
        if (!pass.DrawsMoving()) continue;
        // A glint lies in its band, unless kept from an hour of another density.
        pass.MovingRowsEndAt(band.top + h);
        TCanvas& waves = pass.Moving();
        for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot) GlintStep(Glints[slot], glints, band, waves);
    }
}
