/*
 * Checks the list of recent files: how an entry reads in the menu, how adding and removing change
 * the order, and how the list is kept in settings under numbered keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "MemorySettings.h"
#include "RecentFileList.h"

namespace {

using Paths = std::vector<std::filesystem::path>;

#ifndef _WIN32
TEST(RecentFileMenuText, ShowsTheNameInTheCurrentFolderAndShortensLongPaths)
{
    EXPECT_EQ(RecentFileList::MenuText(0, "/work/pics/star.orv", "/work/pics"), "&1 star.orv");
    EXPECT_EQ(RecentFileList::MenuText(1, "/work/star.orv", "/home"), "&2 /work/star.orv");
    EXPECT_EQ(RecentFileList::MenuText(2, "/home/someone/drawings/2024/december/star.orv", "/"),
        "&3 /home/.../2024/december/star.orv");
    // An ampersand marks the shortcut key in menu text, so one that belongs to the name is
    // doubled.
    EXPECT_EQ(RecentFileList::MenuText(3, "/tmp/R&D.orv", "/tmp"), "&4 R&&D.orv");
}
#endif

TEST(RecentFileListOrder, NewestFirstAtMostFourWithoutRepeats)
{
    RecentFileList list;
    // The second /b moves to the front and gives /b, /c, /a; /d and /e then go before it, and /a
    // drops out as the fifth.
    for (const char* path : {"/a", "/b", "/c", "/b", "/d", "/e"})
        list.Add(path);
    EXPECT_EQ(list.Files(), (Paths{"/e", "/d", "/b", "/c"}));
    list.Remove("/b");
    EXPECT_EQ(list.Files(), (Paths{"/e", "/d", "/c"}));
}

// The list is written whole: an entry taken off must not come back from the
// settings at the next start.
TEST(RecentFileListSettings, WrittenWholeAndReadBackWithoutRepeatsOrGaps)
{
    MemorySettings settings;
    RecentFileList list;
    for (const char* path : {"/a", "/b", "/c"})
        list.Add(path);
    ASSERT_TRUE(list.WriteList(settings));
    list.Remove("/a");
    ASSERT_TRUE(list.WriteList(settings));
    EXPECT_EQ(settings.Read("Recent File List", "File3"), std::nullopt);

    // The store holds /c and /b as File1 and File2. This entry adds a gap at File3 and a repeat of
    // /c, and reading must skip both.
    settings.values[{"Recent File List", "File4"}] = "/c";
    RecentFileList read;
    read.ReadList(settings);
    EXPECT_EQ(read.Files(), (Paths{"/c", "/b"}));

    settings.refuseWrites = true;
    EXPECT_FALSE(read.WriteList(settings));
}

}  // namespace
