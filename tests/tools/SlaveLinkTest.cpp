/*
 * Checks that a SlaveLink object keeps a symbolic link to a device path for as long as it lives,
 * and what it does when the path is already taken or cannot be made. The targets need not exist,
 * since the tests read the link itself and never open it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "SlaveLink.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

class SlaveLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        dir = temporary.Path();
        link = dir / "device";
    }

    TemporaryFolder temporary{"orvindel-link"};
    fs::path dir;
    fs::path link;
};

TEST_F(SlaveLinkTest, PointsAtTheDeviceUntilItGoes)
{
    {
        const SlaveLink made(link, "/dev/pts/99");
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "/dev/pts/99");
    }
    // Looks at the link itself: a plain exists(link) would follow it, and could miss a link left
    // dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(SlaveLinkTest, ReplacesALinkLeftBehind)
{
    fs::create_symlink("/dev/pts/1", link);
    const SlaveLink made(link, "/dev/pts/2");
    EXPECT_EQ(fs::read_symlink(link), "/dev/pts/2");
}

TEST_F(SlaveLinkTest, RefusesToReplaceAnyOtherFile)
{
    std::ofstream(link) << "keep me";
    EXPECT_THROW(SlaveLink(link, "/dev/pts/3"), std::runtime_error);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    std::string kept;
    std::getline(std::ifstream(link), kept);
    EXPECT_EQ(kept, "keep me");
}

TEST_F(SlaveLinkTest, LeavesALinkThatAnotherSimulatorHasTakenOver)
{
    {
        // The link changes target while `made` lives, so its destructor must not remove whatever
        // link it finds there.
        const SlaveLink made(link, "/dev/pts/4");
        fs::remove(link);
        fs::create_symlink("/dev/pts/5", link);
    }
    EXPECT_EQ(fs::read_symlink(link), "/dev/pts/5");
}

TEST_F(SlaveLinkTest, MissingFolderIsAnError)
{
    EXPECT_THROW(SlaveLink(dir / "no" / "device", "/dev/pts/6"), std::runtime_error);
}

}  // namespace
