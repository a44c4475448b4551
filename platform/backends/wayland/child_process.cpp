#include "platform/backends/wayland/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

namespace lumaris::platform::wayland {

std::string OwnProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : "/proc/self/exe";
}

pid_t StartChild(const std::string& program, std::vector<std::string> args, const char* why) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Told when the parent dies; a parent that died before this line is seen
    // by the check after it (the child was reparented already).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "lumaris-wayland: cannot start %s: ", why);
    std::perror(nullptr);
    _exit(1);
}

}  // namespace lumaris::platform::wayland
