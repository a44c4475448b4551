// The stored settings, one row each: the registry value, its default, and
// the option that sets it for one run of a front end, with its label and
// help. The store, the front ends' options and usage texts, their man pages,
// the xscreensaver options file and the README's table all follow this table;
// the saver and the dialog each bind it through a table of their own
// (saver/saver_reading.cpp, settings/dialog_settings.cpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace lumaris::store {

// A row of kStoredValues; the names of the rows follow the table.
enum ValueIndex : int {};

enum class OptionKind { Switch, Number };

struct StoredValue {
    const char* name;           // the registry value's name
    std::int32_t defaultValue;  // written back where the value is missing
    OptionKind kind;
    const char* flag;      // a number's option, or a switch's "on"
    const char* offFlag;   // a switch's "off"
    const char* metavar;   // a number's argument as the usage names it
    std::int32_t lo, hi;   // the numbers the option takes
    std::int32_t divisor;  // the stored value is the option's value / divisor
    bool stopRule;         // for programs that own their input only
    const char* label;     // as settings tools label it
    const char* help;      // what the option does; a number's "%r" is its range, lo .. hi
};

// In the order both readings visit them.
constexpr StoredValue kStoredValues[] = {
    {"speed", 500, OptionKind::Number, "--speed", nullptr, "MS", 1, 100000, 1, false, "Frame interval",
     "ms between frames, %r (the dialog's: 100 .. 1000)"},
    {"stopkey", 1, OptionKind::Switch, "--stop-on-key", "--no-stop-on-key", nullptr, 0, 1, 1, true, "A key ends it",
     "a key press ends it"},
    {"stopmove", 1, OptionKind::Switch, "--stop-on-move", "--no-stop-on-move", nullptr, 0, 1, 1, true,
     "Moving the mouse ends it", "a pointer jump of more than 50 pixels ends it"},
    {"stopclick", 1, OptionKind::Switch, "--stop-on-click", "--no-stop-on-click", nullptr, 0, 1, 1, true,
     "A click ends it", "a button, a scroll or a touch ends it"},
    {"time", 0, OptionKind::Switch, "--fixed-time", "--local-time", nullptr, 0, 1, 1, false, "Show a fixed time of day",
     "show a fixed time of day (or follow the clock)"},
    {"hour", 0, OptionKind::Number, "--hour", nullptr, "H", 0, 23, 1, false, "Hour", "the fixed time's hour, %r"},
    {"minute", 0, OptionKind::Number, "--minute", nullptr, "M", 0, 59, 5, false, "Minute",
     "the fixed time's minute, %r (rounded down to five)"},
    {"dontmovestar", 0, OptionKind::Switch, "--dontmovestar", "--no-dontmovestar", nullptr, 0, 1, 1, false,
     "The stars keep their places", "the stars keep their places at night (or twinkle)"},
    {"seagull", 0, OptionKind::Switch, "--seagull", "--no-seagull", nullptr, 0, 1, 1, false, "Seagulls fly by day",
     "seagulls fly by day (or do not)"},
    {"moonphase", 0, OptionKind::Switch, "--moonphase", "--no-moonphase", nullptr, 0, 1, 1, false,
     "The moon shows its phase", "the moon shows its phase (or is full)"},
    {"airplane", 0, OptionKind::Number, "--airplane", nullptr, "N", 0, 1000, 1, false, "Airplanes",
     "how often airplanes cross, %r (0: never)"},
};

constexpr int kValueCount = int(sizeof kStoredValues / sizeof kStoredValues[0]);

// A value's row found by its name, so that a name below cannot point at
// another row wherever a row is added; a name without a row does not compile.
consteval ValueIndex ValueNamed(std::string_view name) {
    for (int i = 0; i < kValueCount; ++i)
        if (name == kStoredValues[i].name) return ValueIndex(i);
    throw "no stored value of that name";
}
inline constexpr ValueIndex kSpeed = ValueNamed("speed"), kStopKey = ValueNamed("stopkey"),
                            kStopMove = ValueNamed("stopmove"), kStopClick = ValueNamed("stopclick"),
                            kTime = ValueNamed("time"), kHour = ValueNamed("hour"), kMinute = ValueNamed("minute"),
                            kDontMoveStar = ValueNamed("dontmovestar"), kSeagull = ValueNamed("seagull"),
                            kMoonPhase = ValueNamed("moonphase"), kAirplane = ValueNamed("airplane");

// A stored setting replaced for one run.
struct SettingOverride {
    ValueIndex value;
    std::int32_t data;
};

}  // namespace lumaris::store
