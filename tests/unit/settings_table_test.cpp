// The settings table speaks for every program: the front ends' options parse
// as it says, and the xscreensaver options file offers exactly its options
// with its labels, ranges and defaults.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "store/setting_options.h"

using namespace lumaris::store;

namespace {

// One command line and its expected outcome. The value and data fields are compared only when the
// result is Taken; in other rows they merely fill the record.
struct ParseCase {
    std::vector<std::string> args;
    bool stopRules;
    OptionResult result;
    ValueIndex value;
    std::int32_t data;
};

TEST(SettingOptionsTest, OptionsParseIntoStoredValues) {
    const ParseCase cases[] = {
        {{"--speed", "100"}, false, OptionResult::Taken, kSpeed, 100},
        {{"--speed", "0100"}, false, OptionResult::Taken, kSpeed, 100},  // decimal, never octal
        {{"--minute", "59"}, false, OptionResult::Taken, kMinute, 11},   // the stored index of the five minutes
        {{"--hour", "08"}, false, OptionResult::Taken, kHour, 8},
        {{"--no-seagull"}, false, OptionResult::Taken, kSeagull, 0},
        {{"--fixed-time"}, false, OptionResult::Taken, kTime, 1},
        {{"--local-time"}, false, OptionResult::Taken, kTime, 0},
        {{"--no-stop-on-move"}, true, OptionResult::Taken, kStopMove, 0},
        {{"--stop-on-key"}, false, OptionResult::NotASetting, kStopKey, 0},  // input is not this program's
        {{"--hour", "24"}, false, OptionResult::Bad, kHour, 0},
        {{"--hour", "0x8"}, false, OptionResult::Bad, kHour, 0},
        {{"--airplane", "-1"}, false, OptionResult::Bad, kAirplane, 0},
        {{"--speed"}, false, OptionResult::Bad, kSpeed, 0},
        {{"--window"}, false, OptionResult::NotASetting, kSpeed, 0},
    };
    for (const ParseCase& c : cases) {
        // The index is both input and output. After a taken option it stands on the last argument
        // used, 1 for "--speed 100" and 0 for "--no-seagull", so a caller's loop can simply step
        // on.
        std::size_t i = 0;
        std::vector<SettingOverride> out;
        std::string error;
        const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        ASSERT_EQ(ParseSettingOption(c.args, i, c.stopRules, out, error), c.result) << what;
        if (c.result == OptionResult::Taken) {
            ASSERT_EQ(out.size(), 1u) << what;
            EXPECT_EQ(out[0].value, c.value) << what;
            EXPECT_EQ(out[0].data, c.data) << what;
            EXPECT_EQ(i, c.args.size() - 1) << what << ": the number is taken with its option";
        } else {
            EXPECT_TRUE(out.empty()) << what;
            // Only a bad value explains itself. An option that is not a setting leaves the error
            // empty, so a caller can tell it from a setting given wrongly.
            EXPECT_EQ(error.empty(), c.result != OptionResult::Bad) << what;
        }
    }
}

TEST(SettingOptionsTest, UsageListsTheOptionsTheProgramOffers) {
    for (bool stopRules : {false, true}) {
        const std::string usage = SettingsUsage(stopRules);
        for (const StoredValue& v : kStoredValues) {
            // Stop rules are offered only when stopRules is true. Both settings are tried, so an
            // option must also be absent where it does not apply.
            const bool offered = v.flag && (stopRules || !v.stopRule);
            // An option with an off form is followed by a comma, others by a space. That end mark
            // and the two leading spaces keep one option from being found inside a longer one.
            EXPECT_EQ(usage.find(std::string("  ") + v.flag + (v.offFlag ? "," : " ")) != std::string::npos, offered)
                << v.flag;
            if (offered) {
                EXPECT_NE(usage.find(OptionHelp(v)), std::string::npos) << v.flag;
            }
        }
    }
}

// A number's range is said in one way everywhere: the usage, the man page
// and the error for a value outside it all take it from the table.
TEST(SettingOptionsTest, EveryTextGivesANumbersRangeFromTheTable) {
    const std::string usage = SettingsUsage(true), man = SettingsManOptions(true);
    for (const StoredValue& v : kStoredValues) {
        if (v.kind != OptionKind::Number) continue;
        const std::string range = std::to_string(v.lo) + " .. " + std::to_string(v.hi);
        // OptionHelp puts the range in place of %r, so the raw help must hold the mark and the
        // finished help the numbers from lo and hi.
        EXPECT_NE(std::string(v.help).find("%r"), std::string::npos) << v.flag << ": its range written by hand";
        EXPECT_NE(OptionHelp(v).find(range), std::string::npos) << v.flag;
        EXPECT_NE(usage.find(OptionHelp(v)), std::string::npos) << v.flag;
        EXPECT_NE(man.find(OptionHelp(v)), std::string::npos) << v.flag;
        // Tries the nearest number beyond each end, for a range of 0 .. 23 that is -1 and 24. The
        // LL suffix makes the sums 64-bit, so a limit at the edge of 32 bits cannot overflow.
        for (long long outside : {v.lo - 1LL, v.hi + 1LL}) {
            const std::vector<std::string> args = {v.flag, std::to_string(outside)};
            std::size_t i = 0;
            std::vector<SettingOverride> out;
            std::string error;
            EXPECT_EQ(ParseSettingOption(args, i, true, out, error), OptionResult::Bad) << v.flag << " " << outside;
            EXPECT_EQ(error, std::string(v.flag) + " needs a number from " + std::to_string(v.lo) + " to " +
                                 std::to_string(v.hi));
        }
    }
}

// Returns the text between the quotes of the first match. The leading white space in the pattern
// keeps "label" from matching inside "_label". The name enters the pattern unescaped, so it must
// hold no regex signs. A missing attribute gives an empty string, on which std::stoll throws and
// so fails the test.
std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
    return std::regex_search(element, m, pattern) ? m[1].str() : std::string();
}

TEST(SettingOptionsTest, XScreenSaverOptionsFileOffersTheTable) {
    std::ifstream file(LUMARIS_SOURCE_DIR "/platform/backends/x11/lumaris-xscreensaver.xml");
    ASSERT_TRUE(file) << "the options file";
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();

    std::set<std::string> offered;
    // Group 1 tells a number from a boolean. The class [^>] also matches line breaks, so an
    // element may span several lines, but a ">" inside an attribute value would cut it short.
    const std::regex element("<(number|boolean)\\s[^>]*>");
    // The iterator keeps references into xml and element, so both must be named variables that
    // outlive the loop.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string e = it->str();
        const bool number = (*it)[1] == "number";
        std::string flag = Attribute(e, number ? "arg" : "arg-set");
        // A number's arg has the form "--speed %"; cutting at the space leaves the bare flag to
        // look up in the table.
        if (number) flag = flag.substr(0, flag.find(' '));
        const StoredValue* row = nullptr;
        // The loop variable must be a reference, since row keeps the address of the table entry
        // beyond the loop.
        for (const StoredValue& v : kStoredValues)
            if (v.flag && flag == v.flag) row = &v;
        ASSERT_NE(row, nullptr) << e << ": no stored setting has this option";
        EXPECT_FALSE(row->stopRule) << e << ": the daemon owns the input";
        EXPECT_EQ(number, row->kind == OptionKind::Number) << e;
        EXPECT_EQ(Attribute(e, "_label"), row->label) << e;
        if (number) {
            EXPECT_EQ(Attribute(e, "arg"), std::string(row->flag) + " %") << e;
            // The file may offer a narrower range than the table but not a wider one, or the
            // slider could produce a value that the parser refuses.
            EXPECT_GE(std::stoll(Attribute(e, "low")), row->lo) << e;
            EXPECT_LE(std::stoll(Attribute(e, "high")), row->hi) << e;
            // Left at its default the option is not passed: the stored setting holds.
            EXPECT_EQ(std::stoll(Attribute(e, "default")), std::int64_t(row->defaultValue) * row->divisor) << e;
        }
        offered.insert(flag);
    }
    // The loop above proves that each element in the file has a table row; this one proves the
    // reverse, that no offered setting is left out.
    for (const StoredValue& v : kStoredValues)
        if (v.flag && !v.stopRule) {
            EXPECT_EQ(offered.count(v.flag), 1u) << v.flag << " is missing from the file";
        }
}

}  // namespace
