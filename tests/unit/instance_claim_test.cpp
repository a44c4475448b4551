// One saver per display: the display's spellings and where the claim lives.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "headless_fixture.h"
#include "platform/posix/instance_claim.h"
#include "platform/posix/posix_services.h"

namespace fs = std::filesystem;
using lumaris::platform::posix::CanonicalXDisplay;
using lumaris::platform::posix::ClaimInstance;

namespace {

// Sets an environment variable for one scope ("unset" when `value` is null).
class EnvScope {
public:
    // The old value is copied into a string because setenv and unsetenv may invalidate the pointer
    // getenv returned. Only the pointer of `name` is kept, so it must outlive the scope, as the
    // literals used here do.
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Scopes on the same variable nest: locals die in reverse order, so the inner one puts back
    // the outer one's value before the outer restores what the process started with.
    ~EnvScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // Empty means the variable was not set, which differs from set to "": the first is unset
    // again, the second set again.
    std::optional<std::string> old_;
};

// Counts the direct entries of any kind, subdirectories included. A directory that does not exist
// yet counts 0, so a caller can poll for one still to be made.
int Claims(const fs::path& dir) {
    return dir.empty() || !fs::exists(dir) ? 0
                                           : int(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

TEST(InstanceClaimTest, EverySpellingOfOneDisplayIsOneName) {
    // A missing screen becomes 0, leading zeros go and a "unix" host is dropped, so ":007.00"
    // gives ":7.0"; other hosts stay. Text without a display number comes back as it was.
    const std::pair<const char*, const char*> cases[] = {
        {":0", ":0.0"},
        {":0.0", ":0.0"},
        {"unix:0", ":0.0"},
        {"unix:0.0", ":0.0"},
        {"unix/:7", ":7.0"},
        {":007.00", ":7.0"},
        {":0.1", ":0.1"},
        {"host:3", "host:3.0"},
        {"host:3.1", "host:3.1"},
        {"localhost:10", "localhost:10.0"},
        {"tcp/host:2", "tcp/host:2.0"},
        {"", ""},
        {"wayland-0", "wayland-0"},
        {":x", ":x"},
    };
    for (const auto& [spelling, canonical] : cases) EXPECT_EQ(CanonicalXDisplay(spelling), canonical) << spelling;
}

TEST(InstanceClaimTest, OneClaimPerNameAndDisplayInTheRuntimeDirectory) {
    TempDir runtime;
    const EnvScope xdg("XDG_RUNTIME_DIR", runtime.path.c_str());
    lumaris::platform::posix::PosixServices services;
    {
        // DISPLAY is set only around the call. The claim outlasts this scope, which is what the
        // refusals below rest on.
        const EnvScope display("DISPLAY", ":71");
        EXPECT_TRUE(services.ClaimName("Claimed"));
    }
    for (const char* other : {":71.0", "unix:71", "unix:71.0"}) {
        const EnvScope display("DISPLAY", other);
        EXPECT_FALSE(services.ClaimName("Claimed")) << other;
    }
    const EnvScope display("DISPLAY", ":71.1");
    EXPECT_TRUE(services.ClaimName("Claimed"));  // another screen
    EXPECT_TRUE(services.ClaimName("Other"));
    // Three claims: "Claimed" on :71.0, "Claimed" on :71.1 and "Other" on :71.1. The three refused
    // spellings added no file.
    EXPECT_EQ(Claims(runtime.path), 3);
}

TEST(InstanceClaimTest, WithoutARuntimeDirectoryTheClaimLivesInADirectoryOfTheUsersOwn) {
    TempDir shared;
    ASSERT_EQ(chmod(shared.path.c_str(), 01777), 0);
    const EnvScope xdg("XDG_RUNTIME_DIR", nullptr), tmp("TMPDIR", shared.path.c_str());
    const fs::path own = shared.path / ("lumaris-" + std::to_string(geteuid()));
    EXPECT_TRUE(ClaimInstance("Fallback", ":72.0"));
    EXPECT_FALSE(ClaimInstance("Fallback", ":72.0"));
    struct stat st = {};
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(Claims(own), 1);
    EXPECT_EQ(Claims(shared.path), 1);  // nothing but the directory in the shared one
}

TEST(InstanceClaimTest, AnotherUsersDirectoryOrLinkInItsPlaceKeepsNobodyAway) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root (another user's files)";
    TempDir shared;
    ASSERT_EQ(chmod(shared.path.c_str(), 01777), 0);
    const EnvScope xdg("XDG_RUNTIME_DIR", nullptr), tmp("TMPDIR", shared.path.c_str());
    const fs::path own = shared.path / "lumaris-0";
    TempDir elsewhere;
    // The other user's directory holds the lock file, held; then a link to a
    // directory of root's own, which is no private directory either.
    const pid_t squatter = fork();
    if (squatter == 0) {
        // The groups must go before the uid: once setuid has given up root, setgroups and setgid
        // would be refused.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        if (mkdir(own.c_str(), 0777) != 0) _exit(4);
        // The umask may have taken bits from mkdir's mode; chmod is not subject to it.
        chmod(own.c_str(), 0777);
        // The lock's name holds the uid, the claimed name and the display, with the colon of
        // ":73.0" written as an underscore.
        const std::string lock = (own / "lumaris-0-Squatted-_73.0.lock").string();
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(5);
        // The descriptor stays open while the child sleeps, so the lock is held until the parent
        // kills it.
        pause();
        _exit(0);
    }
    // Waits up to 100 times 20 ms, two seconds in all, for the child's file to appear.
    for (int i = 0; i < 100 && Claims(own) == 0; ++i) usleep(20000);
    ASSERT_EQ(Claims(own), 1);
    EXPECT_TRUE(ClaimInstance("Squatted", ":73.0"));
    EXPECT_TRUE(ClaimInstance("Squatted", ":73.0"));  // no claim is made there at all
    EXPECT_EQ(Claims(own), 1);
    kill(squatter, SIGKILL);
    waitpid(squatter, nullptr, 0);

    // The path must be free before a link can take its place.
    fs::remove_all(own);
    fs::create_directory_symlink(elsewhere.path, own);
    // Owner and mode are now as a private directory's should be, which leaves the link itself as
    // the only reason to turn it down.
    ASSERT_EQ(chmod(elsewhere.path.c_str(), 0700), 0);
    EXPECT_TRUE(ClaimInstance("Linked", ":73.0"));
    EXPECT_TRUE(ClaimInstance("Linked", ":73.0"));
    EXPECT_EQ(Claims(elsewhere.path), 0);

    // Another user's runtime directory (sudo -E keeps XDG_RUNTIME_DIR): not used.
    fs::remove(own);
    TempDir theirs;
    ASSERT_EQ(chown(theirs.path.c_str(), 65534, 65534), 0);
    const EnvScope xdgTheirs("XDG_RUNTIME_DIR", theirs.path.c_str());
    // The claim falls back to the directory under TMPDIR, whose place was freed above. This time
    // it is a real claim: the second call is refused and one file lies there.
    EXPECT_TRUE(ClaimInstance("Theirs", ":73.0"));
    EXPECT_FALSE(ClaimInstance("Theirs", ":73.0"));
    EXPECT_EQ(Claims(theirs.path), 0);
    EXPECT_EQ(Claims(own), 1);
}
