#include <gtest/gtest.h>

#include <algorithm>

#include "allocation_counter.h"
#include "scene_fixture.h"

using FrameTest = SceneTest;

TEST_F(FrameTest, OneCopyShowsTheWholeBufferAndGullsStayUntouchedWhenOff) {
    TLumarisWindow& w = Create(320, 200, "\"time\"=dword:00000001\r\n\"hour\"=dword:0000000c\r\n");
    w.DrawOverKeptPicture = false;  // the whole frame, the reference
    for (int i = 0; i < 3; ++i) w.RenderFrame();
    ASSERT_NE(w.Image1->Picture(), nullptr);
    EXPECT_TRUE(w.Image1->Picture()->SamePixels(*w.Image2->Picture()));
    EXPECT_EQ(w.Image1->Canvas()->CopyMode, SRCCOPY);
    EXPECT_TRUE(std::all_of(std::begin(w.Gulls), std::end(w.Gulls), [](TGull g) { return g.dx == 0 && g.x == 0; }));
    EXPECT_EQ(w.Image2->Width(), 321);  // the buffer's dimensions, not its bitmap, grow by one
    EXPECT_EQ(w.Image2->Picture()->Width, 320);
}

TEST_F(FrameTest, ASteadyFrameAllocatesNothingByDayOrByNight) {
    for (const char* hour : {"0000000c", "00000000"}) {
        TLumarisWindow& w =
            Create(1024, 768,
                   std::string("\"speed\"=dword:00000064\r\n\"time\"=dword:00000001\r\n\"hour\"=dword:") + hour +
                       "\r\n\"minute\"=dword:00000005\r\n\"airplane\"=dword:000003e8\r\n"
                       "\"seagull\"=dword:00000001\r\n\"moonphase\"=dword:00000001\r\n");
        w.Timer1->SetEnabled(true);
        w.RandTimer->SetEnabled(true);
        backend.Advance(1000);  // warm up: pictures made, first flight started
        testing_support::CountAllocations count;
        backend.Advance(2000);  // 20 frames through the timers
        EXPECT_EQ(count.Count(), 0u) << "hour " << hour;
        Application.FreeForms();
    }
}

// Odd screens and hand-edited values, each through a whole day: no fault (the
// sanitizer build runs this too) and no table written past its end. The wide
// screen takes the day in bigger steps: its frames are what cost.
TEST_F(FrameTest, OddScreensAndHandEditedValuesRunThroughTheDay) {
    struct Size {
        int width, height, minutesPerFrame;
    };
    const Size sizes[] = {{1, 1, 5}, {24, 24, 5}, {200, 44, 5}, {7000, 300, 45}};
    const char* values[] = {
        "\"hour\"=dword:00000018\r\n",     "\"hour\"=dword:000000ff\r\n",     "\"hour\"=dword:0000010c\r\n",
        "\"minute\"=dword:ffffffff\r\n",   "\"minute\"=dword:0000000c\r\n",   "\"airplane\"=dword:ffffffff\r\n",
        "\"airplane\"=dword:000003e9\r\n", "\"airplane\"=dword:000003ea\r\n", "\"time\"=dword:00000000\r\n",
    };
    for (const auto& size : sizes) {
        for (const char* value : values) {
            TLumarisWindow& w = Create(size.width, size.height,
                                       std::string("\"time\"=dword:00000001\r\n\"seagull\"=dword:00000001\r\n"
                                                   "\"moonphase\"=dword:00000001\r\n\"airplane\"=dword:000003e8\r\n") +
                                           value);
            const int frames = 24 * 60 / size.minutesPerFrame;
            for (int f = 0; f < frames; ++f) {
                // With the local clock the scene runs through the day.
                const int minutes = f * size.minutesPerFrame;
                clock.local.wHour = WORD(minutes / 60 % 24);
                clock.local.wMinute = WORD(minutes % 60);
                w.RandTimer->Tag = f + 1;
                w.RenderFrame();
            }
            for (int i = 0; i < 300; i += 10) EXPECT_LE(w.Stars[i + 9].x, 0) << "tenth star record written";
            for (int i = 300; i < 350; ++i) EXPECT_EQ(w.Stars[i].x, 0);
            for (int i = 15; i < 20; ++i) EXPECT_EQ(w.Gulls[i].dx, 0);
            EXPECT_TRUE(w.MoonPhaseOn && w.GullsOn);  // fields around the tables intact
            EXPECT_EQ(w.Image1->Picture()->Width, size.width);
            Application.FreeForms();
        }
    }
    EXPECT_TRUE(backend.messageBoxes.empty());
}

// By day every pixel is painted at every height: rows that no band painted
// would keep what earlier frames drew there, and moving parts would leave
// trails in them. A picture starts black, and nothing by day is black.
TEST_F(FrameTest, EveryPixelIsPaintedByDayAtEverySize) {
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes = {{640, 480}, {800, 600}, {1366, 768}, {1023, 767}, {1024, 768}, {3840, 2160}};
    for (int height = 1; height <= 2160; ++height) sizes.push_back({3, height});
    for (bool overKept : {true, false}) {
        for (const Size& size : sizes) {
            TLumarisWindow& w =
                Create(size.width, size.height, "\"time\"=dword:00000001\r\n\"hour\"=dword:0000000c\r\n");
            w.DrawOverKeptPicture = overKept;
            for (int frame = 1; frame <= 3; ++frame) {
                w.RandTimer->Tag = frame;
                w.RenderFrame();
                if (frame == 1) continue;  // its sky sees the buffer at the size it was made at
                const TBitmap& shown = *w.Image1->Picture();
                const std::size_t black =
                    std::size_t(std::count(shown.Pixels(), shown.Pixels() + shown.PixelCount(), 0u));
                ASSERT_EQ(black, 0u) << size.width << "x" << size.height << " frame " << frame
                                     << (overKept ? " over the kept picture" : " whole");
            }
            Application.FreeForms();
        }
    }
}
