/*
 * Runs ChooseStartMode over a table of argument lists: no argument, or a first one beginning with
 * /c or -c, selects the settings, /s or -s the saver, and the other samples select nothing.
 */
#include <gtest/gtest.h>

#include "app/start_mode.h"

using lumaris::app::ChooseStartMode;
using lumaris::app::StartMode;

TEST(StartMode, FirstTwoCharactersOfTheLowerCasedFirstArgumentDecide) {
    struct Case {
        std::vector<std::string> args;
        StartMode expected;
    };
    // Letter case and everything after the second character are ignored, so /save counts as /s,
    // while a bare s lacks its sign.
    const Case cases[] = {
        {{}, StartMode::Settings},         {{"/c"}, StartMode::Settings},      {{"-c"}, StartMode::Settings},
        {{"/C"}, StartMode::Settings},     {{"/c:1234"}, StartMode::Settings}, {{"-config"}, StartMode::Settings},
        {{"/s"}, StartMode::Saver},        {{"-S"}, StartMode::Saver},         {{"/S"}, StartMode::Saver},
        {{"/save"}, StartMode::Saver},     {{"/s", "1234"}, StartMode::Saver}, {{"/p", "1234"}, StartMode::None},
        {{"/a"}, StartMode::None},         {{"s"}, StartMode::None},           {{"c"}, StartMode::None},
        {{"/"}, StartMode::None},          {{"x"}, StartMode::None},           {{""}, StartMode::None},
        {{"\xC3\x89/s"}, StartMode::None},  // non-ASCII bytes never turn into a key
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets let a failure message tell one empty argument, [], from no arguments.
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(ChooseStartMode(c.args), c.expected) << shown;
    }
}
