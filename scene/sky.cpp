// The 30 sky bands and, at night, the stars.
#include <algorithm>

#include "scene/lumaris_scene.h"
#include "scene/colour_steps.h"
#include "scene/random_sources.h"
#include "scene/scene_rows.h"

using lumaris::scene::RandomInt;
using lumaris::scene::RunningColour;

void TLumarisScene::DrawSky(const lumaris::scene::StagePass& pass) {
    const std::int32_t W = Image2->Width(), H = Image2->Height();
    SetTimeColor(true);
    TCanvas& canvas = pass.StageCanvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);
    canvas.Pen.Width = 1;

    const auto rows = lumaris::scene::SceneRowsOf(H);
    const std::int32_t h = rows.skyBand;
    const bool night = lumaris::scene::IsNightHour(SceneClock.ClockHour);
    const bool renew = !(StarsStill && PlaneOff);
    for (std::int32_t i = 0; i < 30; ++i) {
        const std::int32_t bandEnd = i == 29 ? rows.skyEnd : (i + 1) * h;
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, i * h, W, bandEnd));
        lumaris::scene::Brighten(ColorR, ColorG, ColorB, 30);
        canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);
        if (!night || !pass.DrawsMoving()) continue;
        // A star lies in its band, unless kept from a picture of another size.
        pass.MovingRowsEndAt(std::min(bandEnd, rows.seaTop));
        TStar* group = Stars + 10 * i;
        if (renew) {
            const std::int32_t n = RandomInt(10);
            for (std::int32_t k = 0; k < n; ++k) {
                group[k].x = RandomInt(W) + 1;
                group[k].y = i * h + RandomInt(h);
            }
        }
        TCanvas& stars = pass.Moving();
        for (std::int32_t k = 0; k < 10 && group[k].x > 0; ++k) {
            stars.MoveTo(group[k].x, group[k].y);
            const std::int32_t red = 150 + RandomInt(105);
            const std::int32_t green = 150 + RandomInt(105);
            const std::int32_t blue = 150 + RandomInt(105);
            stars.Pen.Color = RGBColor(red, green, blue);
            stars.LineTo(stars.PenPos.x + 1, stars.PenPos.y);
        }
    }
}
