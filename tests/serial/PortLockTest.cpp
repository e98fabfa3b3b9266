/*
 * Checks who may open a serial port when lock files and other processes are involved. Each test
 * opens the slave side of a pseudo terminal while forked children hold the device, own a lock file
 * or have already ended. The lock folder comes from ORVINDEL_LOCK_DIR, which the fixture sets
 * before a port is opened, so SerialPort and the tests look at the same file. A refusal is read
 * from the error's code and holder; a successful open is read from the lock file's presence and
 * contents.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <utility>
#include <iomanip>
#include <optional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceLine.h"
#include "Eventually.h"
#include "PortLock.h"
#include "PseudoTerminal.h"
#include "SavedEnvironment.h"
#include "SerialPort.h"
#include "SetupError.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Another process, for as long as the object lives.
class Child {
public:
    // `body` runs in the child, which then waits to be killed. The child
    // keeps none of this process's descriptors but `keep`.
    explicit Child(const std::function<void()>& body, int keep = -1)
    {
        pid = fork();
        if (pid == 0) {
            // Descriptors 0 to 2 stay open. An inherited master side of the pseudo terminal has to
            // go, because a process that holds both ends counts as the device and not as a holder.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != keep)
                    close(fd);
            }
            body();
            // The child must not return from the constructor, or it would go on running the tests
            // as a second copy of the program.
            for (;;)
                pause();
        }
    }
    ~Child()
    {
        // After a failed fork the pid is -1, and kill(-1) would signal every process this user may
        // signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            // Collects the ended child, so that no zombie keeps its pid in /proc for later tests.
            waitpid(pid, nullptr, 0);
        }
    }
    // A copy would kill and collect the same pid a second time, when the number may already belong
    // to another process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid = -1;
};

// A process that has ended: its pid names nobody.
pid_t GonePid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    // Waiting is what frees the pid; an ended child that nobody waited for stays in /proc as a
    // zombie.
    waitpid(pid, nullptr, 0);
    return pid;
}

// A file that cannot be opened gives an empty text, so the polling tests may call this before the
// contents they wait for exist.
std::string Slurp(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test has a lock folder of its own, which the ports use too.
class PortLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        folder = temporary.Path();
        setenv("ORVINDEL_LOCK_DIR", folder.c_str(), 1);
    }

    fs::path LockFile() const { return folder / PortLock::LockName(pty.SlavePath()); }
    // The pid is padded with blanks to ten characters and followed by a newline: 1234 is written
    // as six blanks, then 1234.
    void WriteLockFile(pid_t owner) const { std::ofstream(LockFile()) << std::setw(10) << owner << '\n'; }
    // A lock file taken a minute ago: its process has long had time to open the device.
    void WriteOldLockFile(pid_t owner) const
    {
        WriteLockFile(owner);
        fs::last_write_time(LockFile(), fs::last_write_time(LockFile()) - std::chrono::minutes(1));
    }
    // atoi skips the leading blanks and gives 0 for a missing or unreadable file, which is never
    // this process's pid.
    bool LockFileIsOurs() const { return std::atoi(Slurp(LockFile()).c_str()) == getpid(); }

    const SavedEnvironment lockDir{"ORVINDEL_LOCK_DIR"};
    TemporaryFolder temporary{"orvindel-locks"};
    fs::path folder;
    PseudoTerminal pty;
};

TEST_F(PortLockTest, PlainOpenByAnotherProcessIsRefusedWithItsPidNamed)
{
    const std::string path = pty.SlavePath();
    Child holder([&] {
        // A plain open that takes no lock and writes no lock file, as a program that knows nothing
        // of either would do it.
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        dup2(fd, 0);
        execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
    });
    // The name changes to sleep only at the exec, which comes after the open. Once it shows, the
    // device is certainly held.
    ASSERT_TRUE(Eventually([&] { return Slurp("/proc/" + std::to_string(holder.pid) + "/comm") == "sleep\n"; }));

    const auto error = SetupError(path);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, EBUSY);
    EXPECT_EQ(error.holder, "process " + std::to_string(holder.pid) + " (sleep)");
    EXPECT_FALSE(fs::exists(LockFile())) << "a refused open left a lock file";
}

// The simulator and the test devices hold both ends of their line.
TEST_F(PortLockTest, ProcessHoldingTheMasterSideTooIsTheDeviceNotAHolder)
{
    const std::string other = pty.SlavePath();
    // Carries the name of the child's own line back here; the child is told to keep the writing
    // end.
    int paths[2];
    ASSERT_EQ(pipe(paths), 0);
    Child device([&] {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        const std::string own = ptsname(master);
        open(own.c_str(), O_RDWR | O_NOCTTY);
        // The slave of another line, whose master it does not hold.
        open(other.c_str(), O_RDWR | O_NOCTTY);
        // Written after all the opens, so a finished read below means that the child already holds
        // its descriptors. The extra byte is the terminating zero.
        [[maybe_unused]] const ssize_t told = write(paths[1], own.c_str(), own.size() + 1);
    }, paths[1]);
    char name[128] = {};
    ASSERT_GT(read(paths[0], name, sizeof name), 0);
    close(paths[0]);
    close(paths[1]);

    // The same child is judged differently for each line: it holds both ends of its own, but only
    // the slave of the other.
    EXPECT_FALSE(SetupError(name)) << "its own line";
    const auto error = SetupError(other);
    ASSERT_TRUE(error) << "another line's slave";
    EXPECT_EQ(error.systemError.code, EBUSY);
    EXPECT_NE(error.holder.find(std::to_string(device.pid)), std::string::npos) << error.holder;
}

TEST_F(PortLockTest, OpenPortKeepsItsLockFileAndRemovesItAtClose)
{
    // Kept in an optional so that reset can close the port in the middle of the test.
    std::optional<SerialPort> port(std::in_place, pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    ASSERT_TRUE(fs::exists(LockFile()));
    EXPECT_EQ(Slurp(LockFile()), std::string(10 - std::to_string(getpid()).size(), ' ') + std::to_string(getpid()) + "\n");
    // A second port of this process is refused by the open's own lock, and
    // leaves the first one's lock file alone.
    EXPECT_TRUE(SetupError(pty.SlavePath()));
    EXPECT_TRUE(fs::exists(LockFile()));
    port.reset();
    EXPECT_FALSE(fs::exists(LockFile()));
}

TEST_F(PortLockTest, LockFileOfALiveProcessRefusesTheOpen)
{
    // The owner never opens the device. Its lock file has just been written, though, and a live
    // process may still be about to open; the same file dated a minute back counts as stale in a
    // later test.
    Child owner([] {});
    WriteLockFile(owner.pid);
    const auto error = SetupError(pty.SlavePath());
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, EBUSY);
    EXPECT_NE(error.holder.find("process " + std::to_string(owner.pid)), std::string::npos) << error.holder;
    EXPECT_TRUE(fs::exists(LockFile())) << "another's lock file was removed";
}

TEST_F(PortLockTest, LockFileOfAProcessThatHasTheDeviceOpenRefusesTheOpenHoweverOld)
{
    const std::string path = pty.SlavePath();
    Child owner([&] { open(path.c_str(), O_RDWR | O_NOCTTY); });
    // The lock file is written only once the child's descriptor shows in /proc. Before that the
    // owner would look like a process without the device, and its old lock file would be stale.
    ASSERT_TRUE(Eventually([&] {
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(owner.pid) + "/fd", ignored)) {
            if (fs::read_symlink(fd.path(), ignored) == path)
                return true;
        }
        return false;
    }));
    WriteOldLockFile(owner.pid);
    const auto error = SetupError(path);
    ASSERT_TRUE(error);
    // rfind from position 0 matches only at the start, so the holder has to begin with exactly
    // this pid; 123 does not pass for 1234 because of the bracket.
    EXPECT_EQ(error.holder.rfind("process " + std::to_string(owner.pid) + " (", 0), 0u) << error.holder;
}

// A planted lock file naming any process at all would lock every user out.
TEST_F(PortLockTest, LockFileOfAProcessWithoutTheDeviceIsStale)
{
    Child unrelated([] {});
    // Left uncollected until the end of the test, so that its pid still exists while its files are
    // gone.
    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    // In /proc stat the state letter follows the process name in brackets, and Z stands for a
    // zombie.
    ASSERT_TRUE(Eventually([&] { return Slurp("/proc/" + std::to_string(zombie) + "/stat").find(") Z ") != std::string::npos; }));
    const std::pair<const char*, pid_t> owners[] = {{"pid 1", 1}, {"a zombie", zombie}, {"an unrelated process", unrelated.pid}};
    for (const auto& [name, owner] : owners) {
        SCOPED_TRACE(name);
        if (owner == 1 && geteuid() != 0) {
            std::cout << "[ SKIPPED  ] pid 1's open files can be seen by root only\n";
            continue;
        }
        WriteOldLockFile(owner);
        {
            SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
            // The stale file has been replaced and not merely ignored: while the port is open, the
            // file names this process.
            EXPECT_TRUE(LockFileIsOurs());
        }
        EXPECT_FALSE(fs::exists(LockFile()));
    }
    // Nor does a lock file dated a day ahead stay fresh for a day.
    WriteLockFile(unrelated.pid);
    fs::last_write_time(LockFile(), fs::last_write_time(LockFile()) + std::chrono::hours(24));
    EXPECT_FALSE(SetupError(pty.SlavePath()));
    waitpid(zombie, nullptr, 0);
}

TEST_F(PortLockTest, LockFileIsReadableByEveryUserWhateverTheUmask)
{
    // Creating a file with mode 0644 under this umask leaves 0600, which other users could not
    // read. The umask belongs to the whole process and is therefore put back below.
    const mode_t umaskBefore = umask(077);
    {
        SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
        EXPECT_EQ(fs::status(LockFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
    umask(umaskBefore);
}

// Two sends started at once over a stale lock file, a hundred times: the one
// that gets the port keeps its lock file throughout, the other names it.
TEST_F(PortLockTest, RacesOverAStaleLockEndWithOneWinnerThatKeepsItsLockFile)
{
    const std::string path = pty.SlavePath();
    for (int race = 0; race < 100; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        WriteOldLockFile(GonePid());
        // `start` lets both racers go together, `told` brings back one line from each, and `go`
        // holds the winner until the other has reported.
        int start[2];
        int go[2];
        int told[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(told), 0);
        pid_t racers[2];
        for (pid_t& racer : racers) {
            racer = fork();
            if (racer != 0)
                continue;
            char byte = 0;
            // Both racers block here until the parent writes two bytes, one for each, so the forks
            // do not decide who comes first.
            [[maybe_unused]] ssize_t moved = read(start[0], &byte, 1);
            std::string report;
            try {
                SerialPort port(path, kDeviceLine, kDeviceReadTimeouts);
                // W means that the port was opened and the lock file is ours, w that the port was
                // opened but the file is not, and L is followed by the holder named in the
                // refusal.
                report = LockFileIsOurs() ? "W" : "w";
                moved = read(go[0], &byte, 1);  // until the other has given up
                // Looks once more after the loser has finished, to catch a loser that took the
                // winner's lock file away while giving up.
                if (!LockFileIsOurs())
                    report = "w";
            } catch (const PortException& e) {
                report = "L" + e.holder;
            }
            report += '\n';
            moved = write(told[1], report.data(), report.size());
            // The port was closed when the try block ended, so the lock file is already gone.
            // Leaving through _exit keeps the racer out of the parent's loop and of the test
            // program's own cleanup.
            _exit(0);
        }
        close(start[0]);
        close(go[0]);
        // With the parent's copy closed, fgets meets the end of the pipe when both racers are
        // gone, instead of waiting for a line that cannot come.
        close(told[1]);
        ASSERT_EQ(write(start[1], "ss", 2), 2);
        FILE* reports = fdopen(told[0], "r");
        char line[256];
        std::string first = fgets(line, sizeof line, reports) != nullptr ? line : "";
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        std::string second = fgets(line, sizeof line, reports) != nullptr ? line : "";
        fclose(reports);
        close(start[1]);
        close(go[1]);
        int winner = -1;
        for (const pid_t racer : racers) {
            int status = 0;
            waitpid(racer, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // The loser reports first: the winner waits for it.
        EXPECT_EQ(second, "W\n") << "the winner's lock file went; the other said " << first;
        ASSERT_EQ(first.rfind("Lprocess ", 0), 0u) << first;
        // The prefix "Lprocess " is nine characters long, so the number starts at index 9, and
        // stoi stops at the blank after it.
        winner = std::stoi(first.substr(9));
        EXPECT_TRUE(winner == racers[0] || winner == racers[1]) << first;
        EXPECT_FALSE(fs::exists(LockFile()));
        // Stops at the first bad race, so that its trace is not buried under later ones.
        if (HasFailure())
            break;
    }
}

TEST_F(PortLockTest, StaleLockFileIsRemovedAndTheOpenGoesAhead)
{
    // These files are new, yet they do not hold up the open: one names a pid that no longer
    // exists, the others name no process at all.
    for (const std::string& stale : {std::to_string(GonePid()), std::string("garbage"), std::string()}) {
        std::ofstream(LockFile()) << stale;
        {
            SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
            EXPECT_EQ(std::stoi(Slurp(LockFile())), getpid()) << "stale: '" << stale << "'";
        }
        EXPECT_FALSE(fs::exists(LockFile()));
    }
}

TEST_F(PortLockTest, FolderThatCannotBeWrittenRefusesNothing)
{
    std::ofstream(folder / "a-file") << "x";
    // The first folder does not exist and the second is a plain file, so no lock file can be
    // created in either. Acquire must still report no error, and Release must cope with having
    // nothing to remove.
    for (const fs::path& unwritable : {folder / "missing", folder / "a-file"}) {
        PortLock lock(unwritable);
        EXPECT_EQ(lock.Acquire(pty.SlavePath()).code, 0) << unwritable;
        lock.Release();
    }
    // Root may write in spite of the permission bits, so the case would prove nothing there.
    if (geteuid() != 0) {
        fs::create_directory(folder / "read-only");
        fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        PortLock lock(folder / "read-only");
        EXPECT_EQ(lock.Acquire(pty.SlavePath()).code, 0);
    }
}

TEST(PortLockName, IsTheDeviceBelowDevWithUnderscoresForSlashes)
{
    EXPECT_EQ(PortLock::LockName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    EXPECT_EQ(PortLock::LockName("/dev/pts/3"), "LCK..pts_3");
    // Outside /dev only the leading slash is dropped, and the rest of the path stays in the name.
    EXPECT_EQ(PortLock::LockName("/srv/line"), "LCK..srv_line");
}

TEST(PortLockFolder, IsTheSystemsUnlessOneIsNamed)
{
    const SavedEnvironment kept("ORVINDEL_LOCK_DIR");
    // The variable may be set where the tests are run, so it has to be cleared before the default
    // can show.
    unsetenv("ORVINDEL_LOCK_DIR");
    EXPECT_EQ(PortLock::DefaultFolder(), "/run/lock");
    setenv("ORVINDEL_LOCK_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(PortLock::DefaultFolder(), "/tmp/elsewhere");
}

}  // namespace
