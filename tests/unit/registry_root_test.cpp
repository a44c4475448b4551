// Root working in an unprivileged user's home (sudo -E lumaris /c): the
// settings file is read and written as that user, so nothing lands where the
// user could not write and nothing root-owned is left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "file_fixture.h"
#include "headless_fixture.h"
#include "platform/posix/file_identity.h"
#include "platform/base/winapi.h"
#include "store/settings_store.h"

namespace fs = std::filesystem;
using lumaris::platform::posix::FileRegistryStorage;

namespace {

constexpr uid_t kUser = 65534;  // nobody
constexpr gid_t kGroup = 65534;

// Every entry under `tree` (itself included) whose owner is not the user.
std::vector<std::string> NotTheUsers(const fs::path& tree) {
    std::vector<std::string> found;
    auto check = [&](const fs::path& p) {
        struct stat st = {};
        if (lstat(p.c_str(), &st) == 0 && (st.st_uid != kUser || st.st_gid != kGroup)) found.push_back(p.string());
    };
    check(tree);
    for (const auto& entry : fs::recursive_directory_iterator(tree)) check(entry.path());
    return found;
}

void Save(int speed) {
    HKEY key = lumaris::store::OpenSettingsKey();
    if (!key) return;
    lumaris::store::WriteSetting(key, "speed", speed);
    RegCloseKey(key);
}

}  // namespace

class RegistryAsRootTest : public HeadlessTest {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root (working in another user's home)";
        HeadlessTest::SetUp();
        backend.registry = &storage;
        // Root's own files beside the user's home: a file and a directory.
        ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
        fs::create_directories(home);
        ASSERT_EQ(chown(home.c_str(), kUser, kGroup), 0);
        ASSERT_EQ(chmod(home.c_str(), 0755), 0);
        WriteFile(rootFile, kRootText);
        ASSERT_EQ(chmod(rootFile.c_str(), 0644), 0);
        fs::create_directories(rootDir);
        ASSERT_EQ(chmod(rootDir.c_str(), 0777), 0);  // even one anybody may write
    }
    // The user's settings directory, made by the user.
    void MakeUsersDirectory() {
        for (const fs::path& p : {home / ".config", dir}) {
            fs::create_directory(p);
            ASSERT_EQ(chown(p.c_str(), kUser, kGroup), 0);
        }
    }
    // Runs `body` in a child as the user; returns its pid.
    static pid_t AsUser(const std::function<void()>& body) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0) _exit(3);
            body();
            _exit(0);
        }
        return pid;
    }
    fs::path File() const { return dir / "registry.reg"; }

    const std::string kRootText = "";  // an empty file reads as a registry without keys
    TempDir temp;
    fs::path home = temp.path / "home";
    fs::path dir = home / ".config" / "lumaris";
    fs::path rootFile = temp.path / "root-file";
    fs::path rootDir = temp.path / "root-dir";
    FileRegistryStorage storage{dir.string()};
};

TEST_F(RegistryAsRootTest, AFreshAccountGetsItsDirectoriesAndFileAsItsOwn) {
    int missing = 0;
    ASSERT_TRUE(lumaris::store::ReadSettings([&](auto, auto v) { missing += !v; }));
    EXPECT_EQ(missing, lumaris::store::kValueCount);
    EXPECT_NE(ReadFile(File()).find("\"speed\"=dword:000001f4"), std::string::npos);
    EXPECT_EQ(NotTheUsers(home), std::vector<std::string>{});
    EXPECT_EQ(fs::status(home / ".config").permissions() & fs::perms::all, fs::perms(0700));
    // And the user's own saver reads it afterwards.
    const pid_t reader = AsUser([&] {
        std::string text;
        FileRegistryStorage own(dir.string());
        _exit(own.ReadOnly(text) == ERROR_SUCCESS && text.find("\"airplane\"") != std::string::npos ? 0 : 1);
    });
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RegistryAsRootTest, ALinkToARootOwnedFileIsNotWrittenThrough) {
    MakeUsersDirectory();
    struct Case {
        const char* what;
        fs::path target;
    };
    for (const Case& c : {Case{"a root-owned file", rootFile}, Case{"a file in root's directory", rootDir / "x.reg"},
                          Case{"a root-owned directory's new file", temp.path / "new.reg"}}) {
        fs::remove(File());
        fs::create_symlink(c.target, File());
        ASSERT_EQ(lchown(File().c_str(), kUser, kGroup), 0);
        Save(100);
        EXPECT_EQ(ReadFile(rootFile), kRootText) << c.what;
        EXPECT_TRUE(fs::is_symlink(File())) << c.what;
        EXPECT_FALSE(fs::exists(rootDir / "x.reg")) << c.what;
        EXPECT_FALSE(fs::exists(temp.path / "new.reg")) << c.what;
        EXPECT_TRUE(fs::is_empty(rootDir)) << c.what;
        EXPECT_EQ(NotTheUsers(home), std::vector<std::string>{}) << c.what;
    }
    // The user's own link into their own files is followed as before.
    fs::remove(File());
    const fs::path dotfile = home / "dotfiles.reg";
    WriteFile(dotfile, SettingsFile("\"speed\"=dword:00000064\r\n"));
    ASSERT_EQ(chown(dotfile.c_str(), kUser, kGroup), 0);
    fs::create_symlink(dotfile, File());
    ASSERT_EQ(lchown(File().c_str(), kUser, kGroup), 0);
    Save(500);
    EXPECT_EQ(ReadFile(dotfile), SettingsFile("\"speed\"=dword:000001f4\r\n"));
    EXPECT_EQ(NotTheUsers(home), std::vector<std::string>{});
}

TEST_F(RegistryAsRootTest, ALinkSwappedInDuringTwoHundredSavesNeverLandsOutsideTheUsersFiles) {
    MakeUsersDirectory();
    WriteFile(File(), SettingsFile("\"speed\"=dword:00000064\r\n"));
    ASSERT_EQ(chown(File().c_str(), kUser, kGroup), 0);
    // The user swaps, as fast as it can, the file for links to root's file,
    // into root's writable directory and back to a file of its own.
    const pid_t swapper = AsUser([&] {
        const fs::path ready = dir / "swap";
        for (unsigned i = 0;; ++i) {
            std::error_code ec;
            fs::remove(ready, ec);
            switch (i % 3) {
                case 0: fs::create_symlink(rootFile, ready, ec); break;
                case 1: fs::create_symlink(rootDir / "registry.reg", ready, ec); break;
                default: WriteFile(ready, SettingsFile("\"speed\"=dword:00000064\r\n")); break;
            }
            rename(ready.c_str(), File().c_str());
        }
    });
    for (int i = 0; i < 200; ++i) Save(100 + i);
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(ReadFile(rootFile), kRootText);
    EXPECT_TRUE(fs::is_empty(rootDir));
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(temp.path))
        if (entry.path() != home && entry.path() != rootFile && entry.path() != rootDir)
            outside.push_back(entry.path().string());
    EXPECT_EQ(outside, std::vector<std::string>{});
    EXPECT_EQ(NotTheUsers(home), std::vector<std::string>{});
}

TEST_F(RegistryAsRootTest, AnotherUserCanNeitherOpenTheLockNorStopTheSavesByLockingTheFolder) {
    // Root's own folder as `mkdir -p` makes it, readable by everybody.
    const fs::path own = temp.path / "root-config";
    fs::create_directories(own);
    ASSERT_EQ(chmod(own.c_str(), 0755), 0);
    FileRegistryStorage impatient(own.string(), 300);
    backend.registry = &impatient;
    Save(100);
    // The other user locks the folder and tries the lock file.
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const pid_t other = AsUser([&] {
        const int folder = open(own.c_str(), O_RDONLY | O_DIRECTORY);
        const bool locked = folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0;
        const bool lockOpened = open((own / "registry.lock").c_str(), O_RDONLY) >= 0;
        const char report[2] = {char('0' + locked), char('0' + lockOpened)};
        if (write(said[1], report, 2) != 2) _exit(1);
        pause();
    });
    char report[2] = {};
    ASSERT_EQ(read(said[0], report, 2), 2);
    EXPECT_EQ(report[0], '1');  // the folder's own lock is no longer the one that counts
    EXPECT_EQ(report[1], '0') << "the other user opened the lock file";
    HKEY key = lumaris::store::OpenSettingsKey();
    EXPECT_NE(key, nullptr);
    EXPECT_TRUE(backend.messageBoxes.empty());
    if (key) {
        lumaris::store::WriteSetting(key, "speed", 700);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    close(said[0]);
    close(said[1]);
    EXPECT_NE(ReadFile(own / "registry.reg").find("\"speed\"=dword:000002bc"), std::string::npos);
    struct stat st = {};
    ASSERT_EQ(stat((own / "registry.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(RegistryAsRootTest, ALinkAppearingWhileTheDirectoriesAreMadeIsNeverFollowedAsRoot) {
    // Root's path runs through a folder others may write, group-writable as
    // it were (no sticky bit: the kernel's protection of links is not asked).
    const fs::path shared = temp.path / "shared", secret = temp.path / "secret";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    fs::create_directory(secret);
    ASSERT_EQ(chmod(secret.c_str(), 0700), 0);
    const fs::path made = shared / "made";
    // The other user puts a link to root's own directory where root is about
    // to make one, and takes it away again, as fast as it can.
    const pid_t racer = AsUser([&] {
        for (;;) {
            if (symlink(secret.c_str(), made.c_str()) == 0) unlink(made.c_str());
        }
    });
    int opened = 0;
    for (int trial = 0; trial < 3000 && fs::is_empty(secret); ++trial) {
        lumaris::platform::posix::FileIdentityScope scope;
        const int fd = lumaris::platform::posix::OpenDirectoryAs((made / "leaf").string(), true, scope);
        if (fd >= 0) ++opened, close(fd);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(made, ec))) fs::remove_all(made, ec);
    }
    kill(racer, SIGKILL);
    waitpid(racer, nullptr, 0);
    EXPECT_TRUE(fs::is_empty(secret)) << "root made a directory through the other user's link";
    EXPECT_GT(opened, 0);  // and the walk still made its directories when no link was there
}

TEST_F(RegistryAsRootTest, InAStickyFolderAnybodyMayWriteOnlyTheFoldersOrOnesOwnLinksAreFollowed) {
    // A third user's link in /tmp to a folder of its own that anybody may
    // write: the user walking through it would hand its settings over.
    constexpr uid_t kThird = 54321;
    const fs::path sticky = temp.path / "tmp", real = temp.path / "real";
    fs::create_directory(sticky);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    fs::create_directory(real);
    ASSERT_EQ(chown(real.c_str(), kThird, kThird), 0);
    ASSERT_EQ(chmod(real.c_str(), 0777), 0);
    struct Case {
        const char* what;
        uid_t linkOwner;
        bool followed;
    };
    for (const Case& c : {Case{"a third user's link", kThird, false}, Case{"the user's own link", kUser, true},
                          Case{"the folder owner's link", 0, true}}) {
        fs::remove_all(real / "lumaris");
        fs::remove(sticky / "config");
        fs::create_symlink(real, sticky / "config");
        ASSERT_EQ(lchown((sticky / "config").c_str(), c.linkOwner, c.linkOwner), 0);
        const pid_t walker = AsUser([&] {
            lumaris::platform::posix::FileIdentityScope scope;
            const int fd =
                lumaris::platform::posix::OpenDirectoryAs((sticky / "config" / "lumaris").string(), true, scope);
            _exit(fd >= 0 ? 0 : errno == EACCES ? 1 : 2);
        });
        int status = 0;
        waitpid(walker, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (c.followed ? 0 : 1)) << c.what << " " << status;
        EXPECT_EQ(fs::exists(real / "lumaris"), c.followed) << c.what;
    }
}
