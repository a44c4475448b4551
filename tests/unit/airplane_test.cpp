/*
 * Checks the airplane's start, flight, drawing and end against exact numbers. The pure helpers
 * EntersFromLeft and ContrailEnd are called directly; the other tests take a window from the
 * fixture, set the flight's fields and the tick counter in RandTimer->Tag by hand, then call
 * DrawAirplane once per frame. With no flight active, that call may start one; with one active, it
 * moves the plane first and then draws it or ends the flight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/airplane.h"
#include "scene_fixture.h"

using lumaris::scene::ContrailEnd;
using lumaris::scene::EntersFromLeft;

TEST(Airplane, StartSideAndContrailArithmetic) {
    // The fraction does not round up: 50.9 must not count as 51. Negative values and NaN give
    // false too.
    EXPECT_FALSE(EntersFromLeft(50.9L));
    EXPECT_TRUE(EntersFromLeft(51.0L));
    EXPECT_FALSE(EntersFromLeft(-0.5L));
    EXPECT_FALSE(EntersFromLeft(-120.0L));
    EXPECT_FALSE(EntersFromLeft(std::nanl("")));
    // 205 steps back from x 0 at 2 a step give -410. The row would be 100 - 41 = 59, but the
    // product lands just above 41 and the fraction is cut off, hence 58.
    EXPECT_EQ(ContrailEnd(0, 100, 2.0, 0.2, 205), (TPoint{-410, 58}));  // 0.2 is stored just above 0.2
    EXPECT_EQ(ContrailEnd(1025, 100, -2.0, -0.2, 170), (TPoint{1365, 134}));
}

class AirplaneTest : public SceneTest {
protected:
    // Noon and rarity 0 are the defaults because neither keeps a flight from starting; tests of
    // the limits override them.
    TLumarisWindow& Window(int hour = 12) {
        TLumarisWindow& w = Create(1024, 768);
        w.Image2->SetWidth(1025);  // as the sun-and-moon stage sizes it
        w.Image2->SetHeight(769);
        w.PlaneRarity = 0;
        SetClock(w, hour, 0);
        return w;
    }
};

TEST_F(AirplaneTest, StartRowAndClimbComeFromTheTickCounter) {
    struct Case {
        std::int32_t rarity, ticks;
        double row, climb;
    };
    const Case cases[] = {
        {0, 256, 109, 0.7}, {0, 2, 111, 0.3}, {0, 254, 363, 0.5}, {-1, 255, 364, 0.6}, {998, 1000, 341, 0.1},
    };
    for (const auto& c : cases) {
        TLumarisWindow& w = Window();
        w.PlaneRarity = c.rarity;
        w.RandTimer->Tag = c.ticks;
        w.DrawAirplane();
        ASSERT_TRUE(w.PlaneActive) << c.ticks;
        EXPECT_EQ(w.PlaneY, c.row) << c.ticks;
        // Only the size of the climb is fixed here; its sign is left open, as is the side the
        // plane enters from.
        EXPECT_EQ(std::fabs(w.PlaneDY), c.climb) << c.ticks;
        EXPECT_TRUE(w.PlaneX == 0 || w.PlaneX == 1025);
        EXPECT_EQ(w.PlaneDX, 2.0 * w.PlaneDir);
        EXPECT_FALSE(w.PlaneOff);
        Application.FreeForms();
    }
    TLumarisWindow& w = Window();
    w.RandTimer->Tag = 3;  // odd: no start with PlaneRarity 0
    w.DrawAirplane();
    EXPECT_FALSE(w.PlaneActive);
}

TEST_F(AirplaneTest, AFlightToTheRightIsDrawnIn719Frames) {
    TLumarisWindow& w = Window();
    w.PlaneActive = true;  // as just started at the left edge
    w.PlaneX = 0;
    w.PlaneY = 200;
    w.PlaneDX = 2;
    w.PlaneDY = 0.1;
    w.PlaneDir = 1;
    w.RandTimer->Tag = 1;  // odd: no new start once it has ended
    int drawn = 1;         // the start frame draws without moving
    double lastX = 0;
    // The cap keeps a flight that never ends from hanging the test.
    for (int frame = 0; frame < 2000 && w.PlaneActive; ++frame) {
        w.DrawAirplane();
        ++drawn;
        lastX = w.PlaneX;
    }
    EXPECT_EQ(drawn, 719);
    // 718 moves of 2 give 1436, where the contrail's end, 410 behind, is at 1026 and so past the
    // width of 1025; at 1434 it was still at 1024.
    EXPECT_EQ(lastX, 1436);
}

TEST_F(AirplaneTest, DrawsBodyMarkAndContrailsInTheirColours) {
    TLumarisWindow& w = Window();
    w.Image2->Canvas();  // picture at 1024 x 768
    w.PlaneActive = true;
    w.PlaneX = 500;
    w.PlaneY = 100;
    w.PlaneDX = 2;
    w.PlaneDY = 0.2;
    w.DrawAirplane();                                                        // moves to (502, 100.2) first
    EXPECT_EQ(PixelAt(w.Image2, 505, 100), std::make_tuple(190, 190, 190));  // body runs forward 4 px
    EXPECT_EQ(PixelAt(w.Image2, 506, 100), std::make_tuple(0, 0, 0));
    EXPECT_EQ(PixelAt(w.Image2, 502, 98), std::make_tuple(190, 190, 190));  // mark: rows Y-2 .. Y+1
    EXPECT_EQ(PixelAt(w.Image2, 502, 102), std::make_tuple(0, 0, 0));
    EXPECT_EQ(PixelAt(w.Image2, 400, 89), std::make_tuple(220, 220, 230));  // short contrail on top
    // The plane descends, so its trail lies higher: 352 px back is 176 steps of 0.2, about 35 rows
    // above 100.2.
    EXPECT_EQ(PixelAt(w.Image2, 150, 64), std::make_tuple(200, 200, 200));  // long contrail beyond it
    const TCanvas& canvas = *w.Image2->Canvas();
    // The colour is 0xE6DCDC, blue first: the short contrail's 220, 220, 230.
    EXPECT_EQ(std::make_tuple(canvas.Pen.Style, canvas.Pen.Width, canvas.Pen.Color),
              std::make_tuple(psInsideFrame, 2, TColor(15129820)));
}

TEST_F(AirplaneTest, NightHoursAndRarity1000AllowNoAirplane) {
    struct Case {
        int hour;
        std::int32_t rarity;
        bool off;
    };
    for (Case c : {Case{5, 0, true}, Case{19, 0, true}, Case{6, 0, false}, Case{18, 0, false}, Case{12, 1000, true},
                   Case{12, 5000, true}}) {
        TLumarisWindow& w = Window(c.hour);
        w.PlaneRarity = c.rarity;
        // Already in flight, so the test shows that the limits end a flight and don't merely
        // prevent a start.
        w.PlaneActive = true;
        w.PlaneX = 300;
        w.PlaneY = 100;
        w.DrawAirplane();
        EXPECT_EQ(w.PlaneOff, c.off) << c.hour << " " << c.rarity;
        EXPECT_EQ(w.PlaneActive, !c.off) << c.hour << " " << c.rarity;
        Application.FreeForms();
    }
}

TEST_F(AirplaneTest, ARarityThatMakesTheDivisorZeroStartsFlightsWithoutFault) {
    TLumarisWindow& w = Window();
    // The divisor is rarity + 2, here 0.
    w.PlaneRarity = -2;
    w.RandTimer->Tag = 7;
    w.DrawAirplane();
    EXPECT_TRUE(w.PlaneActive);
}

TEST_F(AirplaneTest, AFlightThatClimbedOutOfThePictureEnds) {
    TLumarisWindow& w = Window();
    w.RandTimer->Tag = 1;
    w.PlaneActive = true;
    w.PlaneX = 500;
    w.PlaneY = -100;  // the long contrail reaches 205 rows back down: still in sight
    w.PlaneDX = 2;
    w.PlaneDY = -1.0;
    int frames = 0;
    while (w.PlaneActive && frames < 1000) {
        w.DrawAirplane();
        ++frames;
    }
    // Ends once contrail and marks lie wholly above row 0, long before the side.
    EXPECT_EQ(frames, 109);
    // At -208 the contrail's end was at row -3 and the flight still ran; one more row ends it.
    EXPECT_EQ(w.PlaneY, -209);
}
