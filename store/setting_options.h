// The stored settings as command-line options of the front ends, their usage
// lines and their man page entries, all from the settings table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/settings_table.h"

namespace lumaris::store {

// A number in [lo, hi] written in `base` (0: as C writes it, 0x... too); the
// whole text must be the number.
bool ParseNumber(const char* text, long long lo, long long hi, long long& value, int base = 10);

// The argument after args[i] (i moves onto it), or nullptr after the last.
const char* TakeValue(const std::vector<std::string>& args, std::size_t& i);

enum class OptionResult { NotASetting, Taken, Bad };

// Reads args[i] as a setting's option (and args[i + 1] as its number, moving
// i past it). `stopRules`: the program owns its input, so the stop rules are
// options too. On Bad, `error` says why.
OptionResult ParseSettingOption(const std::vector<std::string>& args, std::size_t& i, bool stopRules,
                                std::vector<SettingOverride>& out, std::string& error);

// A front end's command line: --help (or -h), the program's own options
// (`own` answers for args[i] as ParseSettingOption does), and the settings'
// options. False with `error` on an unknown or bad option.
bool ParseFrontEndOptions(
    const std::vector<std::string>& args, bool stopRules,
    const std::function<OptionResult(const std::vector<std::string>&, std::size_t&, std::string&)>& own, bool& help,
    std::vector<SettingOverride>& out, std::string& error);

// What a front end does with its parsed command line before it starts: a bad
// one prints the error and the usage on stderr (status 2), --help the usage
// on stdout (0); nullopt: go on.
std::optional<int> CommandLineAnswer(const char* program, bool parsed, bool help, const std::string& error,
                                     const std::string& usage);

// "  --speed MS          milliseconds between frames ...": an option and its
// help at the usage text's column (on a line of its own when it is longer).
std::string UsageLine(const std::string& option, const std::string& help);
// What a setting's option does, with a number's range from the table.
std::string OptionHelp(const StoredValue& v);
// Where the Linux programs keep the stored settings, as every usage names it.
inline constexpr const char* kSettingsFilePath = "${XDG_CONFIG_HOME:-~/.config}/lumaris/registry.reg";
// The usage line of -h and --help.
inline std::string HelpUsageLine() { return UsageLine("-h, --help", "this text"); }
// The settings' options, a UsageLine each.
std::string SettingsUsage(bool stopRules);
// The same options as man page paragraphs (.TP).
std::string SettingsManOptions(bool stopRules);

}  // namespace lumaris::store
