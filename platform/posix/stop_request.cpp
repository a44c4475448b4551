/*
 * Turns termination signals into an immediate exit or, while an InStopLoop object lives, into a
 * flag plus a byte in a pipe. WaitForInputOrStop polls that pipe beside the caller's descriptor,
 * so a signal landing just before poll still wakes it. Nothing here clears the flag, so
 * StopRequested stays true after the pipe is drained.
 */
#include "platform/posix/stop_request.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace lumaris::platform::posix {
namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_requested = 0;
volatile sig_atomic_t g_inLoop = 0;

void OpenPipe() {
    if (g_pipe[0] >= 0) return;
    if (pipe(g_pipe) != 0) return;
    for (int fd : g_pipe) {
        // A full pipe must not block the signal handler, nor an empty one the drain loop.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

}  // namespace

void StopOnTerminationSignals() {
    OpenPipe();
    std::signal(SIGTERM, [](int) { RequestStop(); });
    std::signal(SIGINT, [](int) { RequestStop(); });
}

void RequestStop() {
    if (!g_inLoop) _exit(0);
    // Set before the write, so the loop the byte wakes already sees it.
    g_requested = 1;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    }
}

bool StopRequested() { return g_requested != 0; }

int StopFd() {
    OpenPipe();
    return g_pipe[0];
}

int WaitForInputOrStop(int fd, std::optional<std::uint64_t> timeoutMs) {
    const int timeout = timeoutMs ? int(std::min<std::uint64_t>(*timeoutMs, 1u << 30)) : -1;
    pollfd fds[2] = {{fd, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    const int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    // Saved before the drain's read calls, which can overwrite errno.
    const int error = errno;
    // The pipe is read only when it may hold something: a steady frame's
    // wait makes no other call.
    char drain[16];
    const bool stopWoke = n < 0 || (n > 0 && fds[1].fd >= 0 && fds[1].revents != 0);
    while (stopWoke && g_pipe[0] >= 0 && read(g_pipe[0], drain, sizeof drain) > 0) {
    }
    if (n < 0) return error == EINTR ? 0 : -1;
    return n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) ? 1 : 0;
}

InStopLoop::InStopLoop() {
    OpenPipe();
    g_inLoop = 1;
}

InStopLoop::~InStopLoop() { g_inLoop = 0; }

}  // namespace lumaris::platform::posix
