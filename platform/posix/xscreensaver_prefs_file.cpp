#include "platform/posix/xscreensaver_prefs_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/write_all.h"

namespace lumaris::platform::posix {

namespace {

constexpr const char* kAppDefaults = "/etc/X11/app-defaults/XScreenSaver";
constexpr off_t kLargest = 4 << 20;  // a preferences file is a few kilobytes

// Reads a regular file whole without blocking on anything else in its place.
// Returns false with `why` set; `exists` says whether there was a file.
bool ReadWhole(const std::string& path, std::string& text, bool& exists, struct stat& st, std::string& why) {
    exists = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    exists = true;
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        ok = false;
    } else if (ok && st.st_size > kLargest) {
        why = "is larger than a preferences file can be (" + std::to_string(st.st_size) + " bytes)";
        ok = false;
    }
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ok = false;
        }
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kLargest)) {
            why = "is larger than a preferences file can be";
            ok = false;
        }
    }
    close(fd);
    return ok;
}

// A temporary file beside `path`, given the old file's mode (0600 for a new
// one), flushed to disk, then renamed over it.
bool ReplaceFile(const std::string& path, const std::string& text, bool existed, const struct stat& old,
                 std::string& why) {
    std::string temp = path + ".lumaris-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::string("cannot make a file beside it (") + std::strerror(errno) + ")";
        return false;
    }
    bool ok = fchmod(fd, existed ? (old.st_mode & 07777) : 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        unlink(temp.c_str());
        return false;
    }
    // The rename itself on disk.
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace

std::string XscreensaverPrefsPath() {
    const char* home = std::getenv("HOME");
    std::string dir = home && *home ? home : "";
    if (dir.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) dir = pw->pw_dir;
    return dir + "/.xscreensaver";
}

int ChangeXscreensaverPrefs(const char* program, HackChange change, const std::string& hackProgram,
                            const std::string& entry) {
    std::string path = XscreensaverPrefsPath();
    // A link (a dotfile kept elsewhere) stays a link: the file it names is replaced.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    std::string text, why;
    bool exists = false;
    struct stat st = {};
    if (!ReadWhole(path, text, exists, st, why)) {
        std::fprintf(stderr, "%s: %s %s; it is left as it was\n", program, path.c_str(), why.c_str());
        return 1;
    }
    std::string defaults, unused;
    bool defaultsExist = false;
    struct stat dst = {};
    if (!ReadWhole(kAppDefaults, defaults, defaultsExist, dst, unused)) defaults.clear();
    const HackEdit edit = EditHackList(text, exists, defaults, change, hackProgram, entry);
    if (!edit.ok) {
        std::fprintf(stderr, "%s: %s is malformed: %s; it is left as it was\n", program, path.c_str(),
                     edit.error.c_str());
        return 1;
    }
    if (edit.changed && !ReplaceFile(path, edit.text, exists, st, why)) {
        std::fprintf(stderr, "%s: %s %s; it is left as it was\n", program, path.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %s: %s\n", program, path.c_str(), edit.done.c_str());
    return 0;
}

}  // namespace lumaris::platform::posix
