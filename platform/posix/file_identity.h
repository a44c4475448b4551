// Whose permissions the settings file operations use. Root working in a home
// that belongs to someone else (sudo -E lumaris /c) acts with that owner's
// file-system identity: it can write nowhere that user could not, and what it
// creates belongs to that user.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lumaris::platform::posix {

struct FileIdentity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    // The user `uid` with the primary group and the groups of the account
    // databases; without an account, `fallbackGid` alone.
    static FileIdentity OfUser(uid_t uid, gid_t fallbackGid);
};

// Sets this thread's file-system uid and gid (and the process's groups) to an
// identity until it ends. Outside it, file operations use the process's own.
class FileIdentityScope {
public:
    FileIdentityScope() = default;
    explicit FileIdentityScope(const std::optional<FileIdentity>& identity);
    ~FileIdentityScope();
    FileIdentityScope(const FileIdentityScope&) = delete;
    FileIdentityScope& operator=(const FileIdentityScope&) = delete;

    // False (and nothing changed) when the identity cannot be taken.
    bool Become(const FileIdentity& identity);
    const std::optional<FileIdentity>& Identity() const { return identity_; }
    // Whether root, acting as itself, should act as the owner of `st` (an
    // entry it is about to use) from now on: that owner is someone else.
    bool ShouldBecomeOwnerOf(const struct stat& st) const;
    // Does so when it should; false when it should and cannot.
    bool FollowOwnerOf(const struct stat& st);
    // The uid and gid new files get.
    uid_t Uid() const;
    gid_t Gid() const;

private:
    std::optional<FileIdentity> identity_;
    std::vector<gid_t> savedGroups_;
};

// Opens the absolute directory `path` one component at a time, each relative
// to the one before and never through a link: a link is read and its text
// walked the same way (with the permissions of whoever acts; in a sticky
// folder anybody may write, only a link of the folder's owner or of whoever
// acts, as the kernel's protected_symlinks would have it); with `create`,
// missing components of `path` (not those a link names) are made (0700) and
// what is opened after making one must be the acting user's. As root, from the first component (a directory or a
// link to one) owned by another user on, the walk and everything after it
// acts as that user (in `scope`).
// Returns the descriptor, or -1 with errno set.
int OpenDirectoryAs(const std::string& path, bool create, FileIdentityScope& scope);

}  // namespace lumaris::platform::posix
