// lumaris-wayland: the saver's scene on every output of a Wayland desktop,
// above every window, until input ends it as the stored settings (and the
// options) allow; with --idle, the watch that starts it after a time
// without input. The roles: the idle watch, the supervisor (one copy of this
// program per output) and the copy on one output (--output-global).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/saver_entry.h"
#include "platform/backends/wayland/at_login.h"
#include "platform/backends/wayland/child_process.h"
#include "platform/backends/wayland/gnome_idle_delay.h"
#include "platform/backends/wayland/idle_watch.h"
#include "platform/backends/wayland/supervisor.h"
#include "platform/backends/wayland/wayland_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "platform/posix/stop_request.h"
#include "store/setting_options.h"

using namespace lumaris;
using platform::wayland::OutputExit;

namespace {

// The idle protocols take milliseconds in 32 bits.
constexpr long long kMaxIdleSeconds = 4000000;

std::string Usage() {
    return "usage: lumaris-wayland [options]\n"
           "The Lumaris sea scene on every output of a Wayland desktop (wlroots compositors\n"
           "such as sway, Hyprland, labwc, river; KWin), above every window, until a key, a\n"
           "click or a mouse jump ends it. With --idle it starts it by itself:\n"
           "  lumaris-wayland --idle 300\n"
           "and \"lumaris-wayland --at-login on\" has the desktop start that at each login.\n"
           "The stored settings (" +
           std::string(store::kSettingsFilePath) +
           ",\nedited with \"lumaris /c\") hold; each option overrides one of them for this run\nonly.\n" +
           store::SettingsUsage(true) +
           store::UsageLine("--idle [SECONDS]", "stay; start it after SECONDS idle (300, on GNOME less)") +
           store::UsageLine("--at-login on|off", "start the idle watch at each login here (or no longer)") +
           store::UsageLine("--fullscreen-window", "a fullscreen window on each output, not the overlay layer") +
           store::HelpUsageLine();
}

struct Options {
    std::optional<std::uint32_t> output;  // a copy for one output, by its registry name
    std::optional<unsigned> idle;         // the idle watch, with its seconds (0: the desktop's default)
    std::optional<bool> atLogin;          // --at-login on|off
    bool window = false;                  // a fullscreen window, as where there is no layer shell
    bool help = false;
    std::vector<store::SettingOverride> sets;
};

// "--idle" at i takes the next word as its seconds when that begins with a digit.
bool IdleHasSeconds(const std::vector<std::string>& args, std::size_t i) {
    return i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9';
}

// The command line without `option` and its value.
std::vector<std::string> Without(const std::vector<std::string>& args, const std::string& option) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] != option)
            rest.push_back(args[i]);
        else if (option != "--idle" || IdleHasSeconds(args, i))
            ++i;
    return rest;
}

std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    const auto own = [&o](const std::vector<std::string>& a, std::size_t& i, std::string& why) {
        if (a[i] == "--fullscreen-window") {
            o.window = true;
            return store::OptionResult::Taken;
        }
        if (a[i] == "--at-login") {
            const char* value = store::TakeValue(a, i);
            if (!value || (std::string(value) != "on" && std::string(value) != "off")) {
                why = "--at-login needs on or off";
                return store::OptionResult::Bad;
            }
            o.atLogin = std::string(value) == "on";
            return store::OptionResult::Taken;
        }
        if (a[i] == "--idle") {
            long long seconds = 0;
            if (!IdleHasSeconds(a, i)) {
                o.idle = 0;
                return store::OptionResult::Taken;
            }
            if (!store::ParseNumber(store::TakeValue(a, i), 1, kMaxIdleSeconds, seconds)) {
                why = "--idle needs a number of seconds from 1 to " + std::to_string(kMaxIdleSeconds);
                return store::OptionResult::Bad;
            }
            o.idle = unsigned(seconds);
            return store::OptionResult::Taken;
        }
        if (a[i] != "--output-global") return store::OptionResult::NotASetting;
        long long name = 0;
        if (!store::ParseNumber(store::TakeValue(a, i), 1, 0xFFFFFFFFLL, name)) {
            why = "--output-global needs an output's registry name";
            return store::OptionResult::Bad;
        }
        o.output = std::uint32_t(name);
        return store::OptionResult::Taken;
    };
    if (!store::ParseFrontEndOptions(args, true, own, o.help, o.sets, error)) return std::nullopt;
    if (o.atLogin && o.output) {
        error = "--at-login and --output-global do not go together";
        return std::nullopt;
    }
    return o;
}

// One output's copy: its surface, its scene, until input, a signal or the
// output's end.
int RunOnOutput(std::uint32_t output, const Options& options) {
    platform::posix::StopOnTerminationSignals();
    platform::wayland::WaylandBackend backend;
    std::string why;
    if (!backend.Open(output, options.window, why)) {
        std::fprintf(stderr, "lumaris-wayland: %s\n", why.c_str());
        return backend.Finished()            ? backend.Exit()
               : why == "the output is gone" ? OutputExit::kOutputGone
                                             : OutputExit::kFailed;
    }
    int status = 0;
    {
        app::SaverEntry entry("lumaris-wayland", backend.AsTarget(), platform::posix::FileRegistryStorage());
        status = entry.Run(options.sets, [&backend] { return backend.Resized() && !backend.Finished(); });
    }
    return status != 0 ? OutputExit::kFailed : backend.Exit();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = Parse(args, error);
    if (auto answer =
            store::CommandLineAnswer("lumaris-wayland", options.has_value(), options && options->help, error, Usage()))
        return *answer;
    if (options->output) return RunOnOutput(*options->output, *options);
    std::vector<std::string> all(argv, argv + argc);
    if (options->atLogin) {
        // The watch as it is started at login: this program by its path, --idle and the other options.
        auto command = Without(all, "--at-login");
        command[0] = platform::wayland::OwnProgram();
        if (!options->idle) command.insert(command.begin() + 1, "--idle");
        return platform::wayland::RunAtLogin(*options->atLogin, command);
    }
    if (options->idle) {
        // The saver it starts: the same command line without --idle [SECONDS].
        const unsigned seconds = *options->idle ? *options->idle : platform::wayland::DefaultIdleSeconds();
        return platform::wayland::RunIdleWatch(seconds, Without(all, "--idle"));
    }
    return platform::wayland::Supervisor(all).Run();
}
