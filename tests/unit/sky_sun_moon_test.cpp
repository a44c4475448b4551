#include <gtest/gtest.h>

#include "platform/model/sysutils.h"
#include "scene/random_sources.h"
#include "scene/sun_and_moon.h"
#include "scene_fixture.h"

using SkyTest = SceneTest;

TEST_F(SkyTest, NightAndDayBandsBrightenDownwardsAndLeaveTheNextBandsColour) {
    struct Case {
        int hour;
        std::vector<std::pair<int, std::tuple<int, int, int>>> bands;
        // The colour after the last band, one step further on: at night red and green gain one per
        // band, so band 29 has 29 and 30 is left.
        std::tuple<int, int, int> left;
    };
    const Case cases[] = {
        {23, {{0, {0, 0, 50}}, {1, {1, 1, 52}}, {2, {2, 2, 54}}, {29, {29, 29, 152}}}, {30, 30, 158}},
        {12, {{0, {10, 100, 255}}, {29, {48, 247, 255}}}, {50, 247, 255}},
    };
    TLumarisWindow& w = Create();  // Image2 is 1024 x 768: sky height 512, bands of 17 rows
    for (const auto& c : cases) {
        SetClock(w, c.hour, 0);
        w.DrawSky();
        for (const auto& [band, colour] : c.bands) {
            // The first and last rows of a band are read, so a band one row short or shifted
            // fails. Band 29 covers rows 493 to 509.
            EXPECT_EQ(PixelAt(w.Image2, 0, band * 17), colour) << c.hour << " band " << band;
            EXPECT_EQ(PixelAt(w.Image2, 0, band * 17 + 16), colour) << c.hour << " band " << band;
        }
        EXPECT_EQ(Colour(w), c.left) << c.hour;
        EXPECT_EQ(w.Image2->Canvas()->Brush.Color,
                  RGBColor(std::get<0>(c.left), std::get<1>(c.left), std::get<2>(c.left)));
    }
}

TEST_F(SkyTest, StarsAreRenewedUnlessStillStarsMeetAPlaneOffFrame) {
    TLumarisWindow& w = Create();
    SetClock(w, 2, 0);
    w.DrawSky();  // twinkling: the first night frame fills the groups
    int filled = 0;
    for (int i = 0; i < 300; ++i) {
        // An x of 0 marks an empty record.
        if (w.Stars[i].x <= 0) continue;
        ++filled;
        // Ten records belong to each band: record 57 lies in band 5, that is in rows 85 to 101.
        const int band = i / 10;
        EXPECT_TRUE(w.Stars[i].x >= 1 && w.Stars[i].x <= 1024) << i;
        EXPECT_TRUE(w.Stars[i].y >= band * 17 && w.Stars[i].y < band * 17 + 17) << i;
        EXPECT_NE(i % 10, 9) << "the tenth record of a group is never written";
        // A star may have x = 1024, one past the last column of the 1024 wide picture, where there
        // is no pixel to read.
        if (w.Stars[i].x < 1024) {
            const TColor c = w.Image2->Picture()->ColorAt(w.Stars[i].x, w.Stars[i].y);
            for (int channel : {RedOf(c), GreenOf(c), BlueOf(c)}) EXPECT_TRUE(channel >= 150 && channel <= 254);
        }
    }
    EXPECT_GT(filled, 0);
    // Thirty bands of ten use records 0 to 299; the rest stay untouched.
    for (int i = 300; i < 350; ++i) EXPECT_EQ(w.Stars[i].x, 0);

    struct Case {
        bool still, planeOff, renewed;
    };
    // The same window serves all three cases, so each compares with the stars its predecessor
    // left. Only still stars together with an absent plane keep them.
    for (Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        w.StarsStill = c.still;
        w.PlaneOff = c.planeOff;
        TStar before[350];
        std::copy(std::begin(w.Stars), std::end(w.Stars), before);
        w.DrawSky();
        const bool same = std::equal(std::begin(w.Stars), std::end(w.Stars), before,
                                     [](TStar a, TStar b) { return a.x == b.x && a.y == b.y; });
        EXPECT_EQ(!same, c.renewed) << c.still << c.planeOff;
    }
}

TEST_F(SkyTest, DaytimeSkyNeitherTouchesStarsNorDrawsRandomNumbers) {
    TLumarisWindow& w = Create();
    SetClock(w, 12, 0);
    w.Stars[0] = TStar{5, 5};
    lumaris::scene::ResetIntegerSource();
    w.DrawSky();
    // If DrawSky took no number, this is the first one after a reset and equals the first after
    // the second reset below.
    const std::int32_t next = lumaris::scene::RandomInt(1 << 30);
    lumaris::scene::ResetIntegerSource();
    EXPECT_EQ(next, lumaris::scene::RandomInt(1 << 30));
    EXPECT_EQ(w.Stars[0].x, 5);
    // The planted star at 5, 5 was not painted either: the pixel has the plain colour of the top
    // band.
    EXPECT_EQ(PixelAt(w.Image2, 5, 5), std::make_tuple(10, 100, 255));
}

using SunMoonTest = SceneTest;

TEST_F(SunMoonTest, SunDiscsBrightenTowardsTheCentreAndTheSeaGetsEntryColourMinusTen) {
    TLumarisWindow& w = Create();  // client 1024: W = 1025, r = 41, m = 51
    SetClock(w, 12, 0);
    w.BodyX = 400;
    w.BodyY = 100;
    w.ColorR = 30;
    w.ColorG = 40;
    // Deliberately above 255: pixels show it cut to 255, while the running colour keeps the excess
    // and ends at 290.
    w.ColorB = 300;
    w.PlaneRarity = 1000;
    w.DrawSunAndMoon();
    EXPECT_EQ(w.Image2->Width(), 1025);
    EXPECT_EQ(w.Image2->Height(), 769);
    // The centre is the body's position plus the margin m: 400 + 51 and 100 + 51.
    const int cx = 451, cy = 151;
    EXPECT_EQ(PixelAt(w.Image2, cx, cy), std::make_tuple(230, 255, 255));      // 21st disc
    EXPECT_EQ(PixelAt(w.Image2, cx - 41, cy), std::make_tuple(80, 170, 255));  // outermost disc
    EXPECT_EQ(PixelAt(w.Image2, cx - 42, cy), std::make_tuple(0, 0, 0));
    // The disc spans columns 410 to 491, which is 82 or twice r, so it reaches one pixel less to
    // the right than to the left.
    EXPECT_EQ(PixelAt(w.Image2, cx + 40, cy), std::make_tuple(80, 170, 255));
    EXPECT_EQ(PixelAt(w.Image2, cx + 41, cy), std::make_tuple(0, 0, 0));  // box right column excluded
    EXPECT_EQ(Colour(w), std::make_tuple(20, 30, 290));
}

TEST_F(SunMoonTest, MoonGlowIsOredIntoTheSkyAndTheFullShadowHidesIt) {
    struct Case {
        bool phase;
        WORD year, month, day;
        std::tuple<int, int, int> centre;
    };
    const Case cases[] = {
        {false, 2026, 6, 21, {255, 239, 233}},  // day 46194; (9, 2, 1) | glow centre (246, 237, 232)
        {true, 1900, 1, 27, {9, 2, 1}},         // day 28, mod 56 = 28: the shadow covers the disc
        {true, 1900, 2, 24, {255, 239, 233}},   // day 56, mod 56 = 0: the shadow lies left of the disc
    };
    for (const auto& c : cases) {
        TLumarisWindow& w = Create();
        clock.local.wYear = c.year;
        clock.local.wMonth = c.month;
        clock.local.wDay = c.day;
        w.MoonPhaseOn = c.phase;
        SetClock(w, 1, 0);
        w.BodyX = 300;
        w.BodyY = 100;
        // A known background makes the OR checkable: red 9 | 246 gives 255, green 2 | 237 gives
        // 239, blue 1 | 232 gives 233.
        w.Image2->Canvas()->Brush.Color = RGBColor(9, 2, 1);
        w.Image2->Canvas()->FillRect(Rect(0, 0, 2000, 2000));
        w.DrawSunAndMoon();
        EXPECT_EQ(PixelAt(w.Image2, 351, 151), c.centre) << Date();
        EXPECT_EQ(PixelAt(w.Image2, 310, 110), std::make_tuple(9, 2, 1)) << "corner of the moon square";
        // The copy mode must be back to plain copying after the OR, or later copies would blend
        // with what is already there.
        EXPECT_EQ(w.Image2->Canvas()->CopyMode, SRCCOPY);
        Application.FreeForms();
    }
}

TEST(MoonShadow, BoxFollowsTheDateAndTheDiameter) {
    using lumaris::scene::MoonShadowBox;
    const long jan2000 = lumaris::platform::DaysSince1899(2000, 1, 1);
    EXPECT_EQ(jan2000 % 56, 14);
    struct Case {
        int diameter;
        long day;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {80, 28, 0, -16, 80, 95},        {82, 28, 0, -16, 82, 98}, {82, 0, -84, -16, -2, 98},
        {82, jan2000, -42, -16, 40, 98}, {24, 5, 0, -4, 24, 28},   {64, 55, 54, -12, 118, 76},
    };
    for (const auto& c : cases) {
        // The box is as wide as the disc, and its left edge moves by whole pixels a day, reaching
        // 0 on day 28. At diameter 82 the step is 3, so day 0 gives -84 and day 14 gives -42; at
        // 64 it is 2, so day 55 gives 54; at 24 it is 0.
        const auto box = MoonShadowBox(c.diameter, c.day);
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::tie(c.left, c.top, c.right, c.bottom))
            << c.diameter << " day " << c.day;
    }
}
