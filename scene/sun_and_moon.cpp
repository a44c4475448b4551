// The sun's discs by day, the moon's glow and phase by night; the airplane
// step runs inside; the sea's starting colour is handed on.
#include "scene/sun_and_moon.h"

#include <cmath>

#include "platform/model/sysutils.h"
#include "platform/base/winapi.h"
#include "scene/lumaris_scene.h"
#include "scene/colour_steps.h"
#include "scene/random_sources.h"

using lumaris::scene::RunningColour;

// Where long double is no wider than double, the shadow's bottom edge can move by a row. For D =
// 50 the double 1.2 lies just below 1.2, so the extended product is just under 60 and truncates to
// 59, while a double product rounds to 60.
static_assert(sizeof(long double) > sizeof(double), "the scene needs extended precision");

namespace lumaris::scene {

// The shadow moves D / 25 pixels a day through a 56-day cycle. With D = 50, remainder 0 gives p =
// -28 and o = -56, a box from -56 to -6 that misses the moon; remainder 28 gives o = 0, centred on
// it.
ShadowBox MoonShadowBox(std::int32_t D, std::int64_t d) {
    const std::int32_t p = std::int32_t(d % 56) - 28;
    const std::int32_t o = p * (D / 25);
    const long double lowFactor = -0.2, highFactor = 1.2;  // the double constants, widened
    return ShadowBox{o, TruncToInt(lowFactor * D), D + o, TruncToInt(highFactor * D)};
}

}  // namespace lumaris::scene

void TLumarisScene::DrawSunAndMoon(const lumaris::scene::StagePass& pass) {
    // Saved because the discs below brighten the running colour as they go, and the sea must not
    // start from that.
    const std::int32_t sR = ColorR, sG = ColorG, sB = ColorB;
    Image2->SetWidth(ClientWidth() + 1);
    Image2->SetHeight(ClientHeight() + 1);
    Image2->SetTop(0);
    Image2->SetLeft(0);
    SetTimeColor(false);

    // Read only after the resize, so that the body's geometry fits this frame's picture.
    const std::int32_t W = Image2->Width();
    const std::int32_t r = W / 25, m = W / 20;
    const std::uint8_t hour = SceneClock.ClockHour;
    // Only the hour counts, so day lasts from 6:00 to 18:59.
    const bool sun = hour >= 6 && hour <= 18;
    const TRect body = lumaris::scene::BodySquare(W, BodyX, BodyY);
    if (!pass.DrawsKept()) {
        // Must come before the airplane, whose spans would otherwise be in the log too and get the
        // glow.
        if (!sun) ShineGlowThroughStars(pass.Moving(), body);
    } else if (sun) {
        TCanvas& canvas = pass.Kept();
        const std::int32_t cx = BodyX + m, cy = BodyY + m;
        // The radius falls while j rises until they meet: r = 24 draws radii 24 to 13.
        for (std::int32_t j = 0, rho = r; j < rho; ++j, --rho) {
            canvas.Pen.Color = RunningColour(ColorR, ColorG, ColorB);
            canvas.Brush.Color = canvas.Pen.Color;
            // Each disc is drawn over by the next, smaller one: only its ring shows.
            if (j + 1 < rho - 1)
                canvas.EllipseRing(Rect(cx - rho, cy - rho, cx + rho, cy + rho),
                                   Rect(cx - rho + 1, cy - rho + 1, cx + rho - 1, cy + rho - 1));
            else
                canvas.Ellipse(cx - rho, cy - rho, cx + rho, cy + rho);
            lumaris::scene::Brighten(ColorR, ColorG, ColorB, 20);
        }
    } else {
        DrawMoon(pass.Kept(), r, body);
    }
    // Comes after the sun or moon, so the airplane passes in front of it.
    if (pass.DrawsMoving()) DrawAirplane(pass);
    // Set on every path, even when nothing kept was drawn, so the sea starts from the same colour
    // in each kind of pass.
    ColorR = sR - 10;
    ColorG = sG - 10;
    ColorB = sB - 10;
}

void TLumarisScene::DrawMoon(TCanvas& target, std::int32_t r, const TRect& body) {
    const std::int32_t D = 2 * r;
    const TRect whole = Rect(0, 0, D, D);
    // Made once per size; each night frame starts them from a fresh canvas state.
    for (TImage** picture : {&MoonSky, &MoonGlow}) {
        if (*picture && (*picture)->Picture() && (*picture)->Picture()->Width == D) continue;
        if (*picture) FreeComponent(*picture);
        *picture = new TImage(this);
        (*picture)->SetVisible(false);
        (*picture)->SetWidth(D);
        (*picture)->SetHeight(D);
    }
    TCanvas& sky = *MoonSky->Canvas();
    TCanvas& glow = *MoonGlow->Canvas();
    if (target.Measuring()) {
        // Only what the copies read and write counts: the glow waits for the drawing pass.
        sky.CopyRect(whole, &target, body);
        target.CopyRect(body, &sky, whole);
        return;
    }
    for (TCanvas* canvas : {&sky, &glow}) {
        canvas->ResetState();
        canvas->Brush.Color = 0;
        canvas->Pen.Color = 0;
        canvas->Rectangle(0, 0, D, D);
    }
    const std::int32_t n = (r + 1) / 2;
    for (std::int32_t j = 0; j < n; ++j) {
        glow.Pen.Color = RunningColour(ColorR, ColorG, ColorB);
        glow.Brush.Color = glow.Pen.Color;
        if (j + 1 < n)
            glow.EllipseRing(Rect(j, j, D - j, D - j), Rect(j + 1, j + 1, D - j - 1, D - j - 1));
        else
            glow.Ellipse(j, j, D - j, D - j);
        lumaris::scene::Brighten(ColorR, ColorG, ColorB, 10);
    }
    sky.CopyMode = SRCCOPY;
    sky.CopyRect(whole, &target, body);
    if (MoonPhaseOn) {
        const auto box = lumaris::scene::MoonShadowBox(D, std::int64_t(std::floor(Date())));
        glow.Pen.Color = 0;
        glow.Brush.Color = 0;
        glow.Ellipse(box.left, box.top, box.right, box.bottom);
    }
    sky.CopyMode = SRCPAINT;
    sky.CopyRect(whole, &glow, whole);
    target.CopyMode = SRCCOPY;
    target.CopyRect(body, &sky, whole);
}

// The stars drawn alone over the kept moon: inside its box the whole frame
// ORs the glow into whatever lies there, stars included.
void TLumarisScene::ShineGlowThroughStars(TCanvas& moving, const TRect& body) {
    const TBitmap* glow = MoonGlow ? MoonGlow->Picture() : nullptr;  // as the last kept moon drew it
    lumaris::platform::SpanLog* stars = moving.SpanLog();
    if (!glow || !stars) return;
    TBitmap& picture = *moving.Bitmap();
    const std::int64_t left = body.Left, top = body.Top;
    // Only logged pixels need the glow again, as the kept picture already has it elsewhere. A
    // pixel in two spans is no problem, since a second OR changes nothing.
    for (const auto& span : stars->Spans()) {
        const std::int64_t gy = span.y - top;
        if (gy < 0 || gy >= glow->Height) continue;
        for (std::int64_t x = span.x0; x < span.x1; ++x) {
            const std::int64_t gx = x - left;
            if (gx >= 0 && gx < glow->Width) picture.Row(span.y)[x] |= glow->Row(int(gy))[gx];
        }
    }
}
