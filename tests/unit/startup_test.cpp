#include <gtest/gtest.h>

#include "app/startup.h"
#include "headless_fixture.h"
#include "saver/lumaris_window.h"
#include "settings/lumaris_set.h"

namespace {

class ThrowingStorage : public lumaris::platform::RegistryStorage {
public:
    LONG Begin(std::unique_ptr<lumaris::platform::RegistrySession>&, std::string&) override {
        throw std::runtime_error("Out of system resources");
    }
    LONG ReadOnly(std::string&) const override { throw std::runtime_error("Out of system resources"); }
};

}  // namespace

using StartupTest = HeadlessTest;

TEST_F(StartupTest, SaverModeRunsTheWindowUntilAKeyStopsIt) {
    std::string seenClass;
    backend.PostAdvance(1200);
    backend.Post([&] {
        seenClass = backend.shownForms.at(0)->ClassName();
        LumarisWindow->DeliverKeyDown('A', 0);
    });
    backend.Post([] { FAIL() << "the loop must end after the stop"; });
    EXPECT_EQ(lumaris::app::RunLumaris({"/s"}, backend.AsTarget()), 0);
    EXPECT_EQ(seenClass, "TLumarisWindow");
    EXPECT_EQ(Application.Title, "Lumaris");
    EXPECT_EQ(Application.MainForm(), nullptr);  // freed at the end
    EXPECT_TRUE(backend.cursorVisible);
    EXPECT_NE(RegistryText().find("\"airplane\"=dword:00000000"), std::string::npos);
}

TEST_F(StartupTest, ASecondSaverEndsAtOnceWithoutReadingSettings) {
    // Another saver's window, or its claim made a moment before its window.
    for (auto* others : {&backend.foreignWindowClasses, &backend.foreignClaims}) {
        others->insert(others == &backend.foreignClaims ? lumaris::app::kSaverMutexName : "TLumarisWindow");
        EXPECT_EQ(lumaris::app::RunLumaris({"/S"}, backend.AsTarget()), 0);
        EXPECT_TRUE(backend.shownForms.empty());
        EXPECT_EQ(RegistryText(), "");
        EXPECT_TRUE(backend.cursorVisible);
        others->clear();
    }
}

TEST_F(StartupTest, OtherArgumentsOpenNothing) {
    for (const char* arg : {"/p", "/a", "x"}) {
        bool ran = false;
        backend.Post([&] { ran = true; });
        EXPECT_EQ(lumaris::app::RunLumaris({arg, "1234"}, backend.AsTarget()), 0);
        EXPECT_FALSE(ran) << arg;  // the loop was not entered
        EXPECT_EQ(RegistryText(), "") << arg;
        backend.Post([] {});
        backend.RunMessageLoop();
    }
}

TEST_F(StartupTest, DialogModeOpensTheSettingsDialogEvenBesideASaver) {
    backend.foreignWindowClasses.insert("TLumarisWindow");
    std::string caption;
    backend.Post([&] {
        caption = LumarisSet->Caption();
        LumarisSet->Close();
    });
    EXPECT_EQ(lumaris::app::RunLumaris({}, backend.AsTarget()), 0);
    EXPECT_EQ(caption, "Lumaris Settings");
}

TEST_F(StartupTest, AnExceptionDuringCreationEndsInTheStandardErrorBox) {
    ThrowingStorage throwing;
    backend.registry = &throwing;
    EXPECT_EQ(lumaris::app::RunLumaris({"/s"}, backend.AsTarget()), 0);
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, "Out of system resources");
    EXPECT_EQ(backend.messageBoxes[0].caption, "Lumaris");
    EXPECT_EQ(backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(LumarisWindow, nullptr);
    EXPECT_TRUE(backend.cursorVisible);  // the half-made window was freed, FormDestroy ran
}
