// lumaris-wayland: the saver's scene on every output of a Wayland desktop,
// above every window, until input ends it as the stored settings (and the
// options) allow. One process watches the outputs and runs one copy of
// itself per output (--output-global), as xscreensaver runs one hack per
// monitor: when a copy is ended by input, every copy and the program end
// with 0; an output that goes away takes only its own copy.
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/saver_entry.h"
#include "platform/backends/wayland/wayland_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "platform/posix/stop_request.h"
#include "store/setting_options.h"

using namespace lumaris;
using platform::wayland::OutputExit;

namespace {

std::string Usage() {
    return "usage: lumaris-wayland [options]\n"
           "The Lumaris sea scene on every output of a Wayland desktop (wlroots compositors\n"
           "such as sway, Hyprland, labwc, river; KWin), above every window, until a key, a\n"
           "click or a mouse jump ends it. Start it from an idle daemon, for example\n"
           "  swayidle -w timeout 300 lumaris-wayland\n"
           "The stored settings (" + std::string(store::kSettingsFilePath) +
           ",\nedited with \"lumaris /c\") hold; each option overrides one of them for this run\nonly.\n" +
           store::SettingsUsage(true) +
           store::UsageLine("--fullscreen-window", "a fullscreen window on each output, not the overlay layer") +
           store::HelpUsageLine();
}

struct Options {
    std::optional<std::uint32_t> output;  // a copy for one output, by its registry name
    bool window = false;                  // a fullscreen window, as where there is no layer shell
    bool help = false;
    std::vector<store::SettingOverride> sets;
};

std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    const auto own = [&o](const std::vector<std::string>& a, std::size_t& i, std::string& why) {
        if (a[i] == "--fullscreen-window") {
            o.window = true;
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
        return backend.Finished() ? backend.Exit() : why == "the output is gone" ? OutputExit::kOutputGone
                                                                                : OutputExit::kFailed;
    }
    int status = 0;
    {
        app::SaverEntry entry("lumaris-wayland", backend.AsTarget(), platform::FileRegistryStorage());
        status = entry.Run(options.sets, [&backend] { return backend.Resized() && !backend.Finished(); });
    }
    return status != 0 ? OutputExit::kFailed : backend.Exit();
}

// The watching process: a copy per output, started as outputs appear.
class Supervisor {
public:
    explicit Supervisor(std::vector<std::string> args) : args_(std::move(args)) {
        // The copies run this very program, under its own name (not "exe").
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        program_ = n > 0 ? std::string(path, std::size_t(n)) : "/proc/self/exe";
    }

    int Run() {
        sigset_t signals;
        sigemptyset(&signals);
        for (int s : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&signals, s);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        display_ = wl_display_connect(nullptr);
        if (!display_) {
            const char* name = std::getenv("WAYLAND_DISPLAY");
            std::fprintf(stderr, "lumaris-wayland: cannot connect to the Wayland display \"%s\"\n",
                         name ? name : "wayland-0");
            return 1;
        }
        static const wl_registry_listener listener = {
            [](void* d, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
                if (std::string(interface) == wl_output_interface.name) static_cast<Supervisor*>(d)->Start(name);
            },
            [](void*, wl_registry*, std::uint32_t) {},  // the copy on that output ends by itself
        };
        wl_registry* registry = wl_display_get_registry(display_);
        wl_registry_add_listener(registry, &listener, this);
        if (wl_display_roundtrip(display_) < 0) Lost();
        while (!stopping_ || !children_.empty()) {
            pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {signalFd, POLLIN, 0}};
            wl_display_flush(display_);
            // Once stopping, a copy that does not end within two seconds is killed.
            const int n = poll(fds, 2, stopping_ ? 2000 : -1);
            if (n == 0 && stopping_) {
                for (const auto& [pid, name] : children_) kill(pid, SIGKILL);
            }
            if (n > 0 && (fds[1].revents & POLLIN)) Signals(signalFd);
            if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) && !lost_ &&
                wl_display_dispatch(display_) < 0)
                Lost();
            Reap();
        }
        wl_registry_destroy(registry);
        wl_display_disconnect(display_);
        return status_;
    }

private:
    void Start(std::uint32_t output) {
        if (stopping_) return;
        std::vector<std::string> args = args_;
        args.insert(args.begin() + 1, {"--output-global", std::to_string(output)});
        const pid_t pid = fork();
        if (pid == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program_.c_str(), argv.data());
            std::perror("lumaris-wayland: cannot start the copy for an output");
            _exit(OutputExit::kFailed);
        }
        if (pid > 0) children_[pid] = output;
    }

    void StopAll(int status) {
        if (!stopping_) status_ = status;
        stopping_ = true;
        for (const auto& [pid, name] : children_) kill(pid, SIGTERM);
    }

    void Lost() {
        if (lost_) return;
        lost_ = true;
        std::fprintf(stderr, "lumaris-wayland: the Wayland compositor went away\n");
        StopAll(1);
    }

    void Signals(int signalFd) {
        signalfd_siginfo info;
        while (read(signalFd, &info, sizeof info) == ssize_t(sizeof info))
            if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) StopAll(0);
    }

    void Reap() {
        int wstatus = 0;
        pid_t pid;
        while ((pid = waitpid(-1, &wstatus, WNOHANG)) > 0) {
            if (!children_.erase(pid)) continue;
            const int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : OutputExit::kFailed;
            if (code == OutputExit::kOutputGone) continue;
            // Input (or the user closing it) ended one copy: it ends them all.
            StopAll(code == OutputExit::kStopped ? 0 : 1);
        }
    }

    std::vector<std::string> args_;
    std::string program_;
    wl_display* display_ = nullptr;
    std::map<pid_t, std::uint32_t> children_;
    bool stopping_ = false, lost_ = false;
    int status_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = Parse(args, error);
    if (auto answer = store::CommandLineAnswer("lumaris-wayland", options.has_value(), options && options->help, error,
                                               Usage()))
        return *answer;
    if (options->output) return RunOnOutput(*options->output, *options);
    std::vector<std::string> all(argv, argv + argc);
    return Supervisor(all).Run();
}
