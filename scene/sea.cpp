// The 15 sea bands and the wave glints under the sun or moon.
#include "scene/lumaris_scene.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "scene/colour_steps.h"
#include "scene/glints/glint_draws.h"
#include "scene/glints/glints_over_kept.h"
#include "scene/random_sources.h"
#include "scene/scene_rows.h"

using namespace lumaris::scene;

using lumaris::scene::glints::GlintBand;
using lumaris::scene::glints::GlintClass;
using lumaris::scene::glints::GlintsOverPicture;
using lumaris::scene::integer_source::Divisor;

namespace {

void DarkenBandChannel(std::int32_t& c) {
    const std::int32_t next = c - c / 20;
    if (next >= 0) c = next;
}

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

    const GlintClass glints = lumaris::scene::glints::ClassOf(SceneClock.ClockHour);
    const bool night = !glints.slant;
    // Pictures of 4800 pixels and more would need more slots than the table
    // has; the glints beyond its end are left out.
    std::int32_t slot = 0;
    std::optional<GlintsOverPicture> over;
    if (pass.DrawsMoving() && !pass.DrawsKept() && pass.OverKeptPicture()) {
        std::int64_t slots = 0;
        for (std::int32_t j = 0; j < 15; ++j) slots += std::max<std::int64_t>(GlintsInBand(j, W, WaveDensity), 0);
        over.emplace(*pass.OverKeptPicture(), *pass.Moving().Bitmap(), rows.seaTop,
                     std::int32_t(std::min<std::int64_t>(slots, kGlintSlots)), std::int64_t(W / 200) * WaveDensity);
    }
    const Divisor bandHeight(h), slantRange((W / 11) / 5);
    for (std::int32_t j = 0; j < 15; ++j) {
        const GlintBand band{j,          rows.seaTop + j * h, bandHeight, (W / 11) / 2 + BodyX,
                             slantRange, SceneClock.ClockHour};
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, band.top, W, j == 14 ? rows.seaEnd : band.top + h));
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
        if (!over || !over->OneColourRows(band.top, band.top + h)) {
            // Over kept parts other than the bands: drawn and logged as a whole frame draws them.
            const std::int32_t first = slot;
            for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot)
                lumaris::scene::glints::GlintStep(Glints[slot], glints, band, waves);
            if (over) over->LeaveEmpty(first, slot);
            continue;
        }
        const std::int32_t bandEnd = std::int32_t(std::clamp<std::int64_t>(slot + n, slot, kGlintSlots));
        over->DrawBand(Glints, slot, bandEnd, glints, band, band.top + h, waves);
        slot = bandEnd;
    }
}
