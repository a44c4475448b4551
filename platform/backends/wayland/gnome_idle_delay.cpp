#include "platform/backends/wayland/gnome_idle_delay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lumaris::platform::wayland {
namespace {

constexpr unsigned kDefaultSeconds = 300;
constexpr unsigned kGnomeDefaultDelay = 300;  // GNOME's own default idle-delay
constexpr unsigned kLeadSeconds = 60;         // how long before GNOME's blank the scene comes
constexpr int kReadTimeoutMs = 3000;

bool OnGnome() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string list = ":" + std::string(desktop ? desktop : "") + ":";
    return list.find(":GNOME:") != std::string::npos;
}

// What `gsettings get` printed, read for at most kReadTimeoutMs.
std::optional<std::string> GsettingsValue(const char* schema, const char* key) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: its output into the pipe, its errors nowhere.
        dup2(pipeFds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execlp("gsettings", "gsettings", "get", schema, key, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    bool complete = false;
    if (pid > 0) {
        for (;;) {
            pollfd fd{pipeFds[0], POLLIN, 0};
            const int n = poll(&fd, 1, kReadTimeoutMs);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            char buffer[256];
            const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                complete = got == 0;
                break;
            }
            if (out.size() < 4096) out.append(buffer, std::size_t(got));
        }
        if (!complete) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        complete = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace

std::optional<unsigned> GnomeIdleDelay() {
    // gsettings prints a GVariant: "uint32 300".
    const auto value = GsettingsValue("org.gnome.desktop.session", "idle-delay");
    if (!value) return std::nullopt;
    std::string text = *value;
    if (text.rfind("uint32 ", 0) == 0) text = text.substr(7);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return unsigned(std::stoul(text));
}

unsigned SecondsBeforeBlank(unsigned delay) {
    if (delay == 0) return kDefaultSeconds;
    if (delay >= 2 * kLeadSeconds) return delay - kLeadSeconds;
    return delay > 1 ? delay / 2 : 1;
}

unsigned DefaultIdleSeconds() {
    if (!OnGnome()) return kDefaultSeconds;
    return SecondsBeforeBlank(GnomeIdleDelay().value_or(kGnomeDefaultDelay));
}

}  // namespace lumaris::platform::wayland
