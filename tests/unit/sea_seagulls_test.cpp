#include <gtest/gtest.h>

#include <algorithm>

#include "scene/random_sources.h"
#include "scene/seagulls.h"
#include "scene_fixture.h"

using SeaTest = SceneTest;

TEST_F(SeaTest, BandsDarkenDownwardsFromOneBandAboveTheTwoThirdsLine) {
    TLumarisWindow& w = Create(1024, 768);  // third 256, band height 25
    SetClock(w, 12, 0);
    w.WaveDensity = 0;  // no glints: only bands
    w.ColorR = 100;
    w.ColorG = 200;
    w.ColorB = 90;
    w.DrawSea();
    EXPECT_EQ(PixelAt(w.Image2, 0, 512 - 25), std::make_tuple(80, 160, 87));  // band 0, after the start darkening
    EXPECT_EQ(PixelAt(w.Image2, 0, 511), std::make_tuple(80, 160, 87));
    EXPECT_EQ(PixelAt(w.Image2, 1023, 512), std::make_tuple(76, 152, 83));  // band 1
    EXPECT_EQ(PixelAt(w.Image2, 0, 486), std::make_tuple(0, 0, 0));         // above the sea
    const TCanvas& canvas = *w.Image2->Canvas();
    EXPECT_EQ(canvas.Pen.Width, 1);

    w.ColorR = -5;  // a negative channel is left as it is by the band darkening
    w.DrawSea();
    EXPECT_EQ(w.ColorR, -5);
}

TEST_F(SeaTest, GlintCountsPerBandFillTheSlotsInBandOrder) {
    TLumarisWindow& w = Create(1024, 768);
    SetClock(w, 12, 0);
    w.Image2->SetWidth(1025);
    w.Image2->SetHeight(769);
    w.WaveDensity = 25;
    w.BodyX = 459;
    w.DrawSea();
    // W div 200 = 5: band j has 5 * (12 - j) * 25 glints, 9750 in all.
    int slot = 0;
    for (int band = 0; band < 12; ++band) {
        const int n = 5 * (12 - band) * 25;
        for (int k = 0; k < n; ++k, ++slot) {
            const TGlint& g = w.Glints[slot];
            ASSERT_TRUE(g.life >= 5 && g.life <= 10) << slot;
            ASSERT_TRUE(g.y >= 512 + (band - 1) * 25 && g.y < 512 + band * 25) << "slot " << slot << " band " << band;
            ASSERT_TRUE(g.dir == 1 || g.dir == -1);
        }
    }
    EXPECT_EQ(slot, 9750);
    for (int s = 9750; s < TLumarisWindow::kGlintSlots; ++s) ASSERT_EQ(w.Glints[s].life, 0) << s;
}

TEST_F(SeaTest, NarrowPicturesGetNoGlintsAndHugeOnesStayInsideTheTable) {
    TLumarisWindow& narrow = Create(199, 300);
    SetClock(narrow, 12, 0);
    narrow.WaveDensity = 25;
    narrow.DrawSea();
    EXPECT_TRUE(std::all_of(std::begin(narrow.Glints), std::end(narrow.Glints), [](TGlint g) { return g.life == 0; }));
    Application.FreeForms();

    TLumarisWindow& wide = Create(7000, 300);  // 78 * 25 * 35 = 68250 glints wanted
    SetClock(wide, 12, 0);
    wide.WaveDensity = 25;
    wide.SceneClock.Second = 77;  // the field after the table must survive
    wide.DrawSea();
    EXPECT_TRUE(std::all_of(std::begin(wide.Glints), std::end(wide.Glints), [](TGlint g) { return g.life >= 5; }));
    EXPECT_EQ(wide.SceneClock.Second, 77);
}

TEST_F(SeaTest, NightClassSetsThePenStyleAndTheSlantFollowsTheHour) {
    TLumarisWindow& w = Create(1024, 768);
    SetClock(w, 17, 0);  // hour 17 is in the night class
    w.WaveDensity = 3;
    w.Image2->Canvas()->Pen.Style = psSolid;
    w.DrawSea();
    EXPECT_EQ(w.Image2->Canvas()->Pen.Style, psInsideFrame);
    // Mean column of band 11's fresh glints moves right at hour 6 and left at 18.
    auto meanOfBand11 = [&](int hour) {
        TLumarisWindow& v = Create(1024, 768);
        SetClock(v, hour, 0);
        v.WaveDensity = 15;
        v.BodyX = 400;
        lumaris::scene::SeedRealSource(12345);
        v.DrawSea();
        const int first = 5 * 15 * (12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2);
        double sum = 0;
        for (int s = first; s < first + 5 * 15; ++s) sum += v.Glints[s].x;
        Application.FreeForms();
        return sum / (5 * 15);
    };
    // The same spawns either side: the slant of 11 * RandomInt(18) apart, about 187 columns.
    EXPECT_GT(meanOfBand11(6) - meanOfBand11(18), 120);
}

using SeagullTest = SceneTest;

TEST_F(SeagullTest, GullsFlyFromEightToSeventeenAndArePlacedOnce) {
    for (int hour : {7, 18}) {
        TLumarisWindow& w = Create(1024, 768);
        SetClock(w, hour, 0);
        lumaris::scene::ResetIntegerSource();
        w.DrawSeagulls();
        EXPECT_TRUE(std::all_of(std::begin(w.Gulls), std::end(w.Gulls), [](TGull g) { return g.dx == 0; })) << hour;
        Application.FreeForms();
    }
    TLumarisWindow& w = Create(1024, 768);
    SetClock(w, 8, 0);
    w.DrawSeagulls();
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(w.Gulls[i].dx == 1 || w.Gulls[i].dx == -1) << i;
        EXPECT_TRUE(w.Gulls[i].dy == 1 || w.Gulls[i].dy == -1) << i;
    }
    for (int i = 15; i < 20; ++i) EXPECT_EQ(w.Gulls[i].dx, 0);
    TGull placed[20];
    std::copy(std::begin(w.Gulls), std::end(w.Gulls), placed);
    SetClock(w, 17, 0);
    w.DrawSeagulls();
    int moved = 0;
    for (int i = 0; i < 15; ++i) {
        moved += w.Gulls[i].x != placed[i].x || w.Gulls[i].y != placed[i].y;
        EXPECT_LE(std::abs(w.Gulls[i].x - placed[i].x), 19);  // RandomInt(2u) steps, u = 10
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(w.Image2->Canvas()->Pen.Color, TColor(12500670));
}

TEST(SeagullTurn, EdgesTurnTowardsTheMiddleAndFarOffTheHeadingMultiplies) {
    using lumaris::scene::TurnedHeading;
    const int half = 512, threshold = 512 / 15;
    EXPECT_EQ(TurnedHeading(0, half, threshold, -1), 1);     // column 0: dist 0, always turns
    EXPECT_EQ(TurnedHeading(1023, half, threshold, 1), -1);  // dist 1: certain
    EXPECT_EQ(TurnedHeading(-5, half, threshold, -1), 1);    // q = 0 just left of the screen
    EXPECT_EQ(TurnedHeading(100, 0, 0, -1), -1);             // a screen without a middle
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(TurnedHeading(2 * half + 5, half, threshold, 1));
    EXPECT_EQ(seen, (std::set<int>{1, -3}));
}

// The quick truncated deviate against the extended-precision one it stands
// for: the same draws (the sources end in the same state) and the same
// integer, for the spreads the scene uses, for results that land on whole
// numbers (sd 0) and for values that are exactly halves.
TEST(TruncatedGauss, EqualsTheTruncatedExtendedPrecisionDeviate) {
    struct Case {
        long double mean, sd;
    };
    const Case cases[] = {{87, 250}, {-300, 140}, {960, 320}, {540, 108}, {50, 50}, {7, 0}, {0, 0.5L}, {32767, 3e4L}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            lumaris::scene::SeedRealSource(seed);
            std::vector<std::int32_t> exact;
            for (int i = 0; i < 20000; ++i)
                exact.push_back(lumaris::scene::TruncToInt(lumaris::scene::GaussRandom(c.mean, c.sd)));
            const double next = lumaris::scene::NextUniform();
            lumaris::scene::SeedRealSource(seed);
            for (int i = 0; i < 20000; ++i)
                ASSERT_EQ(lumaris::scene::TruncatedGauss(c.mean, c.sd), exact[std::size_t(i)])
                    << double(c.mean) << " " << i;
            EXPECT_EQ(lumaris::scene::NextUniform(), next);
        }
    }
}
