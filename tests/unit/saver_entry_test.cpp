// The way in for front ends and tools: the stored settings are only read, a
// run's overrides reach the window as if they had been stored, and an
// unreadable store gives the defaults.
#include <gtest/gtest.h>

#include <vector>

#include "app/saver_entry.h"
#include "scene/random_sources.h"
#include "scene_fixture.h"

using lumaris::app::SaverEntry;
using namespace lumaris::store;

namespace {

using SaverEntryTest = SceneTest;

// Both random sources are put to fixed states and the two timers stopped, so two calls given the
// same settings must draw the same three frames. The pixels are returned as a copy because the
// entry frees its window when it goes.
std::vector<std::uint32_t> FrameAfter(SaverEntry& entry, const std::vector<SettingOverride>& overrides) {
    lumaris::scene::ResetIntegerSource();
    TLumarisWindow& w = entry.Open(overrides);
    w.Timer1->SetEnabled(false);
    w.RandTimer->SetEnabled(false);
    lumaris::scene::SeedRealSource(7);
    for (int i = 0; i < 3; ++i) w.RenderFrame();
    const TBitmap& bitmap = *w.Image1->Picture();
    return std::vector<std::uint32_t>(bitmap.Pixels(), bitmap.Pixels() + std::size_t(bitmap.Width) * bitmap.Height);
}

// The store holds speed 1000 and gulls on, and the overrides contradict both. Time, hour and
// minute are absent from it, so overrides must also supply values that were never stored. The
// minute counts in steps of five: 3 gives minute 15.
TEST_F(SaverEntryTest, OverridesActAsStoredValuesAndNothingIsWritten) {
    backend.screenWidth = 320;
    backend.screenHeight = 200;
    const std::string stored = SettingsFile("\"speed\"=dword:000003e8\r\n\"seagull\"=dword:00000001\r\n");
    const std::vector<SettingOverride> overrides = {{kTime, 1}, {kHour, 6}, {kMinute, 3}, {kSpeed, 200}, {kSeagull, 0}};
    std::vector<std::uint32_t> overridden;
    lumaris::platform::MemoryRegistryStorage file(stored);
    {
        // The inner block ends this entry, so that the freed window can be checked and the second
        // entry opens its own.
        SaverEntry entry("test", backend.AsTarget(), file);
        overridden = FrameAfter(entry, overrides);
        EXPECT_TRUE(LumarisWindow->UseFixedTime);
        EXPECT_EQ(LumarisWindow->FixedHour, 6u);
        EXPECT_EQ(LumarisWindow->FixedMinute, 15);
        EXPECT_EQ(LumarisWindow->Timer1->Interval(), 200u);
        EXPECT_FALSE(LumarisWindow->GullsOn);
    }
    EXPECT_EQ(LumarisWindow, nullptr) << "the entry frees its window";
    EXPECT_EQ(file.Text(), stored) << "not even the missing defaults are written back";

    // The same five values, now stored (0xc8 is 200) and opened without overrides, must give the
    // same picture pixel for pixel.
    lumaris::platform::MemoryRegistryStorage asStored(
        SettingsFile("\"speed\"=dword:000000c8\r\n\"time\"=dword:00000001\r\n\"hour\"=dword:00000006\r\n"
                     "\"minute\"=dword:00000003\r\n\"seagull\"=dword:00000000\r\n"));
    SaverEntry entry("test", backend.AsTarget(), asStored);
    EXPECT_EQ(FrameAfter(entry, {}), overridden);
}

TEST_F(SaverEntryTest, AnUnreadableStoreGivesTheDefaults) {
    FailingStorage failing;
    SaverEntry entry("test", backend.AsTarget(), failing);
    TLumarisWindow& w = entry.Open({});
    EXPECT_EQ(w.Timer1->Interval(), 500u);
    EXPECT_TRUE(w.StopOnKey);
    EXPECT_FALSE(w.UseFixedTime);
    EXPECT_TRUE(backend.messageBoxes.empty()) << "the copy opens; only stderr tells";
}

}  // namespace
