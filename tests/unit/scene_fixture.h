// A saver window on the headless platform, created as start-up creates it,
// for driving single scene stages.
#pragma once

#include "headless_fixture.h"
#include "saver/lumaris_window.h"

// A clock fixed at a local time and date (the system time reads the same).
struct FixedClock {
    SYSTEMTIME local{2026, 6, 0, 21, 12, 0, 0, 0};  // day 46194
};

class SceneTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        backend.localTime = backend.utcTime = [this] { return clock.local; };
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        LumarisWindow = nullptr;
    }
    TLumarisWindow& Create(int width = 1024, int height = 768, const std::string& values = "") {
        backend.screenWidth = width;
        backend.screenHeight = height;
        registry = lumaris::platform::MemoryRegistryStorage(SettingsFile(values));
        Application.CreateForm(LumarisWindow);
        LumarisWindow->Timer1->SetEnabled(false);  // tests drive the frames
        LumarisWindow->RandTimer->SetEnabled(false);
        return *LumarisWindow;
    }
    static void SetClock(TLumarisWindow& w, int hour, int minute) {
        w.SceneClock.ClockHour = std::uint8_t(hour);
        w.SceneClock.ClockMinute = std::uint8_t(minute);
    }
    static void FixTime(TLumarisWindow& w, std::uint32_t hour, std::int32_t minute) {
        w.UseFixedTime = true;
        w.FixedHour = hour;
        w.FixedMinute = minute;
    }
    static std::tuple<int, int, int> Colour(const TLumarisWindow& w) { return {w.ColorR, w.ColorG, w.ColorB}; }
    static std::tuple<int, int, int> PixelAt(TImage* image, int x, int y) {
        const TColor c = image->Picture()->ColorAt(x, y);
        return {RedOf(c), GreenOf(c), BlueOf(c)};
    }

    FixedClock clock;
};
