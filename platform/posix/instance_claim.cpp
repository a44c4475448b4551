#include "platform/posix/instance_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace lumaris::platform::posix {
namespace {

bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// "007" becomes "7", and "000" becomes "0" rather than an empty string.
std::string WithoutLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// The directory at `path` when it is the user's own and nobody else may write it.
int OpenIfPrivate(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st = {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0) return fd;
    close(fd);
    return -1;
}

}  // namespace

std::string CanonicalXDisplay(const std::string& display) {
    // [protocol/][host]:number[.screen]
    std::string rest = display, protocol;
    // A slash names a protocol only when it stands before the first colon.
    if (const auto slash = rest.find('/'); slash != std::string::npos && rest.find(':') > slash) {
        protocol = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
    }
    // The last colon, since a host may itself contain colons.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return display;
    std::string host = rest.substr(0, colon), number = rest.substr(colon + 1), screen = "0";
    if (const auto dot = number.find('.'); dot != std::string::npos) {
        screen = number.substr(dot + 1);
        number = number.substr(0, dot);
    }
    if (!AllDigits(number) || !AllDigits(screen)) return display;
    // The local socket, however it is named.
    const bool local = host.empty() || host == "unix";
    if (local && !protocol.empty() && protocol != "unix" && protocol != "local") return display;
    if (!local && !protocol.empty()) host = protocol + "/" + host;
    // "unix:01" ends up as ":1.0", "tcp/host:0" as "tcp/host:0.0".
    return (local ? "" : host) + ":" + WithoutLeadingZeros(number) + "." + WithoutLeadingZeros(screen);
}

int OpenPrivateClaimDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (const int fd = OpenIfPrivate(runtime); fd >= 0) return fd;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/lumaris-" + std::to_string(geteuid());
    mkdir(path.c_str(), 0700);  // made by someone else, it fails the check below
    return OpenIfPrivate(path);
}

bool ClaimInstance(const std::string& name, const std::string& display) {
    const int dirFd = OpenPrivateClaimDirectory();
    if (dirFd < 0) return true;  // nowhere to claim it: the window search alone decides
    std::string file = "lumaris-" + std::to_string(geteuid()) + "-" + name + "-" + display;
    // A slash in a Wayland socket's path must not lead out of the directory; ":0.0" becomes
    // "_0.0".
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor and holding
    // the lock on after this process ends.
    const int fd = openat(dirFd, (file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    close(dirFd);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held (left open) until the process ends
    close(fd);
    return false;
}

}  // namespace lumaris::platform::posix
