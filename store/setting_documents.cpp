#include "store/setting_documents.h"

#include <cstdio>
#include <iterator>

#include "store/setting_options.h"
#include "store/settings_table.h"

namespace lumaris::store {

namespace {

// Chooses the part of the pane a control goes to; whether it is a switch or a number comes from
// the stored value's kind.
enum class PaneRow { slider, switchBox, timeGroup };

// The values the pane lays out specially, in its order.
struct PaneControl {
    ValueIndex value;
    PaneRow row;
    const char* id;                    // nullptr: the value's name
    const char *lowLabel, *highLabel;  // a slider's ends
    std::int32_t low, high;            // a number's range as the option takes it
    bool inverted;                     // a slider whose right end is the option's low end
};

// Order counts only among rows of the same kind, since each kind is gathered into its own string.
// A value listed here needs a flag, because its control line builds the argument from it.
constexpr PaneControl kPane[] = {
    {kSpeed, PaneRow::slider, nullptr, "10 a second", "1 a second", 100, 1000, false},
    {kAirplane, PaneRow::slider, nullptr, "Most often", "Never", 0, 1000, true},
    {kSeagull, PaneRow::switchBox, nullptr, nullptr, nullptr, 0, 0, false},
    {kMoonPhase, PaneRow::switchBox, nullptr, nullptr, nullptr, 0, 0, false},
    {kDontMoveStar, PaneRow::switchBox, nullptr, nullptr, nullptr, 0, 0, false},
    {kTime, PaneRow::timeGroup, "fixedtime", nullptr, nullptr, 0, 0, false},
    {kHour, PaneRow::timeGroup, nullptr, nullptr, nullptr, 0, 23, false},
    {kMinute, PaneRow::timeGroup, nullptr, nullptr, nullptr, 0, 55, false},
};

// The value goes in unescaped, so it must hold no quote, ampersand or angle bracket.
std::string Quoted(const char* name, const std::string& value) { return std::string(name) + "=\"" + value + "\""; }

// One control at `indent`; a slider takes three lines.
std::string ControlLine(const PaneControl& c, const std::string& indent) {
    const StoredValue& v = kStoredValues[c.value];
    const std::string id = Quoted("id", c.id ? c.id : v.name);
    if (v.kind == OptionKind::Switch)
        return indent + "<boolean " + id + " " + Quoted("_label", v.label) + " " + Quoted("arg-set", v.flag) + "/>\n";
    // The stored default is scaled to the option's units: with a divisor of 5, a stored 7 appears
    // as 35. The product is taken in 64 bits so that it cannot overflow.
    const std::string range = Quoted("low", std::to_string(c.low)) + " " + Quoted("high", std::to_string(c.high)) +
                              " " + Quoted("default", std::to_string(std::int64_t(v.defaultValue) * v.divisor));
    // XScreenSaver puts the chosen number in place of the percent sign.
    const std::string arg = Quoted("arg", std::string(v.flag) + " %");
    if (c.row != PaneRow::slider)
        return indent + "<number " + id + " type=\"spinbutton\" " + arg + " " + Quoted("_label", v.label) + " " +
               range + "/>\n";
    // Eight is the length of "<number ", so the further lines start under the first attribute.
    const std::string more(indent.size() + 8, ' ');
    return indent + "<number " + id + " type=\"slider\" " + arg + "\n" + more + Quoted("_label", v.label) + " " +
           Quoted("_low-label", c.lowLabel) + " " + Quoted("_high-label", c.highLabel) + "\n" + more + range +
           (c.inverted ? " convert=\"invert\"" : "") + "/>\n";
}

// Gives nullptr for a value without a layout row, which is how the options file finds what is left
// over.
const PaneControl* PaneControlOf(int value) {
    for (const PaneControl& c : kPane)
        if (c.value == value) return &c;
    return nullptr;
}

}  // namespace

std::string XScreenSaverOptionsFile() {
    std::string sliders, switches, group;
    for (const PaneControl& c : kPane) {
        if (c.row == PaneRow::slider) sliders += ControlLine(c, "  ") + "\n";
        if (c.row == PaneRow::switchBox) switches += ControlLine(c, "  ");
        if (c.row == PaneRow::timeGroup) group += ControlLine(c, "    ");
    }
    // Values the pane does not lay out: a plain control after the switches.
    for (int i = 0; i < kValueCount; ++i) {
        const StoredValue& v = kStoredValues[i];
        if (v.stopRule || !v.flag || PaneControlOf(i)) continue;
        const PaneControl plain{ValueIndex(i), PaneRow::switchBox, nullptr, nullptr, nullptr,
                                v.lo,          v.hi * v.divisor,   false};
        switches += ControlLine(plain, "  ");
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
           "<screensaver name=\"lumaris-xscreensaver\" _label=\"Lumaris\">\n\n"
           "  <command arg=\"--root\"/>\n\n" +
           sliders + switches + "\n  <hgroup>\n" + group +
           "  </hgroup>\n\n"
           "  <_description>\n"
           "A painted sea scene that follows the time of day: sky bands, the sun or the\n"
           "moon with its phase, stars, an airplane with its contrails, wave glints and\n"
           "seagulls. Options left at their defaults keep the settings stored by\n"
           "\"lumaris /c\"; a changed one overrides its setting while the hack runs.\n"
           "\n"
           "Written by Corvanta; 2026.\n"
           "  </_description>\n"
           "</screensaver>\n";
}

// One row per stored value, in the table's order, with ranges and defaults in stored units rather
// than the option's.
std::string ReadmeSettingsTable() {
    std::string table = "| Value | Meaning | Stored | Default |\n|---|---|---|---|\n";
    for (const StoredValue& v : kStoredValues) {
        std::string stored = "1 = on, 0 = off";
        if (v.kind == OptionKind::Number) {
            // With a divisor of 5, limits of 0 and 55 are shown as 0–11, followed by the divisor.
            stored = std::to_string(v.lo / v.divisor) + "–" + std::to_string(v.hi / v.divisor);
            if (v.divisor != 1) stored += " (÷ " + std::to_string(v.divisor) + ")";
        }
        table += std::string("| `") + v.name + "` | " + OptionHelp(v) + " | " + stored + " | " +
                 std::to_string(v.defaultValue) + " |\n";
    }
    return table;
}

// Writes lines in the form of a .reg file, where a dword is eight hexadecimal digits: 500 becomes
// 000001f4.
std::string FirstRunValues() {
    std::string lines;
    for (const StoredValue& v : kStoredValues) {
        char data[16];
        // The cast makes a negative default print as its two's complement bits; eight digits and
        // the terminator fit the buffer.
        std::snprintf(data, sizeof data, "%08x", unsigned(v.defaultValue));
        lines += std::string("\"") + v.name + "\"=dword:" + data + "\n";
    }
    return lines;
}

}  // namespace lumaris::store
