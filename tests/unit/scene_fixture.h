// A saver window on the headless platform, created as start-up creates it,
// for driving single scene stages.
#pragma once

#include "headless_fixture.h"
#include "platform/clock.h"
#include "saver/lumaris_window.h"

// A clock fixed at a local time and date.
class FixedClock : public lumaris::platform::Clock {
public:
    SYSTEMTIME local{2026, 6, 0, 21, 12, 0, 0, 0};
    double date = 46194;  // 2026-06-21
    SYSTEMTIME LocalTime() override { return local; }
    SYSTEMTIME SystemTime() override { return local; }
    double LocalDate() override { return date; }
};

class SceneTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        lumaris::platform::SetClock(&clock);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        lumaris::platform::SetClock(nullptr);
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
        const TColor c = TColor(image->Picture()->At(x, y));
        return {RedOf(c), GreenOf(c), BlueOf(c)};
    }

    FixedClock clock;
};
