/*
 * Pins the time-dependent values of the scene to tables of expected results. The clock tests go
 * through UpdateSceneClock, which takes the fixed or the local time and derives the scene clock,
 * the body's position and the wave density. The palette tests skip that step: they write hour and
 * minute straight into the scene clock, call SetTimeColor for the sky (true) or the body (false)
 * and read the result from ColorR, ColorG and ColorB.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"

using SceneClockTest = SceneTest;

TEST_F(SceneClockTest, SkyPathAt1024x768) {
    struct Case {
        int hour, minute, bodyX, bodyY, density;
    };
    // Rows sit on both sides of the jumps: from 5:55 to 6:00 the body goes from column 961 back to
    // -39, just left of the picture, and from 18:55 to 19:00 from 963 to -46. 13:04 lands where
    // 13:00 does.
    const Case cases[] = {
        {0, 0, 419, 128, 3},   {5, 55, 961, 128, 8}, {6, 0, -39, 456, 15}, {6, 25, -9, 406, 15},   {7, 0, 39, 330, 25},
        {11, 55, 417, 25, 25}, {12, 25, 459, 0, 25}, {13, 0, 507, 36, 25}, {18, 55, 963, 566, 15}, {19, 0, -46, 128, 8},
        {23, 55, 403, 128, 3}, {12, 59, 495, 0, 25}, {13, 4, 507, 36, 25},
    };
    TLumarisWindow& w = Create();
    for (const auto& c : cases) {
        FixTime(w, c.hour, c.minute);
        w.UpdateSceneClock();
        EXPECT_EQ(std::make_tuple(w.BodyX, w.BodyY, w.WaveDensity), std::make_tuple(c.bodyX, c.bodyY, c.density))
            << c.hour << ":" << c.minute;
    }
}

TEST_F(SceneClockTest, FixedTimeTakesLowBytesAndLocalTimeFollowsTheClock) {
    TLumarisWindow& w = Create();
    // The hour is cut to its low byte: 268 - 256 = 12.
    FixTime(w, 268, 55);  // 268 acts as hour 12
    w.UpdateSceneClock();
    EXPECT_EQ(w.SceneClock.ClockHour, 12);
    EXPECT_EQ(w.BodyY, 0);
    for (std::uint32_t hour : {24u, 255u}) {  // beyond the table: at night height, the midnight column
        FixTime(w, hour, 0);
        w.UpdateSceneClock();
        EXPECT_EQ(std::make_tuple(w.BodyX, w.BodyY, w.WaveDensity), std::make_tuple(419, 128, 3)) << hour;
    }
    w.UseFixedTime = false;
    clock.local.wHour = 7;
    clock.local.wMinute = 3;
    clock.local.wSecond = 42;
    clock.local.wMilliseconds = 987;
    w.UpdateSceneClock();
    // 987 milliseconds become 98 hundredths, cut and not rounded. 7:03 gives column 39, the same
    // as 7:00 in the table above.
    EXPECT_EQ(
        std::make_tuple(w.SceneClock.ClockHour, w.SceneClock.ClockMinute, w.SceneClock.Hundredths, w.SceneClock.Second),
        std::make_tuple(7, 3, 98, 42));
    EXPECT_EQ(w.BodyX, 39);
}

using PaletteTest = SceneTest;

TEST_F(PaletteTest, SkyTopColours) {
    struct Case {
        int hour, minute, r, g, b;
    };
    // Neighbouring rows show where the colour jumps between hours, such as red 66 at 7:59 and 10
    // at 8:00. Hour 200, outside the day, gets the night colour.
    const Case cases[] = {
        {4, 59, 0, 0, 50},      {5, 30, 120, 48, 32},  {5, 55, 220, 88, 14},  {6, 30, 250, 100, 5},
        {7, 0, 150, 100, 5},    {7, 59, 66, 100, 225}, {8, 0, 10, 100, 255},  {16, 0, 10, 100, 150},
        {16, 55, 230, 100, 66}, {17, 0, 250, 100, 5},  {18, 40, 100, 36, 29}, {18, 59, 50, 12, 38},
        {19, 0, 0, 0, 50},      {200, 0, 0, 0, 50},
    };
    TLumarisWindow& w = Create();
    for (const auto& c : cases) {
        SetClock(w, c.hour, c.minute);
        w.SetTimeColor(true);
        EXPECT_EQ(Colour(w), std::make_tuple(c.r, c.g, c.b)) << c.hour << ":" << c.minute;
    }
}

TEST_F(PaletteTest, BodyColours) {
    struct Case {
        int hour, minute, r, g, b;
    };
    const Case cases[] = {
        {3, 0, 100, 80, 70},    {5, 55, 232, 157, 70}, {6, 0, 255, 170, 80},
        {7, 30, 171, 170, 164}, {12, 0, 80, 170, 255}, {16, 30, 164, 170, 171},
        {18, 55, 123, 93, 80},  {23, 0, 100, 80, 70},  {24, 0, 100, 80, 70},
    };
    TLumarisWindow& w = Create();
    for (const auto& c : cases) {
        SetClock(w, c.hour, c.minute);
        // No palette yields -999, so a channel that SetTimeColor left unset would show up instead
        // of passing with the previous row's value.
        w.ColorR = w.ColorG = w.ColorB = -999;
        w.SetTimeColor(false);
        EXPECT_EQ(Colour(w), std::make_tuple(c.r, c.g, c.b)) << c.hour << ":" << c.minute;
    }
}

// The tables above check chosen times; this walks all 1440 minutes for both palettes to catch a
// ramp that overshoots between them.
TEST_F(PaletteTest, EveryChannelStaysInRangeForEveryMinuteOfTheDay) {
    TLumarisWindow& w = Create();
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; ++minute)
            for (bool sky : {true, false}) {
                SetClock(w, hour, minute);
                w.SetTimeColor(sky);
                for (int c : {w.ColorR, w.ColorG, w.ColorB}) ASSERT_TRUE(c >= 0 && c <= 255) << hour << ":" << minute;
            }
}
