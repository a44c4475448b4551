/*
 * Turns command-line arguments into SettingOverride entries and prints the same options as usage
 * and man page text, both driven by the rows of kStoredValues. ParseFrontEndOptions walks the
 * arguments and offers each to the caller's own parser first, then to ParseSettingOption, which
 * scans the table. CommandLineAnswer turns the outcome into an exit status or lets the program go
 * on. Parser and help texts share the Offered filter, so an option is documented exactly when it
 * is accepted.
 */
#include "store/setting_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace lumaris::store {
namespace {

bool Offered(const StoredValue& v, bool stopRules) { return v.flag && (stopRules || !v.stopRule); }

// Troff's hyphen: "\-" so that a man page's option can be copied and typed.
std::string Troff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

bool ParseNumber(const char* text, long long lo, long long hi, long long& value, int base) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and leaves it alone on success, so an older error has
    // to be cleared first.
    errno = 0;
    const long long v = std::strtoll(text, &end, base);
    // A non-zero *end means text was left over, as in "12x". `value` is written on success only.
    if (errno || *end || v < lo || v > hi) return false;
    value = v;
    return true;
}

const char* TakeValue(const std::vector<std::string>& args, std::size_t& i) {
    return i + 1 < args.size() ? args[++i].c_str() : nullptr;
}

OptionResult ParseSettingOption(const std::vector<std::string>& args, std::size_t& i, bool stopRules,
                                std::vector<SettingOverride>& out, std::string& error) {
    // Bound before TakeValue moves i, so the error below still names the option and not its
    // argument.
    const std::string& arg = args[i];
    for (int index = 0; index < kValueCount; ++index) {
        const StoredValue& v = kStoredValues[index];
        if (!Offered(v, stopRules)) continue;
        if (v.kind == OptionKind::Switch) {
            if (arg != v.flag && arg != v.offFlag) continue;
            out.push_back({ValueIndex(index), arg == v.flag ? 1 : 0});
            return OptionResult::Taken;
        }
        if (arg != v.flag) continue;
        long long number = 0;
        // A missing argument arrives as nullptr, which ParseNumber refuses like a bad number. The
        // range applies to the number as typed, before the division.
        if (!ParseNumber(TakeValue(args, i), v.lo, v.hi, number)) {
            error = arg + " needs a number from " + std::to_string(v.lo) + " to " + std::to_string(v.hi);
            return OptionResult::Bad;
        }
        // Integer division drops the remainder: --minute 59 with divisor 5 stores 11, which stands
        // for minute 55.
        out.push_back({ValueIndex(index), std::int32_t(number / v.divisor)});
        return OptionResult::Taken;
    }
    return OptionResult::NotASetting;
}

bool ParseFrontEndOptions(
    const std::vector<std::string>& args, bool stopRules,
    const std::function<OptionResult(const std::vector<std::string>&, std::size_t&, std::string&)>& own, bool& help,
    std::vector<SettingOverride>& out, std::string& error) {
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Help ends the parse at once, so whatever follows it is not checked.
        if (args[i] == "--help" || args[i] == "-h") {
            help = true;
            return true;
        }
        OptionResult result = own(args, i, error);
        if (result == OptionResult::NotASetting) result = ParseSettingOption(args, i, stopRules, out, error);
        if (result == OptionResult::Bad) return false;
        if (result == OptionResult::NotASetting) {
            error = "unknown option " + args[i];
            return false;
        }
    }
    return true;
}

std::optional<int> CommandLineAnswer(const char* program, bool parsed, bool help, const std::string& error,
                                     const std::string& usage) {
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), usage.c_str());
        return 2;
    }
    if (help) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    return std::nullopt;
}

std::string OptionHelp(const StoredValue& v) {
    std::string help = v.help;
    if (const auto at = help.find("%r"); at != std::string::npos)
        help.replace(at, 2, std::to_string(v.lo) + " .. " + std::to_string(v.hi));
    return help;
}

std::string UsageLine(const std::string& option, const std::string& help) {
    constexpr std::size_t kColumn = 22;
    std::string line = "  " + option;
    // "  --speed MS" has 12 characters and gets 10 spaces; "  --stop-on-key, --no-stop-on-key" has
    // 33, so its help starts on the next line at the same column.
    line += line.size() + 1 > kColumn ? "\n" + std::string(kColumn, ' ') : std::string(kColumn - line.size(), ' ');
    return line + help + "\n";
}

std::string SettingsUsage(bool stopRules) {
    std::string text;
    for (const StoredValue& v : kStoredValues) {
        if (!Offered(v, stopRules)) continue;
        const std::string option = std::string(v.flag) + (v.offFlag ? std::string(", ") + v.offFlag : "") +
                                   (v.metavar ? std::string(" ") + v.metavar : "");
        text += UsageLine(option, OptionHelp(v));
    }
    return text;
}

std::string SettingsManOptions(bool stopRules) {
    std::string text;
    for (const StoredValue& v : kStoredValues) {
        if (!Offered(v, stopRules)) continue;
        text += ".TP\n";
        // .BI alternates bold and italic and joins its arguments without a space, so the space
        // goes inside the quotes: .BI \-\-speed " MS".
        if (v.kind == OptionKind::Number)
            text += std::string(".BI ") + Troff(v.flag) + " \" " + v.metavar + "\"\n";
        else
            text += std::string(".BR ") + Troff(v.flag) + " \", \" " + Troff(v.offFlag) + "\n";
        text += OptionHelp(v) + ".\n";
    }
    return text;
}

}  // namespace lumaris::store
