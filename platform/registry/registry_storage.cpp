/*
 * Stores the registry text in a file under the user's configuration directory, or in a string in
 * memory. For the file, Begin creates the directory, locks it, reads the text and hands back a
 * session, whose Save replaces the file while the lock is still held. Destroying the session
 * releases the lock, so a caller keeps it from reading until after saving. A process-wide pointer
 * selects the storage, with the file as the default.
 */
#include "platform/registry/registry_storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/winapi.h"

namespace lumaris::platform {
namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;  // far above any real settings file

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    // Starts at 1 so that a leading slash yields no empty prefix: "/a/b" creates "/a", then
    // "/a/b".
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the end result is
    // checked to be a directory.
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

class FileSession : public RegistrySession {
public:
    FileSession(std::string directory, int dirFd) : directory_(std::move(directory)), dirFd_(dirFd) {}
    ~FileSession() override { close(dirFd_); }  // closing drops the lock

    bool Save(const std::string& text) override {
        // Write a temporary file beside the real one, then rename it over: the
        // file is always either the old or the new text, never torn.
        const std::string target = directory_ + "/" + FileRegistryStorage::kFileName;
        // In the same directory, so that the rename stays within one file system.
        const std::string temp = target + ".tmp." + std::to_string(getpid());
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // Flushed before the rename, so that a crash cannot leave the real name on data that never
        // reached the disk.
        bool ok = WriteAll(fd, text) && fsync(fd) == 0;
        // close comes first in the expression so that the descriptor is released even after a
        // failed write.
        ok = close(fd) == 0 && ok;
        if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) unlink(temp.c_str());
        return ok;
    }

private:
    std::string directory_;
    int dirFd_;
};

RegistryStorage* g_storage = nullptr;

}  // namespace

std::string FileRegistryStorage::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumaris";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    // An empty result makes MakeDirectories fail, and Begin then returns ERROR_ACCESS_DENIED.
    if (base.empty()) return "";
    return base + "/.config/lumaris";
}

std::string FileRegistryStorage::Directory() const { return directory_.empty() ? DefaultDirectory() : directory_; }

LONG FileRegistryStorage::Begin(std::unique_ptr<RegistrySession>& session, std::string& text) {
    const std::string dir = Directory();
    if (!MakeDirectories(dir)) return ERROR_ACCESS_DENIED;
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return ERROR_ACCESS_DENIED;
    // The directory is locked, not the file: Save's rename puts a new file under the name, and a
    // lock on the old one would no longer exclude anybody.
    while (flock(dirFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(dirFd);
            return ERROR_ACCESS_DENIED;
        }
    }
    // Owns dirFd from here on, so each error return below also unlocks.
    auto fileSession = std::make_unique<FileSession>(dir, dirFd);
    text.clear();
    int fd = open((dir + "/" + kFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return ERROR_ACCESS_DENIED;
    } else {
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return ERROR_BADDB;
        }
        char buf[65536];
        while (true) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Tested before the end of file check, so a text over the limit is refused even when
            // its last block has just been read.
            if (n < 0 || text.size() > kMaxFileSize) {
                close(fd);
                return n < 0 ? ERROR_ACCESS_DENIED : ERROR_BADDB;
            }
            if (n == 0) break;
            text.append(buf, std::size_t(n));
        }
        close(fd);
    }
    session = std::move(fileSession);
    return ERROR_SUCCESS;
}

namespace {
class MemorySession : public RegistrySession {
public:
    explicit MemorySession(std::string& target) : target_(target) {}
    bool Save(const std::string& text) override {
        target_ = text;
        return true;
    }

private:
    std::string& target_;
};
}  // namespace

LONG MemoryRegistryStorage::Begin(std::unique_ptr<RegistrySession>& session, std::string& text) {
    text = text_;
    session = std::make_unique<MemorySession>(text_);
    return ERROR_SUCCESS;
}

RegistryStorage& CurrentRegistryStorage() {
    if (g_storage) return *g_storage;
    static FileRegistryStorage file;
    return file;
}

// The pointer is not owned and must stay valid while in use; null brings back the file storage.
void SetRegistryStorage(RegistryStorage* storage) { g_storage = storage; }

}  // namespace lumaris::platform
