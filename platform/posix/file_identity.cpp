/*
 * Switches the calling thread's file-system uid and gid, plus the supplementary groups, to those
 * of another account, and puts them back when the scope ends. The directory walk hands the stat of
 * each entry it meets to its scope, which looks up the owner and switches at most once. The
 * effective uid stays root's throughout, so it serves both as the test for whether a switch is
 * allowed and as the value to return to. The scope has to outlive the work done under the
 * identity.
 */
#include "platform/posix/file_identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cerrno>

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

int OpenDirectoryAs(const std::string& path, bool create, FileIdentityScope& scope) {
    if (path.empty() || path[0] != '/') return errno = EINVAL, -1;
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t begin = 1;
    // For "/a//b", `begin` goes 1, 3, 4, 6: "a", an empty name that is skipped, "b", then the end.
    while (fd >= 0 && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty() || name == ".") continue;
        // An entry of another user: from here on, act as that user.
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !scope.FollowOwnerOf(st)) {
            close(fd);
            return errno = EPERM, -1;
        }
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means someone else made the directory since the first try, so it is opened
            // all the same.
            if (mkdirat(fd, name.c_str(), 0700) == 0 || errno == EEXIST)
                next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        // Kept because close may overwrite the errno of openat.
        const int error = errno;
        close(fd);
        fd = next;
        if (fd < 0) return errno = error, -1;
        // A link owned by root that leads into another user's directory.
        if (fstat(fd, &st) != 0 || !scope.FollowOwnerOf(st)) {
            close(fd);
            return errno = EPERM, -1;
        }
    }
    return fd;
}

}  // namespace lumaris::platform::posix
