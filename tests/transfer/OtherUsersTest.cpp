#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "DeviceSimulator.h"
#include "Eventually.h"
#include "FastDevice.h"
#include "PictureFiles.h"
#include "PortLock.h"
#include "TemporaryFolder.h"

namespace {

using namespace std::chrono_literals;
using Mode = DeviceSimulator::Mode;
namespace fs = std::filesystem;

// Two users of one machine: the one who holds the port, and the one who sends.
constexpr uid_t kHolder = 65534;
constexpr uid_t kSender = 65533;

// A port of the machine's sort: a lock folder that every user may write in
// (mode 1777), a line every user may open; the sends run as kSender.
class OtherUsersTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "the sends run as other users, which takes root and setpriv";
        fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
        ASSERT_TRUE(WritePicture(folder / "p.orv", {{0, 0}, {10, 10}, {20, 0}}));
        fs::permissions(folder / "p.orv", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        device.Start();
        fs::permissions(device.SlavePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    }

    fs::path LockFile() const { return folder / PortLock::LockName(device.SlavePath()); }

    // A lock file of user `owner` naming `pid`, written a minute ago, with `mode`.
    void PlantLockFile(uid_t owner, pid_t pid, fs::perms mode) const
    {
        std::ofstream(LockFile()) << std::setw(10) << pid << '\n';
        ASSERT_EQ(chown(LockFile().c_str(), owner, owner), 0);
        fs::permissions(LockFile(), mode);
        fs::last_write_time(LockFile(), fs::last_write_time(LockFile()) - 1min);
    }

    // orvindel-cli --program as `user`.
    std::vector<std::string> SendAs(uid_t user) const
    {
        return {"/usr/bin/setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
            "--clear-groups", ORVINDEL_CLI, "--program", (folder / "p.orv").string(), "--port", device.SlavePath()};
    }
    std::vector<std::string> Environment() const { return {"ORVINDEL_LOCK_DIR=" + folder.Path().string()}; }

    // Runs the send as kSender, which must be refused without a byte to the device.
    std::string RefusedSend() const
    {
        ChildProcess send(SendAs(kSender), Environment());
        EXPECT_EQ(send.Exit(20s), 1);
        const std::string errors = send.RestOf(true);
        EXPECT_EQ(errors.rfind("Could not get Port Handle\n", 0), 0u) << errors;
        EXPECT_EQ(device.HandshakeBytes(), 0u);
        return errors;
    }

    TemporaryFolder folder{"orvindel-users"};
    DeviceSimulator device{FastDevice(Mode::Normal)};
};

TEST_F(OtherUsersTest, LockFileThatCannotBeReadIsHeldAndItsOwnerNamed)
{
    PlantLockFile(kHolder, getpid(), fs::perms::owner_read | fs::perms::owner_write);
    const std::string errors = RefusedSend();
    EXPECT_NE(errors.find("Another program is using the device: the lock file " + LockFile().string()
                  + " of user nobody, which this user cannot read."),
        std::string::npos)
        << errors;
}

TEST_F(OtherUsersTest, LockFileOfAProcessWhoseFilesCannotBeSeenIsHeld)
{
    ChildProcess holder({"/usr/bin/sleep", "60"});
    const pid_t pid = holder.Pid();
    PlantLockFile(kHolder, pid, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
    const std::string errors = RefusedSend();
    EXPECT_NE(errors.find("Another program is using the device: process " + std::to_string(pid)
                  + " (sleep), named in " + LockFile().string() + ", whose open files this user cannot see."),
        std::string::npos)
        << errors;
}

// Under a umask of 077 the lock file must still tell another user who holds the port.
TEST_F(OtherUsersTest, SendOfAnotherUserIsRefusedByItsLockFile)
{
    DeviceSimulator silent(FastDevice(Mode::Silent));
    silent.Start();
    fs::permissions(silent.SlavePath(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec
                                                            | fs::perms::others_exec));
    std::vector<std::string> first = SendAs(kHolder);
    first.back() = silent.SlavePath();
    first.insert(first.begin(), {"/bin/sh", "-c", "umask 077 && exec \"$@\"", "sh"});
    ChildProcess holding(first, Environment());
    ASSERT_EQ(holding.Line(10s), "Attempting Handshake");

    std::vector<std::string> second = SendAs(kSender);
    second.back() = silent.SlavePath();
    ChildProcess refused(second, Environment());
    EXPECT_EQ(refused.Exit(20s), 1);
    const std::string errors = refused.RestOf(true);
    EXPECT_NE(errors.find("Another program is using the device: process " + std::to_string(holding.Pid())
                  + " (orvindel-cli)"),
        std::string::npos)
        << errors;
}

// A user who plants files at the names the next sends would write their lock
// files under must not make them run without a lock file.
TEST_F(OtherUsersTest, LockFileIsTakenWhateverFilesWaitInTheLockFolder)
{
    DeviceSimulator silent(FastDevice(Mode::Silent));
    silent.Start();
    fs::permissions(silent.SlavePath(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec
                                                            | fs::perms::others_exec));
    int next = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> next;
    ASSERT_GT(next, 0);
    for (int pid = next + 1; pid <= next + 2000; ++pid) {
        const fs::path planted = folder / ("LTMP." + std::to_string(pid));
        fs::create_symlink("/nonexistent", planted);
        ASSERT_EQ(lchown(planted.c_str(), kHolder, kHolder), 0);
    }
    std::vector<std::string> arguments = SendAs(kSender);
    arguments.back() = silent.SlavePath();
    ChildProcess send(arguments, Environment());
    ASSERT_EQ(send.Line(10s), "Attempting Handshake");
    const fs::path lockFile = folder / PortLock::LockName(silent.SlavePath());
    std::string named;
    EXPECT_TRUE(Eventually([&] {
        std::ifstream in(lockFile);
        return static_cast<bool>(in >> named);
    })) << "no lock file while the send runs";
    EXPECT_EQ(named, std::to_string(send.Pid()));
}

}  // namespace
