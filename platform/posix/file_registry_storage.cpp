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
#include <climits>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "platform/posix/file_identity.h"
#include "platform/posix/write_all.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::posix {
namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;  // far above any real settings file
constexpr const char* kLockName = "registry.lock";

// Reads the opened file into `text`; anything but a regular file is refused.
LONG ReadOpenedFile(int fd, struct stat& st, std::string& text) {
    text.clear();
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_BADDB;
    char buf[65536];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return ERROR_ACCESS_DENIED;
        if (text.size() > kMaxFileSize) return ERROR_BADDB;
        if (n == 0) return ERROR_SUCCESS;
        text.append(buf, std::size_t(n));
    }
}

// Opens the settings file in the opened directory (-1 and ENOENT when there
// is none), without blocking, so that a FIFO or a device in its place is
// refused at once. A link to it is followed; as root, a link of another
// user's is followed as that user.
int OpenSettingsFile(int dirFd, FileIdentityScope& scope) {
    struct stat st = {};
    if (fstatat(dirFd, FileRegistryStorage::kFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
        !scope.FollowOwnerOf(st))
        return errno = EPERM, -1;
    return openat(dirFd, FileRegistryStorage::kFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// The lock that serialises saves: a file of its own in the settings
// directory that only its owner may open, so that nobody else can hold it.
// -1 when there is none to be had (a directory without write permission, a
// full file system, an entry that is no file of the one who acts): the store
// may then be read but not saved.
int OpenLockFile(int dirFd, const FileIdentityScope& scope) {
    const int fd = openat(dirFd, kLockName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != scope.Uid() ||
        ((st.st_mode & 077) && fchmod(fd, 0600) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes temporary files of earlier saves whose process no longer exists.
void RemoveStaleTemporaries(int dirFd, const std::string& base) {
    const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) close(listFd);
        return;
    }
    const std::string prefix = base + ".tmp.";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(digits));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirFd, name.c_str(), 0);
    }
    closedir(dir);
}

// The directory holding the file that was read and its name there: the
// settings directory, or where a link to it led. Every later step works on
// that directory's descriptor; the entry is checked to still be that file.
int OpenDirectoryOfFile(int dirFd, int fileFd, const struct stat& fileSt, std::string& base) {
    struct stat st = {};
    if (fstatat(dirFd, FileRegistryStorage::kFileName, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (SameFile(st, fileSt)) {
        base = FileRegistryStorage::kFileName;
        return openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (!S_ISLNK(st.st_mode)) return -1;  // replaced since it was read: left alone
    // The path the kernel knows for the opened file, whatever links led to it.
    char target[PATH_MAX + 1];
    const std::string self = "/proc/self/fd/" + std::to_string(fileFd);
    const ssize_t n = readlink(self.c_str(), target, PATH_MAX);
    if (n <= 0 || target[0] != '/') return -1;
    const std::string path(target, std::size_t(n));
    const auto slash = path.rfind('/');
    base = path.substr(slash + 1);
    const int parent = open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return -1;
    if (base.empty() || fstatat(parent, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(st, fileSt)) {
        close(parent);
        return -1;
    }
    return parent;
}

class FileSession : public RegistrySession {
public:
    FileSession(int dirFd, int lockFd, std::optional<FileIdentity> identity)
        : dirFd_(dirFd), lockFd_(lockFd), identity_(std::move(identity)) {}
    ~FileSession() override {  // closing the lock file drops the lock
        if (fileFd_ >= 0) close(fileFd_);
        if (lockFd_ >= 0) close(lockFd_);
        close(dirFd_);
    }
    void Read(int fileFd, const struct stat& st) {
        fileFd_ = fileFd;
        fileSt_ = st;
    }

    bool Save(const std::string& text) override {
        if (lockFd_ < 0) return false;  // never written without the lock
        // As the same user as the reading, on the file that was read.
        FileIdentityScope scope(identity_);
        if (identity_ && !scope.Identity()) return false;
        const bool exists = fileFd_ >= 0;
        std::string base = FileRegistryStorage::kFileName;
        // A symbolic link is followed: its target is replaced in its own
        // directory and the link stays.
        struct stat st = {};
        if (!exists && fstatat(dirFd_, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return false;  // a dangling link is left as it is
        const int parent = exists ? OpenDirectoryOfFile(dirFd_, fileFd_, fileSt_, base)
                                  : openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) return false;
        const bool ok = SaveIn(parent, base, text, scope, exists);
        close(parent);
        return ok;
    }

private:
    bool SaveIn(int parent, const std::string& base, const std::string& text, const FileIdentityScope& scope,
                bool exists) {
        // A file without write permission is the user's way to lock the
        // settings: it is never replaced (root included).
        if (exists && !(fileSt_.st_mode & S_IWUSR)) return false;
        RemoveStaleTemporaries(parent, base);

        // Write a temporary file beside the real one, then rename it over: the
        // file is always either the old or the new text, never torn.
        const std::string temp = base + ".tmp." + std::to_string(getpid());
        unlinkat(parent, temp.c_str(), 0);
        int fd = openat(parent, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        // The replaced file keeps its owner, group and mode; one that belongs
        // to someone else than who acts is not replaced (the owner cannot be
        // given away). The owner first, since changing it may clear set-id
        // bits of the mode.
        bool ok = !exists || (fileSt_.st_uid == scope.Uid() && fileSt_.st_gid == scope.Gid()) ||
                  fchown(fd, fileSt_.st_uid, fileSt_.st_gid) == 0;
        ok = ok && (!exists || fchmod(fd, fileSt_.st_mode & 07777) == 0);
        ok = ok && WriteAll(fd, text) && fsync(fd) == 0;
        ok = close(fd) == 0 && ok;
        if (ok) ok = renameat(parent, temp.c_str(), parent, base.c_str()) == 0;
        if (!ok) unlinkat(parent, temp.c_str(), 0);
        return ok;
    }

    int dirFd_;
    int lockFd_;
    int fileFd_ = -1;
    struct stat fileSt_ = {};
    std::optional<FileIdentity> identity_;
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
    FileIdentityScope scope;
    int dirFd = OpenDirectoryAs(dir, true, scope);
    if (dirFd < 0) return ERROR_ACCESS_DENIED;
    const int lockFd = OpenLockFile(dirFd, scope);
    if (lockFd >= 0 && !LockWithin(lockFd, lockWaitMs_)) {
        close(lockFd);
        close(dirFd);
        return ERROR_LOCK_VIOLATION;
    }
    const int fileFd = OpenSettingsFile(dirFd, scope);
    auto fileSession = std::make_unique<FileSession>(dirFd, lockFd, scope.Identity());
    text.clear();
    if (fileFd < 0) {
        if (errno != ENOENT) return ERROR_ACCESS_DENIED;
    } else {
        struct stat st = {};
        const LONG status = ReadOpenedFile(fileFd, st, text);
        fileSession->Read(fileFd, st);
        if (status != ERROR_SUCCESS) return status;
    }
    session = std::move(fileSession);
    return ERROR_SUCCESS;
}

LONG FileRegistryStorage::ReadOnly(std::string& text) const {
    text.clear();
    FileIdentityScope scope;
    const int dirFd = OpenDirectoryAs(Directory(), false, scope);
    if (dirFd < 0) return errno == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    const int fileFd = OpenSettingsFile(dirFd, scope);
    const int error = errno;
    close(dirFd);
    if (fileFd < 0) return error == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    struct stat st = {};
    const LONG status = ReadOpenedFile(fileFd, st, text);
    close(fileFd);
    return status;
}

}  // namespace lumaris::platform::posix
