#include "platform/backends/wayland/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/write_all.h"

namespace lumaris::platform::wayland {

using posix::WriteAll;

namespace {

// A file whose text is larger than this is no configuration file of ours to edit.
constexpr off_t kMaxBytes = 1 << 20;

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Where the text really lives: a link's target, else the path itself.
std::string Resolved(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

bool MakeFolders(const std::string& folder, std::string& why) {
    if (folder.empty()) return true;
    struct stat st = {};
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        why = Reason("cannot make the folder", folder);
        return false;
    }
    const auto slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), why)) return false;
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
    why = Reason("cannot make the folder", folder);
    return false;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::optional<std::string>& text, std::string& why) {
    text.reset();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        why = Reason("cannot read", path);
        return false;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
        close(fd);
        why = path + " is no configuration file of text (a folder, a device or over 1 MiB)";
        return false;
    }
    std::string read_text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Reason("cannot read", path);
            close(fd);
            return false;
        }
        if (n == 0) break;
        read_text.append(buffer, std::size_t(n));
    }
    close(fd);
    text = std::move(read_text);
    return true;
}

bool ReplaceTextFile(const std::string& path, const std::string& text, std::string& why) {
    const std::string target = Resolved(path);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    if (!MakeFolders(folder, why)) return false;
    struct stat old = {};
    const bool exists = stat(target.c_str(), &old) == 0;
    const std::string temp = target + ".tmp." + std::to_string(getpid());
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        why = Reason("cannot write", temp);
        return false;
    }
    bool ok = (!exists || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        why = Reason("cannot write", target);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself made lasting.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool RemoveTextFile(const std::string& path, std::string& why) {
    const std::string target = Resolved(path);
    if (unlink(target.c_str()) != 0 && errno != ENOENT) {
        why = Reason("cannot remove", target);
        return false;
    }
    if (target != path && unlink(path.c_str()) != 0 && errno != ENOENT) {
        why = Reason("cannot remove", path);
        return false;
    }
    return true;
}

}  // namespace lumaris::platform::wayland
