#include "platform/posix/file_identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace lumaris::platform::posix {
namespace {

// setfsuid and setfsgid report nothing; a second call returns the value set.
bool SetFsUid(uid_t uid) {
    setfsuid(uid);
    return uid_t(setfsuid(uid)) == uid;
}

bool SetFsGid(gid_t gid) {
    setfsgid(gid);
    return gid_t(setfsgid(gid)) == gid;
}

// Asks for the count first, then fills a list of that size; a failure or a changed count gives an
// empty list.
std::vector<gid_t> CurrentGroups() {
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? std::size_t(count) : 0);
    if (count > 0 && getgroups(count, groups.data()) != count) groups.clear();
    return groups;
}

}  // namespace

FileIdentity FileIdentity::OfUser(uid_t uid, gid_t fallbackGid) {
    FileIdentity identity{uid, fallbackGid, {fallbackGid}};
    passwd entry{}, *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return identity;
    identity.gid = found->pw_gid;
    // When 64 entries are too few, getgrouplist fails and leaves the needed number in `count`: for
    // 70 groups the list grows to 70 and the second call fills it. If that fails too, only the
    // primary group remains.
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::size_t(count));
        if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) count = 0;
    }
    groups.resize(std::size_t(count));
    identity.groups = groups.empty() ? std::vector<gid_t>{found->pw_gid} : groups;
    return identity;
}

FileIdentityScope::FileIdentityScope(const std::optional<FileIdentity>& identity) {
    if (identity) Become(*identity);
}

bool FileIdentityScope::Become(const FileIdentity& identity) {
    // A second identity is refused, so `savedGroups_` keeps the groups from before the first.
    if (identity_ || geteuid() != 0) return false;
    savedGroups_ = CurrentGroups();
    // Groups and gid first: once the uid is not root's, they cannot be changed.
    if (setgroups(identity.groups.size(), identity.groups.data()) != 0) return false;
    if (!SetFsGid(identity.gid) || !SetFsUid(identity.uid)) {
        SetFsUid(geteuid());
        SetFsGid(getegid());
        setgroups(savedGroups_.size(), savedGroups_.data());
        return false;
    }
    // Set only once every step has succeeded, since the destructor restores only when it is set.
    identity_ = identity;
    return true;
}

FileIdentityScope::~FileIdentityScope() {
    if (!identity_) return;
    // A caller may still read errno from a file operation made inside the scope.
    const int saved = errno;
    SetFsUid(geteuid());
    SetFsGid(getegid());
    setgroups(savedGroups_.size(), savedGroups_.data());
    errno = saved;
}

bool FileIdentityScope::ShouldBecomeOwnerOf(const struct stat& st) const {
    return !identity_ && geteuid() == 0 && st.st_uid != 0;
}

// True also when no switch is needed, so false means only that the walk must stop.
bool FileIdentityScope::FollowOwnerOf(const struct stat& st) {
    if (!ShouldBecomeOwnerOf(st)) return true;
    return Become(FileIdentity::OfUser(st.st_uid, st.st_gid));
}

uid_t FileIdentityScope::Uid() const { return identity_ ? identity_->uid : geteuid(); }
gid_t FileIdentityScope::Gid() const { return identity_ ? identity_->gid : getegid(); }

namespace {

constexpr int kMaxSteps = 256;  // links followed and entries made meanwhile
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One component of the walk; what a link's text names is never made.
struct Step {
    std::string name;
    bool mayMake;
};

// Puts the components of `path` in front of `rest`, in order.
void PushComponents(const std::string& path, bool mayMake, std::deque<Step>& rest) {
    std::vector<Step> names;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".") names.push_back({std::move(name), mayMake});
        begin = end + 1;
    }
    rest.insert(rest.begin(), names.begin(), names.end());
}

// The text of the link `name` in `dirFd`, read from the very link whose owner
// is checked: as root, another user's link is followed as that user. nullopt
// with errno set when `name` is no link (ENOTDIR) or may not be followed.
std::optional<std::string> ReadLink(int dirFd, const std::string& name, FileIdentityScope& scope) {
    const int link = openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return std::nullopt;
    struct stat st = {};
    struct stat dir = {};
    char target[PATH_MAX];
    ssize_t n = -1;
    if (fstat(link, &st) != 0 || !S_ISLNK(st.st_mode))
        errno = ENOTDIR;
    else if (fstat(dirFd, &dir) != 0 || ((dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) &&
                                         st.st_uid != dir.st_uid && st.st_uid != scope.Uid()))
        errno = EACCES;  // as the kernel's protected_symlinks: in /tmp, only the folder's or one's own links
    else if (!scope.FollowOwnerOf(st))
        errno = EPERM;
    else
        n = readlinkat(link, "", target, sizeof target);
    const int error = errno;
    close(link);
    errno = error;
    if (n <= 0 || n == ssize_t(sizeof target)) {
        if (n >= 0) errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(target, std::size_t(n));
}

}  // namespace

int OpenDirectoryAs(const std::string& path, bool create, FileIdentityScope& scope) {
    if (path.empty() || path[0] != '/') return errno = EINVAL, -1;
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::deque<Step> rest;
    PushComponents(path, create, rest);
    int steps = 0;
    // Each entry is opened as it is at that moment, never through a link: a
    // link is read and its text walked the same way.
    while (fd >= 0 && !rest.empty()) {
        const Step step = rest.front();
        const std::string& name = step.name;
        rest.pop_front();
        if (++steps > kMaxSteps) {
            close(fd);
            return errno = ELOOP, -1;
        }
        int next = openat(fd, name.c_str(), kDirectoryFlags);
        bool made = false;
        if (next < 0 && errno == ENOENT && step.mayMake) {
            if (mkdirat(fd, name.c_str(), 0700) == 0) {
                made = true;
                next = openat(fd, name.c_str(), kDirectoryFlags);
            } else if (errno == EEXIST) {  // made by someone meanwhile: taken as found
                rest.push_front(step);
                continue;
            }
        }
        if (next < 0 && !made && (errno == ELOOP || errno == ENOTDIR)) {
            const std::optional<std::string> target = ReadLink(fd, name, scope);
            if (!target) {
                const int error = errno;
                close(fd);
                return errno = error, -1;
            }
            PushComponents(*target, false, rest);
            if ((*target)[0] == '/') {
                close(fd);
                fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            continue;
        }
        const int error = made && next < 0 ? EPERM : errno;
        close(fd);
        fd = next;
        if (fd < 0) return errno = error, -1;
        struct stat st = {};
        // The directory just made must be the one that was opened: the acting
        // user's own. Any other directory of another user: from here on, act
        // as that user.
        if (fstat(fd, &st) != 0 || (made && st.st_uid != scope.Uid()) || !scope.FollowOwnerOf(st)) {
            close(fd);
            return errno = EPERM, -1;
        }
    }
    return fd;
}

}  // namespace lumaris::platform::posix
