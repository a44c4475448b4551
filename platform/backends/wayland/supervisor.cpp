#include "platform/backends/wayland/supervisor.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backends/wayland/bus_call.h"
#include "platform/backends/wayland/child_process.h"
#include "platform/backends/wayland/display_claim.h"
#include "platform/backends/wayland/gnome_overview_watch.h"
#include "platform/backends/wayland/roundtrip.h"
#include "platform/backends/wayland/session_lock.h"
#include "platform/backends/wayland/wayland_backend.h"

namespace lumaris::platform::wayland {

namespace {

// How long copies told to end may take before they are killed.
constexpr std::uint64_t kCopiesGraceMs = 2000;

}  // namespace

Supervisor::Supervisor(std::vector<std::string> args) : args_(std::move(args)), program_(OwnProgram()) {}
Supervisor::~Supervisor() = default;

int Supervisor::Run() {
    // A saver on this display already (started by another idle daemon, or
    // at the same moment): it covers the outputs, this one is not needed.
    if (!ClaimOnDisplay("saver")) return 0;
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    lock_ = std::make_unique<SessionLock>([this](bool locked) {
        if (!locked || stopping_) return;
        std::fprintf(stderr, "lumaris-wayland: the session is locked; the saver ends\n");
        StopAll(0);
    });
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
    // A signal is answered even while the compositor does not answer.
    const RoundtripResult first = RoundtripOrSignal(display_, signalFd);
    if (first == RoundtripResult::Lost) Lost();
    if (first == RoundtripResult::Signalled) Signals(signalFd);
    auto overview = MakeGnomeOverviewWatch();
    while (!stopping_ || !children_.empty()) {
        pollfd fds[4] = {{wl_display_get_fd(display_), POLLIN, 0}, {signalFd, POLLIN, 0}, lock_->PollFd(), {-1, 0, 0}};
        if (overview) fds[3] = overview->PollFd();
        wl_display_flush(display_);
        int timeout = SoonerTimeout(lock_->TimeoutMs(), overview ? overview->TimeoutMs() : -1);
        if (stopping_) {
            const std::uint64_t now = BusNowMs();
            timeout = SoonerTimeout(timeout, killAt_ > now ? int(killAt_ - now) : 0);
        }
        const int n = poll(fds, 4, timeout);
        if (overview && overview->InputInOverview()) {
            StopAll(0);
            overview.reset();
        }
        // Once stopping, a copy that does not end in time is killed.
        if (stopping_ && BusNowMs() >= killAt_) {
            for (const auto& [pid, name] : children_) kill(pid, SIGKILL);
            killAt_ = BusNowMs() + kCopiesGraceMs;
        }
        if (n > 0 && (fds[1].revents & POLLIN)) Signals(signalFd);
        if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) && !lost_ && wl_display_dispatch(display_) < 0)
            Lost();
        lock_->Process();
        StartWaiting();
        Reap();
    }
    lock_.reset();
    wl_registry_destroy(registry);
    wl_display_disconnect(display_);
    close(signalFd);
    return status_;
}

void Supervisor::Start(std::uint32_t output) {
    if (stopping_) return;
    if (!lock_->Known() || !waiting_.empty()) {
        waiting_.push_back(output);
        return;
    }
    std::vector<std::string> args = args_;
    args.insert(args.begin() + 1, {"--output-global", std::to_string(output)});
    const pid_t pid = StartChild(program_, args, "the copy for an output");
    if (pid > 0) children_[pid] = output;
}

// Outputs wait for the lock's first word (a lock found then has ended the
// saver already).
void Supervisor::StartWaiting() {
    if (waiting_.empty() || !lock_->Known()) return;
    std::vector<std::uint32_t> outputs;
    outputs.swap(waiting_);
    for (std::uint32_t output : outputs) Start(output);
}

void Supervisor::StopAll(int status) {
    if (!stopping_) {
        status_ = status;
        killAt_ = BusNowMs() + kCopiesGraceMs;
    }
    stopping_ = true;
    for (const auto& [pid, name] : children_) kill(pid, SIGTERM);
}

void Supervisor::Lost() {
    if (lost_) return;
    lost_ = true;
    std::fprintf(stderr, "lumaris-wayland: the Wayland compositor went away\n");
    StopAll(1);
}

void Supervisor::Signals(int signalFd) {
    signalfd_siginfo info;
    // Reading until the non-blocking descriptor is empty keeps poll from waking again for old
    // signals. SIGCHLD needs no action here, since Reap follows in the same pass.
    while (read(signalFd, &info, sizeof info) == ssize_t(sizeof info))
        if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) StopAll(0);
}

void Supervisor::Reap() {
    int wstatus = 0;
    pid_t pid;
    // Pending SIGCHLDs merge into one, so a single wake-up may stand for several ended children.
    while ((pid = waitpid(-1, &wstatus, WNOHANG)) > 0) {
        if (!children_.erase(pid)) continue;
        const int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : OutputExit::kFailed;
        if (code == OutputExit::kOutputGone) continue;
        // Input (or the user closing it) ended one copy: it ends them all.
        StopAll(code == OutputExit::kStopped ? 0 : 1);
    }
}

}  // namespace lumaris::platform::wayland
