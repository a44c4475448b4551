#include "platform/posix/file_registry_storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/winapi.h"

namespace lumaris::platform {
namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;  // far above any real settings file

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Reads the file at `path` into `text` ("" when it does not exist). Opened
// without blocking, so that a FIFO or a device in its place is refused at once.
LONG ReadFileText(const std::string& path, std::string& text) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_BADDB;
    }
    char buf[65536];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0 || text.size() > kMaxFileSize) {
            close(fd);
            return n < 0 ? ERROR_ACCESS_DENIED : ERROR_BADDB;
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
    }
    close(fd);
    return ERROR_SUCCESS;
}

bool LockWithin(int fd, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR && errno != EWOULDBLOCK) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Removes temporary files of earlier saves whose process no longer exists.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    const std::string prefix = base + ".tmp.";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(digits));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

class FileSession : public RegistrySession {
public:
    FileSession(std::string directory, int dirFd) : directory_(std::move(directory)), dirFd_(dirFd) {}
    ~FileSession() override { close(dirFd_); }  // closing drops the lock

    bool Save(const std::string& text) override {
        // A symbolic link is followed: its target is replaced in its own
        // directory and the link stays.
        std::string target = directory_ + "/" + FileRegistryStorage::kFileName;
        struct stat st {};
        const bool exists = stat(target.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) return false;
        struct stat linkSt {};
        if (lstat(target.c_str(), &linkSt) == 0 && S_ISLNK(linkSt.st_mode)) {
            char* resolved = realpath(target.c_str(), nullptr);
            if (!resolved) return false;  // a dangling link is left as it is
            target = resolved;
            std::free(resolved);
        }
        // A file without write permission is the user's way to lock the
        // settings: it is never replaced (root included).
        if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || access(target.c_str(), W_OK) != 0))
            return false;
        const auto [dir, base] = SplitPath(target);
        RemoveStaleTemporaries(dir, base);

        // Write a temporary file beside the real one, then rename it over: the
        // file is always either the old or the new text, never torn.
        const std::string temp = dir + "/" + base + ".tmp." + std::to_string(getpid());
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        // The replaced file keeps its owner, group and mode: a save by root
        // (sudo -E lumaris /c) leaves the user's file the user's. The owner
        // first, since changing it may clear set-id bits of the mode.
        bool ok = !exists || ((st.st_uid == geteuid() && st.st_gid == getegid()) ||
                              fchown(fd, st.st_uid, st.st_gid) == 0);
        ok = ok && (!exists || fchmod(fd, st.st_mode & 07777) == 0);
        ok = ok && WriteAll(fd, text) && fsync(fd) == 0;
        ok = close(fd) == 0 && ok;
        if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) unlink(temp.c_str());
        return ok;
    }

private:
    std::string directory_;
    int dirFd_;
};

}  // namespace

std::string FileRegistryStorage::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumaris";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) return "";
    return base + "/.config/lumaris";
}

std::string FileRegistryStorage::Directory() const { return directory_.empty() ? DefaultDirectory() : directory_; }

LONG FileRegistryStorage::Begin(std::unique_ptr<RegistrySession>& session, std::string& text) {
    const std::string dir = Directory();
    if (!MakeDirectories(dir)) return ERROR_ACCESS_DENIED;
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return ERROR_ACCESS_DENIED;
    if (!LockWithin(dirFd, lockWaitMs_)) {
        close(dirFd);
        return ERROR_LOCK_VIOLATION;
    }
    auto fileSession = std::make_unique<FileSession>(dir, dirFd);
    if (LONG status = ReadFileText(dir + "/" + kFileName, text); status != ERROR_SUCCESS) return status;
    session = std::move(fileSession);
    return ERROR_SUCCESS;
}

LONG FileRegistryStorage::ReadOnly(std::string& text) const {
    const std::string dir = Directory();
    if (dir.empty()) return ERROR_ACCESS_DENIED;
    return ReadFileText(dir + "/" + kFileName, text);
}

}  // namespace lumaris::platform
