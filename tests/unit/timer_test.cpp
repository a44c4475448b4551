#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "platform/model/timer.h"

using TimerTest = HeadlessTest;

TEST_F(TimerTest, TicksAtItsIntervalButNeverFasterThanTenMilliseconds) {
    struct Case {
        std::uint32_t interval;
        int ticksIn100ms;
    };
    // Intervals 1 and 9 are held to 10 ms, hence 10 ticks; 25 fires at 25, 50, 75 and 100, so a
    // tick due exactly at the end counts; 0 never fires.
    for (Case c : {Case{1, 10}, Case{9, 10}, Case{10, 10}, Case{25, 4}, Case{100, 1}, Case{0, 0}}) {
        TTimer timer(nullptr);
        timer.SetInterval(c.interval);
        int ticks = 0;
        timer.OnTimer = [&](TObject*) { ++ticks; };
        backend.Advance(100);
        EXPECT_EQ(ticks, c.ticksIn100ms) << "interval " << c.interval;
    }
}

TEST_F(TimerTest, DisabledTimerIsSilentAndReenablingRestartsTheInterval) {
    TTimer timer(nullptr);
    timer.SetInterval(50);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    backend.Advance(40);
    timer.SetEnabled(false);
    backend.Advance(100);
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    // The 40 ms run before disabling are forgotten: had they counted, the tick would come 10 ms
    // after enabling.
    backend.Advance(49);
    EXPECT_EQ(ticks, 0);
    backend.Advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TimersFireInDueOrderAndAHandlerMayFreeItsTimer) {
    std::vector<std::string> order;
    auto* slow = new TTimer(nullptr);
    slow->SetInterval(30);
    TTimer fast(nullptr);
    fast.SetInterval(20);
    slow->OnTimer = [&](TObject*) {
        order.push_back("slow");
        FreeComponent(slow);
    };
    fast.OnTimer = [&](TObject*) { order.push_back("fast"); };
    // fast fires at 20, 40 and 60; slow fires at 30 and is gone before 60.
    backend.Advance(65);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow", "fast", "fast"}));
}

TEST_F(TimerTest, AnExceptionInAHandlerShowsTheErrorBoxAndTheTimerGoesOn) {
    Application.Title = "Lumaris";
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw std::runtime_error("frame failed");
    };
    backend.Advance(30);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, "frame failed");
    EXPECT_EQ(backend.messageBoxes[0].caption, "Lumaris");
    EXPECT_EQ(backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
}
