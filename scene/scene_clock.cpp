// The scene clock and the path of the sun's or moon's reference point.
#include "platform/base/winapi.h"
#include "scene/lumaris_scene.h"
#include "scene/colour_steps.h"

void TLumarisScene::UpdateSceneClock() {
    if (UseFixedTime) {
        SceneClock.ClockHour = std::uint8_t(FixedHour);
        SceneClock.ClockMinute = std::uint8_t(FixedMinute);
    } else {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        SceneClock.ClockMinute = std::uint8_t(now.wMinute);
        SceneClock.ClockHour = std::uint8_t(now.wHour);
        SceneClock.Hundredths = std::uint8_t(now.wMilliseconds / 10);
        SceneClock.Second = std::uint8_t(now.wSecond);
    }
    const std::int32_t W = Image1->Width(), H = Image1->Height();
    const std::int32_t hour = SceneClock.ClockHour;
    const std::int32_t q = SceneClock.ClockMinute / 5;
    std::int32_t step;
    if (lumaris::scene::IsNightHour(SceneClock.ClockHour)) {
        const std::int32_t N = W / 11;
        WaveDensity = (hour == 5 || hour == 19) ? 8 : 3;
        BodyY = H / 6;
        // Hours above 23 only come from a hand-edited store; the moon then
        // stands where it stands at midnight.
        if (hour <= 5)
            BodyX = (5 + hour) * N;
        else if (hour <= 23)
            BodyX = (hour - 19) * N;
        else
            BodyX = 5 * N;
        step = N;
    } else {
        const std::int32_t D = W / 13, B = (H / 10) * 6, c = B / 21;
        // Units of c climbed by the start of each hour from 6 to 11, and
        // the climb within that hour.
        static constexpr std::int32_t kClimbed[] = {0, 6, 11, 15, 18, 20};
        WaveDensity = (hour == 6 || hour == 18) ? 15 : 25;
        BodyX = (hour - 6) * D;
        if (hour < 12) {
            const std::int32_t k = 12 - hour;
            BodyY = B - kClimbed[hour - 6] * c - ((k * c) / 12) * q;
        } else if (hour == 12) {
            BodyY = 0;
        } else {
            const std::int32_t k = hour - 12;
            BodyY = B - kClimbed[18 - hour] * c + ((k * c) / 12) * q;
        }
        step = D;
    }
    BodyX = BodyX + (step / 12) * q - step / 2;
}
