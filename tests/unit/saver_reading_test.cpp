#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "headless_fixture.h"
#include "saver/lumaris_window.h"
#include "platform/base/winapi.h"
#include "saver/saver_reading.h"

class SaverReadingTest : public HeadlessTest {
protected:
    // Constructs the window (resource state only) and runs the saver reading.
    TLumarisWindow& Read(const std::string& valueLines, bool haveKey = true) {
        // With haveKey false the registry is empty, without even the settings key; with true and
        // no lines the key would exist without values. The text must be in place before the load
        // below.
        registry = lumaris::platform::MemoryRegistryStorage(haveKey ? SettingsFile(valueLines) : "");
        window = new TLumarisWindow(&Application);
        lumaris::saver::LoadSaverSettings(*window);
        return *window;
    }
    // Constructed with Application as its owner and not deleted here. After FreeForms it must not
    // be used until Read has set it again.
    TLumarisWindow* window = nullptr;
};

TEST_F(SaverReadingTest, FirstRunWritesEveryDefaultInTableOrder) {
    TLumarisWindow& w = Read("", false);
    // The value lines spelt out as the end-to-end tests expect them (a test
    // holds the file to the settings table), here with the file's CRLF.
    std::ifstream file(LUMARIS_SOURCE_DIR "/tests/e2e/first_run_values.txt");
    // getline drops the line feed, so the CRLF is put back on each line. A file that cannot be
    // opened leaves this empty, which the assertion reports before the comparison.
    std::string values;
    for (std::string line; std::getline(file, line);) values += line + "\r\n";
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(
        RegistryText(),
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n" + values);
    EXPECT_EQ(w.Timer1->Interval(), 500u);
    EXPECT_TRUE(w.StopOnKey && w.StopOnMove && w.StopOnClick);
    EXPECT_FALSE(w.UseFixedTime || w.StarsStill || w.GullsOn || w.MoonPhaseOn);
    EXPECT_EQ(w.PlaneRarity, 1000);
}

TEST_F(SaverReadingTest, StoredValuesMapOntoTheFields) {
    TLumarisWindow& w = Read(
        "\"speed\"=dword:00000000\r\n\"stopkey\"=dword:00000002\r\n\"stopmove\"=dword:00000001\r\n"
        "\"stopclick\"=dword:ffffffff\r\n\"time\"=dword:00000001\r\n\"hour\"=dword:00000017\r\n"
        "\"minute\"=dword:00000007\r\n\"dontmovestar\"=dword:00000001\r\n\"seagull\"=dword:00000003\r\n"
        "\"moonphase\"=dword:00000001\r\n\"airplane\"=dword:000003e8\r\n");
    EXPECT_EQ(w.Timer1->Interval(), 0u);  // never ticks
    EXPECT_FALSE(w.StopOnKey);            // flags count only when exactly 1
    EXPECT_TRUE(w.StopOnMove);
    EXPECT_FALSE(w.StopOnClick);
    EXPECT_TRUE(w.UseFixedTime);
    EXPECT_EQ(w.FixedHour, 23u);
    EXPECT_EQ(w.FixedMinute, 35);
    EXPECT_TRUE(w.StarsStill);
    EXPECT_FALSE(w.GullsOn);
    EXPECT_TRUE(w.MoonPhaseOn);
    EXPECT_EQ(w.PlaneRarity, 0);
}

TEST_F(SaverReadingTest, AirplaneValueBecomesRarity) {
    // Rarity is 1000 minus the stored value taken as signed: 0x3e8 (1000) gives 0, 0xffffffff (-1)
    // gives 1001 and 0x3ea (1002) gives -2. Nothing is clamped at either end.
    for (auto [stored, rarity] : {std::pair{"00000000", 1000}, {"000003e8", 0}, {"ffffffff", 1001}, {"000003ea", -2}}) {
        TLumarisWindow& w = Read(std::string("\"airplane\"=dword:") + stored + "\r\n");
        EXPECT_EQ(w.PlaneRarity, rarity) << stored;
        Application.FreeForms();
    }
}

// The first four bytes of this speed would read as 100, so an interval of 500 shows that the
// five-byte value is dropped whole and not cut short.
TEST_F(SaverReadingTest, MoreThanFourBytesCountsAsMissingAndIsOverwritten) {
    TLumarisWindow& w = Read("\"speed\"=hex(4):64,00,00,00,00\r\n\"stopkey\"=hex(4):00,00,00,00,00\r\n");
    EXPECT_EQ(w.Timer1->Interval(), 500u);
    EXPECT_TRUE(w.StopOnKey);
    EXPECT_NE(RegistryText().find("\"speed\"=dword:000001f4\r\n\"stopkey\"=dword:00000001\r\n"), std::string::npos);
    EXPECT_EQ(RegistryText().find("hex(4)"), std::string::npos);
}

// Not the fields' zeros: with every stop rule off nothing but outside means
// would end a saver whose settings could not be read.
TEST_F(SaverReadingTest, OpenFailureShowsTheErrorBoxAndLeavesEveryFieldAtItsDefault) {
    FailingStorage failing;
    backend.registry = &failing;
    window = new TLumarisWindow(&Application);
    lumaris::saver::LoadSaverSettings(*window);
    // One box for the whole load, not one for each value that could not be read.
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, "レジストリアクセスエラー");
    EXPECT_EQ(backend.messageBoxes[0].caption, "Error");
    EXPECT_EQ(backend.messageBoxes[0].flags, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(window->Timer1->Interval(), 500u);
    EXPECT_TRUE(window->StopOnKey && window->StopOnMove && window->StopOnClick);
    EXPECT_FALSE(window->UseFixedTime || window->StarsStill || window->GullsOn || window->MoonPhaseOn);
    EXPECT_EQ(window->FixedHour, 0u);
    EXPECT_EQ(window->FixedMinute, 0);
    EXPECT_EQ(window->PlaneRarity, 1000);
}
