// Now and then by day an airplane with two contrails crosses the sky.
#include "scene/airplane.h"

#include <cmath>

#include "scene/lumaris_scene.h"
#include "scene/colour_steps.h"
#include "scene/random_sources.h"
#include "scene/scene_rows.h"

namespace lumaris::scene {

bool EntersFromLeft(long double g) { return std::int64_t(TruncToInt(g)) - 50 >= 1; }

TPoint ContrailEnd(std::int32_t x, std::int32_t y, double dx, double dy, std::int32_t frames) {
    return TPoint{TruncToInt((long double)x - (long double)dx * frames),
                  TruncToInt((long double)y - (long double)dy * frames)};
}

}  // namespace lumaris::scene

using namespace lumaris::scene;

namespace {
constexpr TColor kBodyColour = 12500670;
constexpr TColor kLongTrailColour = 13158600;
constexpr TColor kShortTrailColour = 15129820;
}  // namespace

void TLumarisScene::DrawAirplane(const StagePass& pass) {
    const std::int32_t W = Image2->Width(), H = Image2->Height();
    const std::int32_t c = RandTimer->Tag;
    if (PlaneRarity >= 1000 || IsNightHour(SceneClock.ClockHour)) {
        PlaneActive = false;
        PlaneOff = true;
        return;
    }
    PlaneOff = false;
    if (PlaneActive) {
        PlaneX = double((long double)PlaneX + PlaneDX);
        PlaneY = double((long double)PlaneY + PlaneDY);
    } else {
        // A hand-edited store can make the divisor 0: it then acts as 1, the
        // most frequent start, like its neighbours -1 and 1.
        const std::int64_t divisor = std::int64_t(PlaneRarity) + 2;
        if (c % (divisor == 0 ? 1 : divisor) == 0) {
            const long double g = GaussRandom(50, 50);
            if (EntersFromLeft(g)) {
                PlaneX = 0;
                PlaneDir = 1;
            } else {
                PlaneX = W;
                PlaneDir = -1;
            }
            // Pictures under 3 rows have no upper sky band: start at H / 7.
            const std::int32_t band = H / 3;
            PlaneY = (band == 0 ? 0 : c % band) + H / 7;
            PlaneDX = 2 * PlaneDir;
            const std::int32_t s = Random15();
            const std::int32_t sigma = s % 2 == 0 ? 1 : -1;
            PlaneDY = double(sigma * (c % 10 + 1)) / 10.0;
            PlaneActive = true;
        }
    }
    if (PlaneActive) {
        TCanvas& canvas = pass.Moving();
        pass.MovingRowsEndAt(SceneRowsOf(H).seaTop);  // the sea is painted after it
        const std::int32_t X = TruncToInt(PlaneX), Y = TruncToInt(PlaneY);
        canvas.Pen.Style = psInsideFrame;
        canvas.Pen.Width = 1;
        canvas.Pen.Color = kBodyColour;
        canvas.MoveTo(X, Y);
        canvas.LineTo(TruncToInt((long double)PlaneX + 2.0L * PlaneDX), Y);
        canvas.MoveTo(X, Y - 2);
        canvas.LineTo(X, Y + 2);
        canvas.Pen.Width = 2;
        canvas.Pen.Color = kLongTrailColour;
        canvas.MoveTo(X, Y);
        const TPoint longEnd = ContrailEnd(X, Y, PlaneDX, PlaneDY, W / 5);
        canvas.LineTo(longEnd.x, longEnd.y);
        canvas.Pen.Color = kShortTrailColour;
        canvas.MoveTo(X, Y);
        const TPoint shortEnd = ContrailEnd(X, Y, PlaneDX, PlaneDY, W / 6);
        canvas.LineTo(shortEnd.x, shortEnd.y);
    }
    // Sideways: gone with its whole long contrail. Up or down: likewise, with
    // the contrail's vertical extent and the body's marks as margin, so a
    // plane that climbed away does not hold off the next flight.
    const long double across = 2.0L * (W / 5);
    const long double vertical = std::fabs((long double)PlaneDY) * (W / 5) + 3;
    if (PlaneX < -across || PlaneX > W + across) PlaneActive = false;
    if (PlaneY < -vertical || PlaneY > H + vertical) PlaneActive = false;
}
