// The sky top colour and the body colour of the hour and minute.
#include "scene/lumaris_scene.h"

// Leaves its result in ColorR, ColorG and ColorB, so a second call with the other ForSky value
// overwrites the first colour.
void TLumarisScene::SetTimeColor(bool ForSky) {
    const std::int32_t hour = SceneClock.ClockHour;
    // For minutes 0 to 59, a runs 0 to 11 and b 0 to 4; a finer dependence on the minute would
    // outdate SceneKeeper's kept picture between steps.
    const std::int32_t a = SceneClock.ClockMinute / 5;
    const std::int32_t b = SceneClock.ClockMinute / 12;
    auto set = [this](std::int32_t r, std::int32_t g, std::int32_t bl) {
        ColorR = r;
        ColorG = g;
        ColorB = bl;
    };
    if (hour >= 7 && hour <= 16) {
        if (hour == 7)
            ForSky ? set(150 - 21 * b, 100, 20 * a + 5) : set(255 - 14 * a, 170, 80 + 14 * a);
        else if (hour == 16)
            ForSky ? set(20 * a + 10, 100, 150 - 21 * b) : set(80 + 14 * a, 170, 255 - 14 * a);
        else
            ForSky ? set(10, 100, 255) : set(80, 170, 255);
    } else if (hour == 6 || hour == 17) {
        ForSky ? set(250, 100, 5) : set(255, 170, 80);
    } else if (hour == 5) {
        // At 5:59 the sky is (220, 88, 14), just short of hour 6's (250, 100, 5).
        ForSky ? set(20 * a, 8 * a, 50 - 9 * b) : set(100 + 12 * a, 80 + 7 * a, 70);
    } else if (hour == 18) {
        ForSky ? set(250 - 50 * b, 100 - 8 * a, 3 * a + 5) : set(255 - 12 * a, 170 - 7 * a, 80);
    } else {
        // Hours 19 to 4; equals hour 5 at a = b = 0, so dawn starts without a jump.
        ForSky ? set(0, 0, 50) : set(100, 80, 70);
    }
}
