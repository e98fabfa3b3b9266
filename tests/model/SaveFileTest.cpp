/*
 * Checks that saving replaces a file's bytes without changing what the file is: its type, mode,
 * owner, group and any link to it. Each test prepares a target in a temporary folder, calls
 * SaveFileContents, where an empty string means success, and then inspects the file system.
 * Permission checks need a user whom permissions bind, so they save from a forked child that gives
 * up root and sends its answer back through a pipe. Tests that need root for a step skip or adapt
 * it when run without.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SaveFile.h"
#include "TemporaryFolder.h"

namespace {

// The ordinary user that a check of permissions runs as: root passes every one.
constexpr uid_t kNobody = 65534;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files in `folder`, hidden ones included.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// Uses lstat, so a symbolic link is described itself and not its target; the link test depends on
// this.
struct stat Stat(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

class SaveFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        folder = std::filesystem::absolute(temporary.Path()).string();
        // The ordinary user of the permission checks must reach into it.
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // Saves from a child process that runs as an ordinary user, and returns its answer.
    static std::string SaveAsUser(const std::string& path, const std::string& bytes)
    {
        int channel[2];
        if (pipe(channel) != 0)
            return "<no pipe>";
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Groups left over from root could open files that an ordinary user may
            // not reach.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(2);
            const std::string reason = SaveFileContents(path, bytes);
            const ssize_t written = write(channel[1], reason.data(), reason.size());
            // _exit skips the exit handlers and buffers copied from the parent, which would
            // otherwise run or be written twice. A nonzero status reaches the caller as "<child
            // failed>".
            _exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 3);
        }
        // The parent must close its own writing end, or the loop below would never see the end of
        // the data.
        close(channel[1]);
        std::string reason;
        char buffer[256];
        // Read to the end before waiting: a child blocked on a full pipe would never exit. An
        // answer longer than the buffer arrives in several pieces.
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
            reason.append(buffer, static_cast<std::size_t>(n));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // This text is neither empty nor an expected reason, so a broken child cannot pass for a
        // good save or a proper refusal.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "<child failed>";
        return reason;
    }

    // The user that SaveAsUser ends up running as, so that files can be given to it beforehand.
    static uid_t OrdinaryUser() { return geteuid() == 0 ? kNobody : geteuid(); }

    TemporaryFolder temporary{"orvindel-save"};
    std::string folder;
};

// A picture saved over a device node, FIFO or directory used to replace it
// with a regular file.
TEST_F(SaveFileTest, RefusesWhatIsNotARegularFileAndLeavesItAsItWas)
{
    ASSERT_EQ(mkfifo(Path("fifo.orv").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("folder.orv").c_str(), 0700), 0);
    struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {"fifo.orv", "It is a pipe, not a picture file; nothing was written to it."},
        {"folder.orv", "It is a directory, not a picture file; nothing was written to it."},
        {"null.orv", "It is a device, not a picture file; nothing was written to it."},
    };
    // The null device's own numbers; making a node takes root.
    const bool haveNode = mknod(Path("null.orv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const auto& c : cases) {
        if (c.name == "null.orv" && !haveNode)
            continue;
        // Only the type bits are compared: the point is that a pipe is still a pipe after the
        // refused save.
        const mode_t type = Stat(Path(c.name)).st_mode & S_IFMT;
        EXPECT_EQ(SaveFileContents(Path(c.name), "12345678"), c.reason) << c.name;
        EXPECT_EQ(Stat(Path(c.name)).st_mode & S_IFMT, type) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder.orv")));
    // None of the three targets is a regular file, so any that is counted was left by a save.
    EXPECT_EQ(FilesIn(folder), 0u) << "no temporary file left";
}

// A file of another owner, saved by root, used to become root's.
TEST_F(SaveFileTest, ReplacementKeepsTheModeOwnerAndGroup)
{
    const std::string path = Path("kept.orv");
    Write(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    // The old file exists until the new one takes its place, so the two cannot share an inode
    // number.
    const ino_t before = Stat(path).st_ino;

    ASSERT_EQ(SaveFileContents(path, "new bytes"), "");

    const struct stat after = Stat(path);
    EXPECT_EQ(Read(path), "new bytes");
    EXPECT_NE(after.st_ino, before) << "written beside it, then put in its place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, root ? kNobody : geteuid());
    // Without root nothing was chowned, so the file is expected to have the group of the folder it
    // was made in.
    EXPECT_EQ(after.st_gid, root ? kNobody : Stat(folder).st_gid);
}

TEST_F(SaveFileTest, NewFileTakesTheUmaskAndALinkKeepsPointingAtItsTarget)
{
    // New files start from 0666, and the mask 027 takes away write for the group and everything
    // for others: 0640. The mask belongs to the whole process, so it is put back right after the
    // save.
    const mode_t previous = umask(027);
    EXPECT_EQ(SaveFileContents(Path("new.orv"), "abc"), "");
    umask(previous);
    EXPECT_EQ(Stat(Path("new.orv")).st_mode & 07777, 0640u);

    // The target is relative, so it is resolved from the link's folder and not from the working
    // directory.
    ASSERT_EQ(symlink("new.orv", Path("link.orv").c_str()), 0);
    EXPECT_EQ(SaveFileContents(Path("link.orv"), "through the link"), "");
    EXPECT_TRUE(S_ISLNK(Stat(Path("link.orv")).st_mode));
    EXPECT_EQ(Read(Path("new.orv")), "through the link");
}

struct LockedFolderCase {
    const char* name;
    mode_t fileMode;
    std::string bytes;
    bool saved;
    const char* reason;
};

// A file that may be written, in a folder that takes no new file, could not be
// saved at all: the temporary file beside it was refused.
TEST_F(SaveFileTest, FolderThatRefusesATemporaryFileIsWrittenInPlaceWhenTheFileAllows)
{
    // The old content is 15 bytes. Four new bytes show that a write in place also cuts off the old
    // tail, and 20000 that it can grow the file.
    const LockedFolderCase cases[] = {
        {"shorter", 0644, "1234", true, ""},
        {"longer", 0644, std::string(20000, 'x'), true, ""},
        {"read-only-file", 0444, "1234", false, "Permission denied"},
    };
    for (const LockedFolderCase& c : cases) {
        const std::string locked = Path(c.name);
        ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
        const std::string path = locked + "/p.orv";
        Write(path, "the old picture");
        // The owner bits of `fileMode` must apply to the child, so the file is given to its user;
        // -1 leaves the group alone. The folder is locked last, after everything in it is ready.
        ASSERT_EQ(chown(path.c_str(), OrdinaryUser(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);

        const std::string reason = SaveAsUser(path, c.bytes);

        // Unlocked before the checks, so that the file can be removed again whatever they find.
        chmod(locked.c_str(), 0755);
        if (c.saved) {
            EXPECT_EQ(reason, "") << c.name;
            EXPECT_EQ(Read(path), c.bytes) << c.name;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
            EXPECT_EQ(Read(path), "the old picture") << c.name;
        }
        EXPECT_EQ(FilesIn(locked), 1u) << c.name;
    }
}

}  // namespace
