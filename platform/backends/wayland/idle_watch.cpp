#include "platform/backends/wayland/idle_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/backends/wayland/bus_call.h"
#include "platform/backends/wayland/child_process.h"
#include "platform/backends/wayland/display_claim.h"
#include "platform/backends/wayland/mutter_idle_source.h"
#include "platform/backends/wayland/roundtrip.h"
#include "platform/backends/wayland/session_lock.h"
#include "platform/backends/wayland/wayland_idle_source.h"

namespace lumaris::platform::wayland {
namespace {

// How long a saver told to end may take before it is killed.
constexpr int kSaverGraceMs = 2000;

class IdleWatch : public IdleEvents {
public:
    IdleWatch(unsigned seconds, std::vector<std::string> saverArgs)
        : seconds_(seconds), saverArgs_(std::move(saverArgs)), program_(OwnProgram()) {}
    ~IdleWatch() override {
        source_.reset();
        lock_.reset();
        if (registry_) wl_registry_destroy(registry_);
        if (display_) wl_display_disconnect(display_);
        if (signalFd_ >= 0) close(signalFd_);
    }
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    int Run() {
        sigset_t signals;
        sigemptyset(&signals);
        for (int s : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&signals, s);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        signalFd_ = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        display_ = wl_display_connect(nullptr);
        if (!display_) {
            std::fprintf(stderr, "lumaris-wayland: cannot connect to the Wayland display \"%s\"\n",
                         DisplaySocket().c_str());
            return 1;
        }
        static const wl_registry_listener listener = {
            [](void* d, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
                static_cast<IdleWatch*>(d)->globals_.Offer(name, interface, version);
            },
            [](void*, wl_registry*, std::uint32_t) {},
        };
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &listener, this);
        switch (RoundtripOrSignal(display_, signalFd_)) {
            case RoundtripResult::Signalled: return 0;
            case RoundtripResult::Lost: return Lost();
            case RoundtripResult::Done: break;
        }
        source_ = MakeWaylandIdleSource(registry_, globals_, seconds_ * 1000u, *this);
        std::string why;
        if (!source_) source_ = MakeMutterIdleSource(std::uint64_t(seconds_) * 1000u, *this, why);
        if (!source_) return NoIdleTime(why);
        lock_ = std::make_unique<SessionLock>([this](bool locked) {
            if (!locked) lockSaid_ = false;
        });
        return Watch();
    }

    void Idled() override {
        idle_ = true;
        if (saver_ > 0 || stopping_) return;
        // Under a session lock the saver would draw unseen; the input that
        // unlocks it makes the user active again.
        if (lock_ && lock_->Locked()) {
            if (!lockSaid_)
                std::fprintf(stderr, "lumaris-wayland: the session is locked; no saver until it is unlocked\n");
            lockSaid_ = true;
            return;
        }
        saver_ = StartChild(program_, saverArgs_, "the saver");
    }
    void Resumed() override {
        idle_ = false;
        if (saver_ > 0) kill(saver_, SIGTERM);
    }

private:
    int NoIdleTime(const std::string& why) {
        if (globals_.weston) {
            std::fprintf(stderr,
                         "lumaris-wayland: weston gives its clients no idle time (it offers no idle protocol, "
                         "and there is %s), so --idle cannot start the saver there; start lumaris-wayland "
                         "without --idle\n",
                         why.c_str());
            return EndSaver(1);
        }
        std::fprintf(stderr,
                     "lumaris-wayland: the compositor tells no idle time: it offers neither "
                     "ext_idle_notifier_v1 nor org_kde_kwin_idle, and there is %s\n",
                     why.c_str());
        return EndSaver(1);
    }

    // Descriptors without one (-1) are passed over by poll.
    int Watch() {
        for (;;) {
            pollfd fds[4] = {
                {wl_display_get_fd(display_), POLLIN, 0}, {signalFd_, POLLIN, 0}, source_->PollFd(), lock_->PollFd()};
            if (wl_display_flush(display_) < 0 && errno != EAGAIN) return Lost();
            const int n = poll(fds, 4, SoonerTimeout(source_->TimeoutMs(), lock_->TimeoutMs()));
            if (n < 0 && errno != EINTR) return Lost();
            if (n > 0 && (fds[1].revents & POLLIN) && Signals()) return EndSaver(0);
            if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) && wl_display_dispatch(display_) < 0)
                return Lost();
            lock_->Process();
            if (!source_->Process()) {
                const std::string why = source_->NotOffered();
                if (!why.empty()) return NoIdleTime(why);
                std::fprintf(stderr, "lumaris-wayland: %s went away\n", source_->Name());
                return EndSaver(1);
            }
        }
    }

    // True when a signal asks the watch to end; a saver that ended is reaped.
    bool Signals() {
        bool end = false;
        signalfd_siginfo info;
        while (read(signalFd_, &info, sizeof info) == ssize_t(sizeof info))
            if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) end = true;
        int status = 0;
        if (saver_ > 0 && waitpid(saver_, &status, WNOHANG) == saver_) {
            saver_ = -1;
            // Input ended it and the source said nothing of it (a saver
            // that failed is not started again before the next input).
            if (std::exchange(idle_, false)) {
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    source_->Rearm();
                else
                    SaverFailed(status);
            }
        }
        return end;
    }

    // Said once per failure: otherwise nothing tells why no saver comes.
    static void SaverFailed(int status) {
        if (WIFEXITED(status))
            std::fprintf(stderr, "lumaris-wayland: the saver failed with %d; it starts again after the next input\n",
                         WEXITSTATUS(status));
        else
            std::fprintf(stderr,
                         "lumaris-wayland: the saver ended by signal %d; it starts again after the next input\n",
                         WTERMSIG(status));
    }

    int Lost() {
        std::fprintf(stderr, "lumaris-wayland: the Wayland compositor went away\n");
        return EndSaver(1);
    }

    // Ends a running saver (killed if it does not end in time), then the watch.
    int EndSaver(int status) {
        // Asks every 20 ms whether the child has ended, at most 2000 / 20 = 100 times. The status
        // returned is the watch's own, not the saver's.
        stopping_ = true;
        if (saver_ <= 0) return status;
        kill(saver_, SIGTERM);
        for (int waited = 0; waited < kSaverGraceMs; waited += 20) {
            if (waitpid(saver_, nullptr, WNOHANG) == saver_) return status;
            usleep(20000);
        }
        kill(saver_, SIGKILL);
        waitpid(saver_, nullptr, 0);
        return status;
    }

    unsigned seconds_;
    std::vector<std::string> saverArgs_;
    std::string program_;
    int signalFd_ = -1;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    IdleGlobals globals_;
    std::unique_ptr<IdleSource> source_;
    std::unique_ptr<SessionLock> lock_;
    bool lockSaid_ = false;  // the lock's word was said while it holds
    pid_t saver_ = -1;
    bool stopping_ = false;
    bool idle_ = false;  // told idle, not told of input since
};

}  // namespace

int RunIdleWatch(unsigned seconds, std::vector<std::string> saverArgs) {
    if (!ClaimOnDisplay("idle-watch")) {
        std::fprintf(stderr, "lumaris-wayland: an idle watch runs on this display already\n");
        return 0;
    }
    return IdleWatch(seconds, std::move(saverArgs)).Run();
}

}  // namespace lumaris::platform::wayland
