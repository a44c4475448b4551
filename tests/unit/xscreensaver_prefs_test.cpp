#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/xscreensaver_prefs.h"

using lumaris::platform::posix::EditHackList;
using lumaris::platform::posix::HackChange;
using lumaris::platform::posix::HackEdit;

namespace {

const std::string kEntry = "\"Lumaris\"  lumaris-xscreensaver --root";
const std::string kLine = "  " + kEntry + "  \\n";

HackEdit Edit(const std::string& text, HackChange change, const std::string& defaults = "", bool exists = true) {
    return EditHackList(text, exists, defaults, change, "lumaris-xscreensaver", kEntry);
}

// A user's file as the daemon's settings tool writes it: comments, other
// resources, a list with a turned-off hack, a visual and a named entry.
const std::string kPrefs =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t1\n"
    "programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  \"Swirly\"  \t\tswirl --root\t\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis:\t10\n";

}  // namespace

TEST(XscreensaverPrefs, AddAppendsOneLineAfterTheListAndKeepsEveryOther) {
    const HackEdit added = Edit(kPrefs, HackChange::Add);
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_TRUE(added.changed);
    std::string expected = kPrefs;
    const std::string swirl = "  \"Swirly\"  \t\tswirl --root\t\t\t\t    \\n\n";
    expected.replace(expected.find(swirl), swirl.size(),
                     "  \"Swirly\"  \t\tswirl --root\t\t\t\t    \\n\\\n" + kLine + "\n");
    EXPECT_EQ(added.text, expected);

    // Idempotent: adding again changes nothing; removing gives the file back.
    const HackEdit again = Edit(added.text, HackChange::Add);
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.text, added.text);
    const HackEdit removed = Edit(added.text, HackChange::Remove);
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(removed.text, kPrefs);
    const HackEdit removedAgain = Edit(removed.text, HackChange::Remove);
    EXPECT_TRUE(removedAgain.ok);
    EXPECT_FALSE(removedAgain.changed);
}

TEST(XscreensaverPrefs, SelectSetsModeAndPlaceCountingEveryEntry) {
    const HackEdit selected = Edit(kPrefs, HackChange::AddAndSelect);
    ASSERT_TRUE(selected.ok) << selected.error;
    // Three entries before it (the turned-off one counts): place 3.
    EXPECT_NE(selected.text.find("mode:\t\tone\n"), std::string::npos) << selected.text;
    EXPECT_NE(selected.text.find("selected:\t3\n"), std::string::npos) << selected.text;
    EXPECT_NE(selected.text.find("timeout:\t0:10:00\n"), std::string::npos);
    EXPECT_FALSE(Edit(selected.text, HackChange::AddAndSelect).changed);

    // Removed while shown: the mode goes back to random; otherwise the
    // selected hack stays the same one though the places after it move.
    const HackEdit removed = Edit(selected.text, HackChange::Remove);
    ASSERT_TRUE(removed.ok);
    EXPECT_NE(removed.text.find("mode:\t\trandom\n"), std::string::npos) << removed.text;

    std::string lumarisFirst = kPrefs;
    const std::string maze = "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n";
    lumarisFirst.replace(lumarisFirst.find(maze), 0, kLine + "\\\n");
    const std::string modeOne = "mode:\t\trandom\n";
    lumarisFirst.replace(lumarisFirst.find(modeOne), modeOne.size(), "mode:\t\tone\n");
    const HackEdit shifted = Edit(lumarisFirst, HackChange::Remove);
    ASSERT_TRUE(shifted.ok) << shifted.error;
    EXPECT_NE(shifted.text.find("selected:\t0\n"), std::string::npos) << shifted.text;  // still maze
    EXPECT_NE(shifted.text.find("mode:\t\tone\n"), std::string::npos);

    // A choice that is no number is no place: set anew, or left as it was.
    for (const char* odd : {"-", "1-2", "x", "99999999999999999999"}) {
        std::string text = kPrefs;
        text.replace(text.find("selected:\t1"), 11, std::string("selected:\t") + odd);
        const HackEdit added = Edit(text, HackChange::AddAndSelect);
        ASSERT_TRUE(added.ok) << odd;
        EXPECT_NE(added.text.find("selected:\t3\n"), std::string::npos) << odd << ": " << added.text;
        const HackEdit removed = Edit(text, HackChange::Remove);
        ASSERT_TRUE(removed.ok) << odd;
        EXPECT_EQ(removed.text, text) << odd;
    }
}

TEST(XscreensaverPrefs, WithoutAListTheDaemonsOwnIsTakenFromItsDefaults) {
    const std::string defaults =
        "*mode:\t\t\trandom\n"
        "*programs:\t\t\t\t\t\t\t\t      \\\n"
        "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
        "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n"
        "\n";
    struct Case {
        const char* what;
        std::string prefs;
        bool exists;
        std::string expected;
    } cases[] = {
        {"no file", "", false,
         "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
         "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n" +
             kLine + "\nmode:\t\tone\nselected:\t\t2\n"},
        {"a file without a list or a last newline", "lock:\tFalse", true,
         "lock:\tFalse\nprograms:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
         "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n" +
             kLine + "\nmode:\t\tone\nselected:\t\t2\n"},
    };
    for (const auto& c : cases) {
        const HackEdit e = Edit(c.prefs, HackChange::AddAndSelect, defaults, c.exists);
        ASSERT_TRUE(e.ok) << c.what << ": " << e.error;
        EXPECT_TRUE(e.changed) << c.what;
        EXPECT_EQ(e.text, c.expected) << c.what;
    }
    // No defaults at all: a list of Lumaris alone.
    const HackEdit alone = Edit("", HackChange::Add, "", false);
    ASSERT_TRUE(alone.ok);
    EXPECT_EQ(alone.text, "programs:\\\n" + kLine + "\n");
    EXPECT_EQ(Edit(alone.text, HackChange::Remove).text, "programs:\n");
}

TEST(XscreensaverPrefs, ListsWrittenByHandAreEditedToo) {
    struct Case {
        const char* what;
        std::string before, added, removed;
    } cases[] = {
        // The line a user added after the README of old, and a plain one.
        {"ours on the list's first line", "programs:  \"Lumaris\"  /opt/lumaris-xscreensaver --root  \\n\\\n  xeyes\n",
         "", "programs:\\\n  xeyes\n"},
        {"a last entry without its separator", "programs: maze --root\n", "programs: maze --root\\n\\\n" + kLine + "\n",
         "programs: maze --root\\n\n"},
        {"ours turned off is turned on", "programs:\\\n-  \"Lumaris\" lumaris-xscreensaver --root \\n\n",
         "programs:\\\n  \"Lumaris\" lumaris-xscreensaver --root \\n\n", "programs:\n"},
        {"two entries on one line", "programs: maze \\n lumaris-xscreensaver --window-id 1 \\n swirl\n", "",
         "programs: maze \\n swirl\n"},
    };
    for (const auto& c : cases) {
        const HackEdit added = Edit(c.before, HackChange::Add);
        ASSERT_TRUE(added.ok) << c.what << ": " << added.error;
        EXPECT_EQ(added.text, c.added.empty() ? c.before : c.added) << c.what;
        const HackEdit removed = Edit(added.text, HackChange::Remove);
        ASSERT_TRUE(removed.ok) << c.what << ": " << removed.error;
        EXPECT_EQ(removed.text, c.removed) << c.what;
    }
}

TEST(XscreensaverPrefs, MalformedFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string text, reason;
    } cases[] = {
        {"a line without a colon", "mode: one\nthis is not a resource\n", "line 2"},
        {"two lists", "programs: maze\nprograms: swirl\n", "twice (lines 1 and 2)"},
        {"a continuation into nothing", "programs: maze \\n\\", "backslash"},
        {"NUL bytes", std::string("mode: one\n\0\0", 12), "NUL"},
        {"ours across lines", "programs: maze \\n \"Lumaris\" \\\n lumaris-xscreensaver --root \\n\n", "across lines"},
    };
    for (const auto& c : cases)
        for (HackChange change : {HackChange::Add, HackChange::AddAndSelect, HackChange::Remove}) {
            const HackEdit e = Edit(c.text, change);
            EXPECT_FALSE(e.ok) << c.what;
            EXPECT_NE(e.error.find(c.reason), std::string::npos) << c.what << ": " << e.error;
            EXPECT_TRUE(e.text.empty()) << c.what;
        }
}
