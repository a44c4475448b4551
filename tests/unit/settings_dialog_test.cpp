#include <gtest/gtest.h>

#include "app/startup.h"
#include "headless_fixture.h"
#include "platform/base/winapi.h"
#include "settings/about_box.h"
#include "settings/lumaris_set.h"
#include "settings/version.h"

namespace {

// Gives speed 500 as "speed"=dword:000001f4 plus CRLF. Seeding and searching use the same text, so
// the zero padding and the line end must match the store's own format. The buffer holds names of
// up to 44 characters; snprintf would cut off a longer line.
std::string Dword(const char* name, std::uint32_t v) {
    char line[64];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\r\n", name, v);
    return line;
}

// The store of `inner`, whose saves fail while `full` is set (a full disk).
class FullStorage : public lumaris::platform::RegistryStorage {
public:
    explicit FullStorage(lumaris::platform::RegistryStorage& inner) : inner_(inner) {}
    bool full = true;
    LONG Begin(std::unique_ptr<lumaris::platform::RegistrySession>& session, std::string& text) override {
        auto result = std::make_unique<Session>(*this);
        if (const LONG status = inner_.Begin(result->inner, text); status != ERROR_SUCCESS) return status;
        session = std::move(result);
        return ERROR_SUCCESS;
    }
    LONG ReadOnly(std::string& text) const override { return inner_.ReadOnly(text); }

private:
    struct Session : lumaris::platform::RegistrySession {
        explicit Session(const FullStorage& storage) : storage(storage) {}
        bool Save(const std::string& text) override { return !storage.full && inner->Save(text); }
        const FullStorage& storage;
        std::unique_ptr<lumaris::platform::RegistrySession> inner;
    };
    lumaris::platform::RegistryStorage& inner_;
};

}  // namespace

class SettingsDialogTest : public HeadlessTest {
protected:
    void TearDown() override {
        HeadlessTest::TearDown();
        // The pointer is global and would otherwise carry this test's dialog into the next one.
        LumarisSet = nullptr;
    }
    TLumarisSet& Open(const std::string& text) {
        // The registry must be filled before the form is created, because creating the form reads
        // the settings and writes defaults for missing ones.
        registry = lumaris::platform::MemoryRegistryStorage(text);
        Application.CreateForm(LumarisSet);
        return *LumarisSet;
    }
    // Reopens the dialog on what is stored now.
    TLumarisSet& Reopen() {
        // This ends the old dialog, so a reference from Open must not be used after Reopen. An OK
        // click has terminated Application by then, hence the Initialize before the new form.
        Application.FreeForms();
        Application.Initialize();
        Application.CreateForm(LumarisSet);
        return *LumarisSet;
    }
    bool Stored(const char* name, std::uint32_t v) const {
        // The opening quote in the searched text keeps a short name from matching the end of a
        // longer one.
        return RegistryText().find(Dword(name, v)) != std::string::npos;
    }
};

TEST_F(SettingsDialogTest, FirstStartShowsTheDefaults) {
    TLumarisSet& d = Open("");
    EXPECT_EQ(d.Caption(), "Lumaris Settings");
    EXPECT_EQ(std::make_pair(d.ClientWidth(), d.ClientHeight()), std::make_pair(430, 366));
    EXPECT_EQ(d.SpeedSet->Position(), 500);
    EXPECT_TRUE(d.CheckKey->Checked() && d.CheckMouseMove->Checked() && d.CheckMouseClick->Checked());
    EXPECT_TRUE(d.NowTime->Checked());
    EXPECT_FALSE(d.EditTime->Checked());
    EXPECT_FALSE(d.EditHour->Enabled() || d.EditMinute->Enabled());
    EXPECT_EQ(d.EditHour->Text(), "0");
    EXPECT_EQ(d.EditMinute->Text(), "0");
    EXPECT_FALSE(d.CheckSeagull->Checked() || d.CheckDontMoveStars->Checked() || d.CheckMoonPhase->Checked());
    // The slider runs against the stored value, position = 1000 - stored, so the stored 0 checked
    // below appears as 1000.
    EXPECT_EQ(d.AirPlaneCount->Position(), 1000);
    EXPECT_TRUE(Stored("speed", 500) && Stored("airplane", 0));  // the reading wrote the defaults
}

TEST_F(SettingsDialogTest, AFixedTimeIsStoredAsHourAndMinuteIndex) {
    TLumarisSet& d = Open("");
    d.EditTime->Click();
    EXPECT_TRUE(d.EditHour->Enabled() && d.EditMinute->Enabled());
    EXPECT_FALSE(d.NowTime->Checked());
    d.EditHour->SetItemIndex(7);
    d.EditMinute->SetItemIndex(7);  // "35"
    EXPECT_EQ(d.EditMinute->Text(), "35");
    d.Button1->Click();
    // The store gets the list index, not the minute: entry 7 is 7 * 5 = 35. For hours index and
    // value are the same.
    EXPECT_TRUE(Stored("time", 1) && Stored("hour", 7) && Stored("minute", 7));
    EXPECT_TRUE(Application.Terminated());  // OK closes the dialog
}

TEST_F(SettingsDialogTest, LocalClockLeavesTheFixedTimeStoredAndShownDisabled) {
    TLumarisSet& d = Open(SettingsFile(Dword("time", 1) + Dword("hour", 9) + Dword("minute", 3)));
    EXPECT_TRUE(d.EditTime->Checked() && d.EditHour->Enabled());
    d.NowTime->Click();
    d.Button1->Click();
    // Choosing the local clock changes only the time flag; hour 9 and minute index 3 survive and
    // come back below as 9 and 15.
    EXPECT_TRUE(Stored("time", 0) && Stored("hour", 9) && Stored("minute", 3));
    TLumarisSet& again = Reopen();
    EXPECT_TRUE(again.NowTime->Checked());
    EXPECT_FALSE(again.EditHour->Enabled());
    EXPECT_EQ(again.EditHour->Text(), "9");
    EXPECT_EQ(again.EditMinute->Text(), "15");
}

TEST_F(SettingsDialogTest, OddStoredValuesAreShownAsTheControlsAllowAndWrittenBackClean) {
    TLumarisSet& d = Open(SettingsFile(Dword("speed", 0) + Dword("stopkey", 2) + Dword("seagull", 1) +
                                       Dword("minute", 4) + Dword("airplane", 0xFFFFFFFF) + Dword("hour", 30)));
    EXPECT_EQ(d.SpeedSet->Position(), 100);
    EXPECT_FALSE(d.CheckKey->Checked());
    EXPECT_TRUE(d.CheckSeagull->Checked());
    EXPECT_EQ(d.EditHour->ItemIndex(), -1);  // outside 0..23: no selection
    EXPECT_EQ(d.EditMinute->Text(), "20");
    EXPECT_EQ(d.AirPlaneCount->Position(), 1000);
    d.EditTime->Click();
    d.Button1->Click();
    // The empty hour box keeps the stored hour instead of writing -1.
    EXPECT_TRUE(Stored("speed", 100) && Stored("stopkey", 0) && Stored("hour", 30) && Stored("minute", 4));
}

// Hour and minute indices a box has no item for, and airplane values at the
// ends of 32 bits: what the boxes and the slider show, and what OK stores.
TEST_F(SettingsDialogTest, IndicesWithoutAnItemAndAirplaneValuesWrapAsTheSaverReadsThem) {
    const struct {
        std::uint32_t hour, minute, airplane;
        int hourIndex, minuteIndex, position;
        std::uint32_t storedHour, storedMinute, storedAirplane;
    } cases[] = {
        {30, 99, 500, -1, -1, 500, 30, 99, 500},  // both boxes empty: both values kept
        {23, 12, 0, 23, -1, 1000, 23, 12, 0},
        {0xFFFFFFFF, 11, 1000, -1, 11, 0, 0xFFFFFFFF, 11, 1000},
        // 1000 - v in 32 bits: the saver's PlaneRarity is negative, airplanes fly
        // at every chance, and the slider stands at "most".
        {7, 7, 0x80000000, 7, 7, 0, 7, 7, 1000},
        {7, 7, 0x7FFFFFFF, 7, 7, 0, 7, 7, 1000},
        {7, 7, 0xFFFFFFFF, 7, 7, 1000, 7, 7, 0},  // 1001: the slider's right end
        {7, 7, 0xFFFFFC18, 7, 7, 1000, 7, 7, 0},  // -1000
    };
    for (const auto& c : cases) {
        TLumarisSet& d = Open(SettingsFile(Dword("time", 1) + Dword("hour", c.hour) + Dword("minute", c.minute) +
                                           Dword("airplane", c.airplane)));
        EXPECT_EQ(d.EditHour->ItemIndex(), c.hourIndex) << c.hour;
        EXPECT_EQ(d.EditMinute->ItemIndex(), c.minuteIndex) << c.minute;
        EXPECT_EQ(d.AirPlaneCount->Position(), c.position) << c.airplane;
        d.Button1->Click();
        EXPECT_TRUE(Stored("time", 1) && Stored("hour", c.storedHour) && Stored("minute", c.storedMinute))
            << c.hour << ":" << c.minute << "\n"
            << RegistryText();
        EXPECT_TRUE(Stored("airplane", c.storedAirplane)) << c.airplane << "\n" << RegistryText();
        Application.FreeForms();
        Application.Initialize();
    }
}

TEST_F(SettingsDialogTest, HourMissingWhileMinuteExists) {
    TLumarisSet& d = Open(SettingsFile(Dword("minute", 11)));
    // Each value falls back by itself: the absent hour gives 0 while the stored minute index 11
    // still gives 55.
    EXPECT_EQ(d.EditHour->Text(), "0");
    EXPECT_EQ(d.EditMinute->Text(), "55");
}

TEST_F(SettingsDialogTest, ADraggedSliderPositionIsStoredUnchanged) {
    TLumarisSet& d = Open("");
    // Uneven numbers show that no rounding to a step takes place; 263 planes on the slider are
    // stored as 1000 - 263 = 737.
    d.SpeedSet->SetPosition(437);
    d.AirPlaneCount->SetPosition(263);
    d.Button1->Click();
    EXPECT_TRUE(Stored("speed", 437) && Stored("airplane", 737));
}

TEST_F(SettingsDialogTest, EscCancelsWithoutStoringEvenWithVersionFocused) {
    TLumarisSet& d = Open("");
    // Taken after Open, since opening an empty store already writes the defaults. The click that
    // follows leaves a change that a wrong save would reveal.
    const std::string before = RegistryText();
    d.CheckSeagull->Click();
    d.SetActiveControl(d.Button3);
    d.DeliverKeyDown(VK_ESCAPE, 0);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(RegistryText(), before);
    EXPECT_TRUE(backend.shownForms.empty() || backend.shownForms.back() != AboutBox);
}

TEST_F(SettingsDialogTest, EnterPressesOkUnlessAButtonHasTheFocus) {
    TLumarisSet& d = Open("");
    d.SetActiveControl(d.CheckMoonPhase);
    d.DeliverKeyDown(VK_SPACE, 0);
    EXPECT_TRUE(d.CheckMoonPhase->Checked());
    // The focused check box reacts to Space but leaves Enter to the OK button.
    d.DeliverKeyDown(VK_RETURN, 0);
    EXPECT_TRUE(Stored("moonphase", 1));
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(SettingsDialogTest, KeyboardAloneChoosesAFixedTime) {
    TLumarisSet& d = Open("");
    d.Show();
    EXPECT_EQ(d.ActiveControl(), d.SpeedSet);  // first in tab order
    // Tab to the checked radio button, arrow to EditTime, Tab to the hour box.
    for (TControl* expected : std::vector<TControl*>{d.CheckKey, d.CheckMouseMove, d.CheckMouseClick, d.NowTime}) {
        d.DeliverKeyDown(VK_TAB, 0);
        EXPECT_EQ(d.ActiveControl(), expected) << expected->Name;
    }
    // The arrow moves within the radio group and checks the button it reaches. That enables the
    // hour box, which Tab can only then reach.
    d.DeliverKeyDown(VK_DOWN, 0);
    EXPECT_TRUE(d.EditTime->Checked());
    d.DeliverKeyDown(VK_TAB, 0);
    EXPECT_EQ(d.ActiveControl(), d.EditHour);
    for (int i = 0; i < 7; ++i) d.DeliverKeyDown(VK_DOWN, 0);
    d.DeliverKeyDown('O', ssAlt);  // &OK
    EXPECT_TRUE(Stored("time", 1) && Stored("hour", 7) && Stored("minute", 0));
}

TEST_F(SettingsDialogTest, OpenFailureShowsTheErrorBoxAndTheResourceDefaults) {
    FailingStorage failing;
    backend.registry = &failing;
    Application.CreateForm(LumarisSet);
    TLumarisSet& d = *LumarisSet;
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, "レジストリアクセスエラー");
    EXPECT_EQ(backend.messageBoxes[0].flags, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(d.SpeedSet->Position(), 100);
    EXPECT_FALSE(d.CheckKey->Checked() || d.CheckMouseMove->Checked() || d.CheckMouseClick->Checked());
    EXPECT_TRUE(d.NowTime->Checked());
    EXPECT_FALSE(d.EditHour->Enabled());
    EXPECT_EQ(d.EditHour->ItemIndex(), -1);
    EXPECT_EQ(d.AirPlaneCount->Position(), 500);
    d.Button1->Click();  // saving fails the same way, and the dialog stays for Cancel
    EXPECT_EQ(backend.messageBoxes.size(), 2u);
    EXPECT_FALSE(Application.Terminated());
    d.Button2->Click();
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(SettingsDialogTest, AFailedSaveShowsTheErrorBoxAndKeepsTheDialogWithTheUsersValues) {
    TLumarisSet& d = Open(SettingsFile(Dword("speed", 300)));
    FullStorage storage(registry);
    backend.registry = &storage;
    const std::string before = RegistryText();
    d.SpeedSet->SetPosition(700);
    d.CheckSeagull->SetChecked(true);
    d.Button1->Click();
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, "レジストリアクセスエラー");
    EXPECT_EQ(backend.messageBoxes[0].caption, "Error");
    EXPECT_EQ(backend.messageBoxes[0].flags, MB_ICONWARNING | MB_OK);
    EXPECT_FALSE(Application.Terminated());
    EXPECT_EQ(RegistryText(), before);
    EXPECT_EQ(d.SpeedSet->Position(), 700);
    EXPECT_TRUE(d.CheckSeagull->Checked());
    // Once the disk has room, OK again stores the same values and closes.
    storage.full = false;
    d.Button1->Click();
    EXPECT_TRUE(Stored("speed", 700) && Stored("seagull", 1));
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
}

TEST_F(SettingsDialogTest, VersionOpensAFreshModalBoxEachTimeWithoutTouchingTheStore) {
    TLumarisSet& d = Open(SettingsFile(Dword("seagull", 1)));
    d.Show();
    const std::string before = RegistryText();
    std::vector<TAboutBox*> seen;
    std::vector<std::size_t> shownAtOnce;
    for (int press = 0; press < 2; ++press) {
        // Posted before the click, because Click returns only once the modal box has closed; the
        // callback runs inside it and has to close it.
        backend.Post([&] {
            seen.push_back(AboutBox);
            shownAtOnce.push_back(backend.shownForms.size());
            EXPECT_EQ(AboutBox->Caption(), "Version Information");
            EXPECT_EQ(AboutBox->Label2->Caption(), LUMARIS_VERSION);
            AboutBox->DeliverKeyDown(VK_ESCAPE, 0);  // no cancel button: nothing happens
            EXPECT_EQ(AboutBox->ModalResult, mrNone);
            AboutBox->DeliverKeyDown(VK_RETURN, 0);  // OK
        });
        d.Button3->Click();
        // The box is gone after each press, so the pointers kept in seen may be counted but not
        // followed.
        EXPECT_EQ(AboutBox, nullptr);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(backend.shownForms, (std::vector<TForm*>{&d}));
    EXPECT_EQ(shownAtOnce, (std::vector<std::size_t>{2, 2}));  // the dialog and one box, never two boxes
    EXPECT_EQ(RegistryText(), before);
    EXPECT_TRUE(d.CheckSeagull->Checked());
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(SettingsDialogTest, StartUpRunsTheDialogUntilItCloses) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/c"}}) {
        // RunLumaris blocks until the dialog closes, so the closing command is queued first;
        // LumarisSet is looked up only when the callback runs.
        backend.Post([] { LumarisSet->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });  // the close box
        EXPECT_EQ(lumaris::app::RunLumaris(args, backend.AsTarget()), 0);
        EXPECT_EQ(LumarisSet, nullptr);
    }
}

TEST(AboutIcon, IsThirtyTwoSquareInSixteenColours) {
    const TBitmap icon = MakeAboutIcon();
    EXPECT_EQ(std::make_pair(icon.Width, icon.Height), std::make_pair(32, 32));
    const std::set<std::uint32_t> vga = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                         0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::set<std::uint32_t> used(icon.Pixels(), icon.Pixels() + icon.PixelCount());
    for (std::uint32_t c : used) EXPECT_TRUE(vga.count(c)) << std::hex << c;
    // Without a minimum number of colours a blank icon would pass the palette check.
    EXPECT_GE(used.size(), 5u);
}
