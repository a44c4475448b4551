#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "headless_fixture.h"
#include "saver/lumaris_window.h"

class SaverWindowTest : public HeadlessTest {
protected:
    TLumarisWindow& Create(const std::string& valueLines = "") {
        registry = lumaris::platform::MemoryRegistryStorage(SettingsFile(valueLines));
        Application.CreateForm(LumarisWindow);
        return *LumarisWindow;
    }
    // LumarisWindow is a global that outlives the fixture, so it is cleared after the base class
    // has cleaned up; otherwise the next test would start with this test's pointer.
    void TearDown() override {
        HeadlessTest::TearDown();
        LumarisWindow = nullptr;
    }
};

TEST_F(SaverWindowTest, CreationHidesTheCursorSetsIdlePriorityAndSizesBothPicturesToTheScreen) {
    // The screen size has to be set before Create, since the pictures take their size from it
    // during creation.
    backend.screenWidth = 1024;
    backend.screenHeight = 768;
    TLumarisWindow& w = Create();
    EXPECT_FALSE(backend.cursorVisible);
    EXPECT_TRUE(backend.idlePriority);
    EXPECT_EQ(w.WindowState(), wsMaximized);
    EXPECT_EQ(w.ClientWidth(), 1024);
    for (TImage* image : {w.Image1, w.Image2}) {
        EXPECT_EQ(image->Width(), 1024);
        EXPECT_EQ(image->Height(), 768);
        EXPECT_EQ(image->Picture(), nullptr);  // made at the first frame
    }
    EXPECT_TRUE(w.Timer1->Enabled());
    EXPECT_TRUE(w.RandTimer->Enabled());
    EXPECT_EQ(w.RandTimer->Tag, 1);

    w.DrawOverKeptPicture = false;  // the whole frame, which draws on the buffer
    // The default speed is 500 ms, so this advance brings exactly one frame.
    backend.Advance(500);           // the first frame makes the bitmaps at creation size
    ASSERT_NE(w.Image1->Picture(), nullptr);
    EXPECT_EQ(w.Image1->Picture()->Width, 1024);
    EXPECT_EQ(w.Image2->Picture()->Height, 768);
    EXPECT_TRUE(w.Image1->Picture()->SamePixels(*w.Image2->Picture()));  // one copy shows the buffer

    Application.FreeForms();
    EXPECT_TRUE(backend.cursorVisible);  // FormDestroy shows it again
}

// More than 50 pixels between one event and the next stops the saver. Vertical distance stops it
// when the column is unchanged, while 30 across with 200 down does not. The slow drift covers 160
// pixels in steps of 40 and goes on, because each event is measured from the one before and not
// from the first.
TEST_F(SaverWindowTest, MovementRuleComparesSuccessiveEvents) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> moves;
        bool stops;
    };
    const Case cases[] = {
        {"first event never stops", {{900, 700}}, false},
        {"50 px across", {{100, 100}, {150, 100}}, false},
        {"51 px across", {{100, 100}, {151, 100}}, true},
        {"51 px back", {{151, 100}, {100, 100}}, true},
        {"30 across and 200 down", {{100, 100}, {130, 300}}, false},
        {"0 across and 51 down", {{100, 100}, {100, 151}}, true},
        {"0 across and 51 up", {{100, 151}, {100, 100}}, true},
        {"0 across and 50 down", {{100, 100}, {100, 150}}, false},
        {"slow drift", {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, false},
    };
    for (const auto& c : cases) {
        TLumarisWindow& w = Create();
        for (auto [x, y] : c.moves) w.DeliverMouseMove(0, x, y);
        EXPECT_EQ(Application.Terminated(), c.stops) << c.what;
        if (c.stops) {
            EXPECT_EQ(w.WindowState(), wsNormal) << c.what;
        }
        // The next case needs a fresh window with no recorded position and an application that is
        // not terminated: the 30 across case expects no stop right after one that stopped.
        Application.FreeForms();
        Application.Initialize();
    }
}

TEST_F(SaverWindowTest, WithStopMoveOffMovementIsNotEvenRecorded) {
    TLumarisWindow& w = Create("\"stopmove\"=dword:00000000\r\n");
    w.DeliverMouseMove(0, 10, 10);
    w.DeliverMouseMove(0, 900, 900);
    EXPECT_FALSE(w.MouseSeen);
    EXPECT_EQ(w.LastMouseX, 0);
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(SaverWindowTest, KeysAndButtonsStopOnlyWhenTheirRuleIsOn) {
    struct Case {
        const char* flags;
        bool keyStops, clickStops;
    };
    const Case cases[] = {
        {"\"stopkey\"=dword:00000001\r\n\"stopclick\"=dword:00000001\r\n", true, true},
        {"\"stopkey\"=dword:00000000\r\n\"stopclick\"=dword:00000001\r\n", false, true},
        {"\"stopkey\"=dword:00000001\r\n\"stopclick\"=dword:00000000\r\n", true, false},
    };
    for (const auto& c : cases) {
        // Each button gets its own window, since the first one that stops the saver would hide
        // whether the others do.
        for (TMouseButton button : {mbLeft, mbRight, mbMiddle}) {
            TLumarisWindow& w = Create(c.flags);
            w.DeliverMouseDown(button, 0, 5, 5);
            EXPECT_EQ(Application.Terminated(), c.clickStops) << c.flags << " button " << button;
            Application.FreeForms();
            Application.Initialize();
        }
        TLumarisWindow& w = Create(c.flags);
        w.DeliverKeyDown('Q', ssShift);
        EXPECT_EQ(Application.Terminated(), c.keyStops) << c.flags;
        Application.FreeForms();
        Application.Initialize();
    }
}

TEST_F(SaverWindowTest, TickCounterRunsFromOneToAMillionAndWrapsToOne) {
    TLumarisWindow& w = Create();
    backend.Advance(15);
    EXPECT_EQ(w.RandTimer->Tag, 1);  // the system clock has not ticked yet
    backend.Advance(1);
    EXPECT_EQ(w.RandTimer->Tag, 2);  // its first tick, 1/64 s after the start
    w.RandTimer->Tag = 999999;
    w.AdvanceTickCounter(1);
    EXPECT_EQ(w.RandTimer->Tag, 1000000);
    w.AdvanceTickCounter(1);
    EXPECT_EQ(w.RandTimer->Tag, 1);
    w.RandTimer->Tag = 2000000;  // beyond the range also restarts at 1
    w.AdvanceTickCounter(1);
    EXPECT_EQ(w.RandTimer->Tag, 1);
}

// The counter as the airplane's start test reads it, once a frame, at every
// frame interval and airplane frequency the dialog offers: the test passes
// in about one eligible frame in PlaneRarity + 2, as it does where timer
// messages come irregularly. With ticks counted exactly, every frame of a
// 500 ms interval would add 32 and an odd counter would never pass.
TEST_F(SaverWindowTest, TheAirplanesStartTestPassesAtTheRateItsDivisorGivesAtEveryFrameInterval) {
    for (std::uint32_t speed = 100; speed <= 1000; speed += 100) {
        char line[40];
        std::snprintf(line, sizeof line, "\"speed\"=dword:%08x\r\n", speed);
        TLumarisWindow& w = Create(line);
        std::vector<std::int32_t> counters;
        w.Timer1->OnTimer = [&](TObject*) { counters.push_back(w.RandTimer->Tag); };
        constexpr std::size_t kFrames = 60000;
        while (counters.size() < kFrames) backend.Advance(1000 * speed);
        for (std::int32_t airplane = 100; airplane <= 1000; airplane += 100) {
            const std::int32_t divisor = 1000 - airplane + 2;
            std::size_t passes = 0;
            for (std::size_t f = 0; f < kFrames; ++f) passes += counters[f] % divisor == 0;
            const double expected = double(kFrames) / divisor;
            EXPECT_NEAR(double(passes), expected, 0.3 * expected + 4 * std::sqrt(expected))
                << "speed " << speed << ", airplane " << airplane;
        }
        Application.FreeForms();
        Application.Initialize();
    }
}

TEST_F(SaverWindowTest, OwedTicksAdvanceTheCounterAsSingleTicksWould) {
    TLumarisWindow& w = Create();
    // One tick on its own: past the top the count starts again at 1.
    const auto tick = [](std::int32_t tag) { return tag >= 1000000 ? 1 : tag + 1; };
    struct Case {
        std::int32_t start;
        std::uint64_t count;
    };
    // The pairs cover no tick at all, landing on the top, passing it, and starts outside the
    // range. From 2000000 three ticks give 1, 2, 3; from 5, 2000001 ticks are two full rounds and
    // one more, giving 6; from 1000000 a whole round ends at 1000000 again.
    for (Case c : {Case{1, 0}, Case{1, 1}, Case{999999, 1}, Case{999999, 2}, Case{1000000, 1}, Case{2000000, 3},
                   Case{-3, 10}, Case{5, 2000001}, Case{1000000, 1000000}}) {
        std::int32_t stepped = c.start;
        for (std::uint64_t i = 0; i < c.count; ++i) stepped = tick(stepped);
        w.RandTimer->Tag = c.start;
        w.AdvanceTickCounter(c.count);
        EXPECT_EQ(w.RandTimer->Tag, stepped) << c.start << " + " << c.count;
    }
}

TEST_F(SaverWindowTest, TheLongestFrameIntervalRunsItsFramesWithoutSteppingEveryTick) {
    backend.screenWidth = 64;
    backend.screenHeight = 48;
    TLumarisWindow& w = Create("\"speed\"=dword:ffffffff\r\n");
    int frames = 0;
    w.Timer1->OnTimer = [&](TObject*) { ++frames; };
    backend.Advance(3 * 0xFFFFFFFFull);
    EXPECT_EQ(frames, 3);
    EXPECT_GE(w.RandTimer->Tag, 1);  // 824 million ticks, some merged, counted without a loop
    EXPECT_LE(w.RandTimer->Tag, 1000000);
}

TEST_F(SaverWindowTest, ScreenSaveCommandIsAnsweredWithZeroAndCloseIsPassedOn) {
    TLumarisWindow& w = Create();
    // Windows uses the low four bits of a system command's wParam itself, so the command must be
    // recognised with them set too. The result starts at 12345 so that a zero can only come from
    // the handler.
    for (WPARAM command : {SC_SCREENSAVE, SC_SCREENSAVE | 0xF}) {
        TMessage message{WM_SYSCOMMAND, command, 0, 12345};
        w.Dispatch(message);
        EXPECT_EQ(message.Result, 0);
        EXPECT_FALSE(Application.Terminated());
    }
    w.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Application.Terminated());  // closing the main form ends the loop
}

TEST_F(SaverWindowTest, SpeedZeroLeavesTheWindowWithoutFrames) {
    TLumarisWindow& w = Create("\"speed\"=dword:00000000\r\n");
    backend.Advance(10000);
    EXPECT_EQ(w.Image1->Picture(), nullptr);
    EXPECT_GT(w.RandTimer->Tag, 500);  // 64 ticks a second, one in eight merged
}
