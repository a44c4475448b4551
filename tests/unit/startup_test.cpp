#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "headless_fixture.h"
#include "platform/posix/front_end_desktop.h"
#include "saver/lumaris_window.h"
#include "settings/lumaris_set.h"
#include "platform/posix/stderr_message.h"

namespace {

class ThrowingStorage : public lumaris::platform::RegistryStorage {
public:
    LONG Begin(std::unique_ptr<lumaris::platform::RegistrySession>&, std::string&) override {
        throw std::runtime_error("Out of system resources");
    }
    LONG ReadOnly(std::string&) const override { throw std::runtime_error("Out of system resources"); }
};

// A front end's widget set and desktop, each an object of its own: it sees
// the forms come, and has a screen and a pointer of its own.
struct FormsSeen : lumaris::platform::NoWidgets {
    std::vector<std::string> shown;
    void FormShown(TForm& form) override { shown.push_back(form.ClassName()); }
};
struct OwnScreen : lumaris::platform::posix::FrontEndDesktop {
    OwnScreen() : FrontEndDesktop("lumaris-test") {}
    int ScreenWidth() override { return 640; }
    int ScreenHeight() override { return 470; }
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    bool cursorVisible = true;
};

}  // namespace

using StartupTest = HeadlessTest;

// The headless backend serves as event loop, presenter and services only:
// the forms, the screen, the window lookup and the pointer are asked of the
// objects installed for them. As a desktop the backend would say another
// saver runs; the front end's desktop looks up no windows.
TEST_F(StartupTest, EachRoleIsAskedOfTheObjectInstalledForIt) {
    FormsSeen widgets;
    OwnScreen desktop;
    backend.foreignWindowClasses.insert("TLumarisWindow");
    int pictureWidth = 0, pictureHeight = 0;
    bool cursorHidden = false, presented = false;
    backend.PostAdvance(1200);
    backend.Post([&] {
        pictureWidth = LumarisWindow->Image1->Picture()->Width;
        pictureHeight = LumarisWindow->Image1->Picture()->Height;
        cursorHidden = !desktop.cursorVisible;
        // The frames went to the picture's present target, made by the backend as presenter.
        presented = LumarisWindow->Image1->Target() && !backend.shownParts.empty();
        LumarisWindow->DeliverKeyDown('A', 0);
    });
    const lumaris::platform::Target target{backend, backend, widgets, desktop, backend};
    EXPECT_EQ(lumaris::app::RunLumaris({"/s"}, target), 0);
    EXPECT_EQ(widgets.shown, std::vector<std::string>{"TLumarisWindow"});
    EXPECT_TRUE(backend.shownForms.empty());
    EXPECT_EQ(pictureWidth, 640);
    EXPECT_EQ(pictureHeight, 470);
    EXPECT_TRUE(cursorHidden);
    EXPECT_TRUE(desktop.cursorVisible);  // again at the end
    EXPECT_TRUE(presented);
}

// A front end's error box is a line on stderr under its name, not a box.
TEST_F(StartupTest, AFrontEndSaysItsErrorBoxOnStderr) {
    ThrowingStorage throwing;
    backend.registry = &throwing;
    FormsSeen widgets;
    OwnScreen desktop;
    testing::internal::CaptureStderr();
    EXPECT_EQ(lumaris::app::RunLumaris({"/s"}, {backend, backend, widgets, desktop, backend}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumaris-test: Out of system resources\n");
    EXPECT_TRUE(backend.messageBoxes.empty());
}

// The program's name once: a caption that only names it is left out.
TEST(MessageOnStderr, NamesTheProgramOnce) {
    struct Case {
        const char* program;
        const char* caption;
        const char* expected;
    } cases[] = {
        {"lumaris", "Lumaris", "lumaris: cannot open\n"},
        {"lumaris-wayland", "Lumaris", "lumaris-wayland: cannot open\n"},
        {"lumaris", "", "lumaris: cannot open\n"},
        {"lumaris", "Error", "lumaris: Error: cannot open\n"},
        {"lumaris", "Lumaris Settings", "lumaris: Lumaris Settings: cannot open\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        lumaris::platform::posix::MessageOnStderr(c.program, "cannot open", c.caption);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.program << " / " << c.caption;
    }
}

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
