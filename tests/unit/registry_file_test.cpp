// The HKEY_CURRENT_USER file under hostile conditions.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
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

LONG OpenKey(HKEY& key) {
    // The Win32 prototype takes the class name as a pointer to non-const characters, so a literal
    // cannot be passed directly.
    char keyClass[] = "";
    return RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvanta\\lumaris", 0, keyClass, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
}

// Runs `body` in a child process without root's power to ignore permissions;
// as root the tree is handed to the user nobody first.
int RunUnprivileged(const fs::path& tree, const std::function<bool()>& body) {
    // The result is 0 when the body returned true, 1 when it returned false, 3 when the rights
    // could not be given up and 99 when a signal ended the child. The child leaves through _exit,
    // so it never returns into the test runner and does not flush output buffers copied from the
    // parent.
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            // The recursive iterator visits what lies below the tree but not the tree itself,
            // hence the separate chown.
            bool ok = chown(tree.c_str(), 65534, 65534) == 0;
            for (const auto& entry : fs::recursive_directory_iterator(tree))
                ok = ok && chown(entry.path().c_str(), 65534, 65534) == 0;
            // The group has to go first: once setuid has given up root, setgid would no longer be
            // permitted.
            if (!ok || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        }
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A tmpfs of 64 KiB mounted at `at` (root only), unmounted at the end.
struct SmallFileSystem {
    fs::path at;
    bool mounted;
    explicit SmallFileSystem(const fs::path& where)
        : at((fs::create_directories(where), where)),
          mounted(mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0) {}
    ~SmallFileSystem() {
        if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
    // Writes a file until no block is left.
    void Fill() const {
        const int fd = open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        char block[4096] = {};
        while (fd >= 0 && write(fd, block, sizeof block) > 0) {
        }
        if (fd >= 0) close(fd);
    }
};

}  // namespace

// Puts the program's registry calls on a real file in a temporary directory. The settings
// directory is only named here, not created: a test either creates it to plant a file or leaves
// that to the first open.
class RegistryFileTest : public HeadlessTest {
protected:
    // The base runs first, so nothing it sets up can replace the file storage chosen here.
    void SetUp() override {
        HeadlessTest::SetUp();
        backend.registry = &storage;
    }
    fs::path File() const { return dir / "registry.reg"; }

    // The order of these members matters: the directory is built from the temporary path and the
    // storage from the directory, and members are initialised in the order of their declaration.
    TempDir temp;
    fs::path dir = temp.path / "config" / "lumaris";
    FileRegistryStorage storage{dir.string()};
};

TEST_F(RegistryFileTest, FirstUseCreatesTheDirectoryAndAnExportFile) {
    HKEY key;
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    lumaris::store::WriteSetting(key, "speed", 500);
    RegCloseKey(key);
    EXPECT_EQ(ReadFile(File()),
              "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
              "\"speed\"=dword:000001f4\r\n");
    // Only the owner may enter the new directory, mode 0700.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(RegistryFileTest, ForeignTypesAndGarbageReadAsMissingAndEverythingElseIsKept) {
    fs::create_directories(dir);
    const std::string other =
        "[HKEY_CURRENT_USER\\Software\\Someone]\r\n\"keep\"=hex(b):01,02,03,04,05,06,07,08\r\n\r\n";
    WriteFile(File(), "Windows Registry Editor Version 5.00\r\n\r\n" + other +
                          "[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
                          "\"speed\"=\"fast\"\r\n"
                          "# not a registry line\r\n"
                          "\"stopkey\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                          "\"stopmove\"=dword:00000000\r\n"
                          "\"hour\"=hex:07,00\r\n");
    // The values arrive in the order of the stored settings, so 0 is speed, 1 stopkey, 2 stopmove
    // and 5 hour; an empty optional stands for one that could not be used.
    std::vector<std::optional<std::int32_t>> seen;
    ASSERT_TRUE(lumaris::store::ReadSettings([&](auto, auto v) { seen.push_back(v); }));
    EXPECT_EQ(seen[0], std::nullopt);      // REG_SZ of 5 bytes
    EXPECT_EQ(seen[1], std::nullopt);      // 8 bytes
    EXPECT_EQ(seen[2], std::optional(0));  // a real DWORD
    EXPECT_EQ(seen[5], std::optional(7));  // 2 bytes fit the buffer: taken as they are
    // The reading itself writes the defaults: 500 replaces the string "fast", 1 replaces the
    // eight-byte stopkey, and airplane, which was absent, is added. The other key and the garbage
    // line must come through unchanged.
    const std::string after = ReadFile(File());
    EXPECT_NE(after.find(other), std::string::npos);
    EXPECT_NE(after.find("# not a registry line\r\n"), std::string::npos);
    EXPECT_NE(after.find("\"speed\"=dword:000001f4\r\n"), std::string::npos);
    EXPECT_NE(after.find("\"stopkey\"=dword:00000001\r\n"), std::string::npos);
    EXPECT_NE(after.find("\"airplane\"=dword:00000000\r\n"), std::string::npos);
}

TEST_F(RegistryFileTest, AFileThatIsNotAnExportFailsTheOpenAndStaysUntouched) {
    fs::create_directories(dir);
    // The last text has a good header, but C0 AF is an overlong form that UTF-8 forbids, so the
    // header alone does not make an export.
    const std::string contents[] = {std::string("\0\x01\x02binary\0", 10), "speed=500\n",
                                    "Windows Registry Editor Version 5.00\r\n\"x\"=\"\xC0\xAF\"\r\n"};
    for (const auto& content : contents) {
        WriteFile(File(), content);
        // Set to null in each round, so the check below shows that a failed open hands out no
        // handle.
        HKEY key = nullptr;
        EXPECT_NE(OpenKey(key), ERROR_SUCCESS);
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(ReadFile(File()), content);
    }
}

TEST_F(RegistryFileTest, AnUncreatableDirectoryFailsTheOpen) {
    // A plain file in the place of the parent directory stops the creation for root too, which
    // missing permissions would not.
    WriteFile(temp.path / "config", "a file where the directory should be");
    HKEY key = nullptr;
    EXPECT_NE(OpenKey(key), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(temp.path / "config"), "a file where the directory should be");
}

TEST_F(RegistryFileTest, InAReadOnlyDirectoryValuesAreReadAndTheFailedSaveIsReported) {
    fs::create_directories(dir);
    const std::string content =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\"
        "lumaris]\r\n\"speed\"=dword:00000064\r\n";
    WriteFile(File(), content);
    chmod(File().c_str(), 0644);
    int rc = RunUnprivileged(temp.path, [&] {
        chmod(dir.c_str(), 0555);
        HKEY key;
        if (OpenKey(key) != ERROR_SUCCESS) return false;
        bool ok = lumaris::store::QuerySetting(key, "speed") == std::optional(100);
        lumaris::store::WriteSetting(key, "stopkey", 1);
        return RegCloseKey(key) == ERROR_WRITE_FAULT && ok;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(File()), content);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temp file left
}

TEST_F(RegistryFileTest, ProcessesSavingAtOnceLoseNoUpdate) {
    // Four processes adding one 40 times each must bring "total" to 160. That works only if nobody
    // else gets in between an open and its close: two processes that both read 7 would both write
    // 8, and one step would be lost.
    constexpr int kProcesses = 4, kRounds = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kRounds; ++i) {
                HKEY key;
                // A failed assertion in the child would not reach the parent's test result, so the
                // child reports through its exit status, which the parent checks.
                if (OpenKey(key) != ERROR_SUCCESS) _exit(1);
                auto total = lumaris::store::QuerySetting(key, "total").value_or(0);
                lumaris::store::WriteSetting(key, "total", total + 1);
                // A counter of its own for each process shows whether saving the whole file drops
                // values that others wrote; each must end at 40.
                const std::string own = "p" + std::to_string(p);
                lumaris::store::WriteSetting(key, own.c_str(),
                                             lumaris::store::QuerySetting(key, own.c_str()).value_or(0) + 1);
                RegCloseKey(key);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    // All children have to be done before the totals are read.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key;
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    EXPECT_EQ(lumaris::store::QuerySetting(key, "total"), std::optional(kProcesses * kRounds));
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(lumaris::store::QuerySetting(key, ("p" + std::to_string(p)).c_str()), std::optional(kRounds));
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, WhatIsNoRegularFileFailsTheOpenAtOnceAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::file_type type;
    };
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end, so a plain open and read to the end would hang on either.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(File().c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a directory", [&] { fs::create_directory(File()); }, fs::file_type::directory},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", File()); }, fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        HKEY key = nullptr;
        EXPECT_NE(OpenKey(key), ERROR_SUCCESS) << c.what;
        EXPECT_EQ(key, nullptr) << c.what;
        // symlink_status looks at the link itself; status would follow it and report the device
        // behind it.
        EXPECT_EQ(fs::symlink_status(File()).type(), c.type) << c.what;
        std::vector<std::optional<std::int32_t>> seen;
        EXPECT_FALSE(lumaris::store::ReadSettings([&](auto, auto v) { seen.push_back(v); })) << c.what;
        EXPECT_TRUE(seen.empty()) << c.what;
    }
    // One box for each case: the failed ReadSettings shows it, while the bare OpenKey before it
    // shows none.
    EXPECT_EQ(backend.messageBoxes.size(), std::size(cases));
}

TEST_F(RegistryFileTest, ALockHeldForeverFailsTheOpenAfterTheBoundedWait) {
    fs::create_directories(dir);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int fd = open((dir / "registry.lock").c_str(), O_RDONLY | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    FileRegistryStorage impatient(dir.string(), 200);
    backend.registry = &impatient;
    HKEY key = nullptr;
    EXPECT_EQ(OpenKey(key), ERROR_LOCK_VIOLATION);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(OpenKey(key), ERROR_SUCCESS);  // the lock died with its holder
    RegCloseKey(key);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(RegistryFileTest, ASaveRemovesTemporariesOfEndedProcessesOnly) {
    fs::create_directories(dir);
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    // Until it is reaped, an ended child still occupies its process number, and its temporary
    // would seem to have an owner.
    waitpid(ended, nullptr, 0);
    const fs::path stale = dir / ("registry.reg.tmp." + std::to_string(ended));
    // The parent of the test process serves as a process that is running but is not this one.
    const fs::path live = dir / ("registry.reg.tmp." + std::to_string(getppid()));
    WriteFile(stale, "left by a killed save");
    WriteFile(live, "a save under way");
    HKEY key;
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    lumaris::store::WriteSetting(key, "speed", 500);
    RegCloseKey(key);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_NE(ReadFile(File()).find("\"speed\"=dword:000001f4"), std::string::npos);
}

TEST_F(RegistryFileTest, AReadOnlyFileIsNeverReplacedAndALinkedOneIsUpdatedThroughItsLink) {
    fs::create_directories(dir);
    const std::string content = SettingsFile("\"speed\"=dword:00000064\r\n");
    WriteFile(File(), content);
    // Replacing a file needs write permission on its directory, not on the file, and root ignores
    // the mode altogether; the storage has to respect the read-only mode by itself.
    chmod(File().c_str(), 0444);
    HKEY key;
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    EXPECT_EQ(lumaris::store::QuerySetting(key, "speed"), std::optional(100));
    lumaris::store::WriteSetting(key, "speed", 500);
    RegCloseKey(key);
    EXPECT_EQ(ReadFile(File()), content);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms(0444));

    // From here on registry.reg is a link to a file in another directory. The save has to leave
    // the link in place, change the file behind it and clean up in that directory too.
    fs::remove(File());
    const fs::path dotfiles = temp.path / "dotfiles";
    fs::create_directories(dotfiles);
    WriteFile(dotfiles / "lumaris.reg", content);
    chmod((dotfiles / "lumaris.reg").c_str(), 0640);
    fs::create_symlink(dotfiles / "lumaris.reg", File());
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    lumaris::store::WriteSetting(key, "speed", 500);
    RegCloseKey(key);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadFile(dotfiles / "lumaris.reg"), SettingsFile("\"speed\"=dword:000001f4\r\n"));
    EXPECT_EQ(fs::status(dotfiles / "lumaris.reg").permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);  // no temp file left
}

TEST_F(RegistryFileTest, ASaveByRootKeepsTheUsersOwnershipAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root (the file belongs to another user)";
    fs::create_directories(dir);
    WriteFile(File(), SettingsFile("\"speed\"=dword:00000064\r\n"));
    ASSERT_EQ(chown(File().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(File().c_str(), 0640), 0);
    HKEY key;
    ASSERT_EQ(OpenKey(key), ERROR_SUCCESS);
    lumaris::store::WriteSetting(key, "speed", 500);
    RegCloseKey(key);
    struct stat st = {};
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    EXPECT_EQ(ReadFile(File()), SettingsFile("\"speed\"=dword:000001f4\r\n"));
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RegistryFileTest, ASaveThatCannotBeWrittenIsReportedAndTheStoredFileStaysWhole) {
    const std::string content = SettingsFile("\"speed\"=dword:00000064\r\n");
    enum Place { kReadOnlyFile, kReadOnlyDirectory, kFullFileSystem };
    struct Case {
        const char* what;
        Place place;
    };
    for (const Case& c : {Case{"a file without write permission", kReadOnlyFile},
                          Case{"a directory without write permission", kReadOnlyDirectory},
                          Case{"a full file system", kFullFileSystem}}) {
        chmod(dir.c_str(), 0755);
        fs::remove_all(temp.path / "config");
        std::optional<SmallFileSystem> small;
        if (c.place == kFullFileSystem) {
            if (geteuid() == 0) small.emplace(temp.path / "config");
            if (!small || !small->mounted) {
                std::printf("SKIP: %s: needs root to mount a small tmpfs\n", c.what);
                continue;
            }
        }
        fs::create_directories(dir);
        WriteFile(File(), content);
        // The directory's case as nobody: root would write there all the same.
        auto run = [&](const std::function<bool()>& body) {
            return c.place == kReadOnlyDirectory ? RunUnprivileged(temp.path, body) : body() ? 0 : 1;
        };
        auto makeUnwritable = [&] {
            switch (c.place) {
                case kReadOnlyFile: return chmod(File().c_str(), 0444) == 0;
                case kReadOnlyDirectory: return chmod(dir.c_str(), 0555) == 0;
                case kFullFileSystem: small->Fill(); return true;
            }
            return false;
        };
        EXPECT_EQ(run([&] {
                      if (!makeUnwritable()) return false;
                      HKEY key = nullptr;
                      if (OpenKey(key) != ERROR_SUCCESS) return false;
                      const bool read = lumaris::store::QuerySetting(key, "speed") == std::optional(100);
                      lumaris::store::WriteSetting(key, "speed", 500);
                      return RegCloseKey(key) == ERROR_WRITE_FAULT && read;
                  }),
                  0)
            << c.what;
        EXPECT_EQ(ReadFile(File()), content) << c.what;
        for (const auto& entry : fs::directory_iterator(dir))  // no temporary left
            EXPECT_TRUE(entry.path().filename() == "registry.reg" || entry.path().filename() == "registry.lock")
                << c.what << ": " << entry.path();
        // A reading there (the saver's first run) goes on with the defaults it
        // could not write, without an error box.
        EXPECT_EQ(run([&] {
                      int found = 0;
                      return lumaris::store::ReadSettings([&](auto, auto v) { found += bool(v); }) && found == 1 &&
                             backend.messageBoxes.empty();
                  }),
                  0)
            << c.what;
        EXPECT_EQ(ReadFile(File()), content) << c.what;
    }
}

TEST_F(RegistryFileTest, LinksOnTheWayToTheFolderLeadWhereTheKernelWouldTakeThem) {
    const fs::path t = temp.path;
    fs::create_directories(t / "real" / "deep");
    WriteFile(t / "file", "");
    struct Case {
        const char* what;
        std::function<void()> make;
        int error;  // 0: opens what stat(2) finds at the path
    };
    const Case cases[] = {
        {"a relative link", [&] { fs::create_symlink("real", t / "config"); }, 0},
        {"an absolute link", [&] { fs::create_symlink(t / "real", t / "config"); }, 0},
        {"a link to a link with ..",
         [&] {
             fs::create_symlink("real/deep", t / "hop");
             fs::create_symlink("hop/../deep/..", t / "config");
         },
         0},
        {"a link to itself", [&] { fs::create_symlink("config", t / "config"); }, ELOOP},
        {"a link to a file", [&] { fs::create_symlink("file", t / "config"); }, ENOTDIR},
        {"a dangling link", [&] { fs::create_symlink("gone", t / "config"); }, ENOENT},
    };
    for (const Case& c : cases) {
        fs::remove(t / "config");
        fs::remove(t / "hop");
        c.make();
        for (bool create : {false, true}) {
            lumaris::platform::posix::FileIdentityScope scope;
            const int fd = lumaris::platform::posix::OpenDirectoryAs((t / "config").string(), create, scope);
            const int error = errno;
            struct stat opened = {}, expected = {};
            if (c.error) {
                EXPECT_EQ(fd, -1) << c.what;
                EXPECT_EQ(error, c.error) << c.what;
                EXPECT_FALSE(fs::exists(t / "gone")) << c.what;  // a dangling link is not made real
            } else {
                ASSERT_GE(fd, 0) << c.what;
                ASSERT_EQ(fstat(fd, &opened), 0);
                ASSERT_EQ(stat((t / "config").c_str(), &expected), 0);
                EXPECT_EQ(std::make_pair(opened.st_dev, opened.st_ino),
                          std::make_pair(expected.st_dev, expected.st_ino))
                    << c.what;
            }
            if (fd >= 0) close(fd);
        }
    }
}

TEST_F(RegistryFileTest, ALockThatIsNoFileOfItsOwnIsNeverUsedAndNoSaveGoesWithoutIt) {
    const std::string content = SettingsFile("\"speed\"=dword:00000064\r\n");
    const fs::path lock = dir / "registry.lock", elsewhere = temp.path / "elsewhere";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link", [&] { fs::create_symlink(elsewhere, lock); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
        {"a directory", [&] { fs::create_directory(lock); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(File(), content);
        c.make();
        HKEY key = nullptr;
        ASSERT_EQ(OpenKey(key), ERROR_SUCCESS) << c.what;  // read all the same
        EXPECT_EQ(lumaris::store::QuerySetting(key, "speed"), std::optional(100)) << c.what;
        lumaris::store::WriteSetting(key, "speed", 500);
        EXPECT_EQ(RegCloseKey(key), ERROR_WRITE_FAULT) << c.what;
        EXPECT_EQ(ReadFile(File()), content) << c.what;
        EXPECT_FALSE(fs::exists(elsewhere)) << c.what;
    }
}
