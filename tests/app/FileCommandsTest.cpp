#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DocumentSession.h"
#include "FileCommands.h"
#include "MemorySettings.h"
#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<Point> kShown{{1, 2}, {3, 4}};
const std::vector<Point> kOther{{50, 60}};

// The session shows shown.orv, saved; other.orv is the older of the recent files.
class FileCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.OnNewDocument());
        ASSERT_TRUE(WritePicture(folder / "shown.orv", kShown));
        ASSERT_TRUE(WritePicture(folder / "other.orv", kOther));
        // Opened first, so that it ends up at index 1 behind shown.orv, the index the OpenRecent
        // case uses.
        ASSERT_EQ(session.OpenDocumentFile(folder / "other.orv"), DocumentSession::OpenResult::Opened);
        ASSERT_EQ(session.OpenDocumentFile(folder / "shown.orv"), DocumentSession::OpenResult::Opened);
    }

    TemporaryFolder folder{"orvindel-commands"};
    COrvindelDoc document;
    ScriptedPrompts prompts;
    MemorySettings settings;
    DocumentSession session{document, prompts, settings};
    bool transferEnds = true;
    int askedToEnd = 0;
    // Reads transferEnds at the time of the call, so a test can still change the answer after the
    // fixture is built.
    FileCommands commands{session, prompts, [this] {
                              ++askedToEnd;
                              return transferEnds;
                          }};
};

struct ReplacingCase {
    const char* name;
    // Gets the folder as an argument because the table is built before any fixture, and its
    // folder, exists.
    std::function<void(FileCommands&, const fs::path& folder)> command;
    // The picture's file afterwards, in the folder; empty for none.
    const char* opened;
    std::vector<Point> points;
    // The command asks for the file once the transfer has ended.
    bool asksForFile = false;
};

// PrintToStringParamName makes the test names from this output, so case names must be unique and
// hold only characters gtest allows in a name.
void PrintTo(const ReplacingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacingCommand : public FileCommandsTest, public testing::WithParamInterface<ReplacingCase> {};

TEST_P(ReplacingCommand, GoesOnlyOnceTheTransferHasEnded)
{
    const ReplacingCase& c = GetParam();
    if (c.asksForFile)
        prompts.openPaths.push_back(folder / "other.orv");
    GetParam().command(commands, folder.Path());
    EXPECT_EQ(askedToEnd, 1);
    // An empty name is compared with an empty path, since joining it to the folder would not give
    // one.
    EXPECT_EQ(session.PathName(), *c.opened == '\0' ? fs::path() : folder / c.opened);
    EXPECT_EQ(PointsOf(document), c.points);
    EXPECT_TRUE(prompts.openPaths.empty()) << "the file is asked for";
}

TEST_P(ReplacingCommand, LeavesThePictureAndAsksNothingWhenTheTransferGoesOn)
{
    // No path is queued for the Open case in this run, as it must stop before asking for a file.
    transferEnds = false;
    GetParam().command(commands, folder.Path());
    EXPECT_EQ(askedToEnd, 1);
    EXPECT_EQ(session.PathName(), folder / "shown.orv");
    EXPECT_EQ(PointsOf(document), kShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingCommand,
    testing::Values(ReplacingCase{"New", [](FileCommands& c, const fs::path&) { c.New(); }, "", {}},
        ReplacingCase{"Open", [](FileCommands& c, const fs::path&) { c.Open(); }, "other.orv", kOther, true},
        ReplacingCase{"OpenRecent", [](FileCommands& c, const fs::path&) { c.OpenRecent(1); }, "other.orv", kOther},
        ReplacingCase{"OpenDroppedFile",
            [](FileCommands& c, const fs::path& folder) { c.OpenFile(folder / "other.orv"); }, "other.orv", kOther}),
    testing::PrintToStringParamName());

TEST_F(FileCommandsTest, ARecentFileThatIsNotThereAsksNothing)
{
    // The list holds two files at 0 and 1: -1 lies before it, 2 is the first unused place, and
    // kSize is past the last place there can be.
    for (const int index : {-1, 2, RecentFileList::kSize})
        commands.OpenRecent(index);
    EXPECT_EQ(askedToEnd, 0);
    EXPECT_EQ(session.PathName(), folder / "shown.orv");
}

TEST_F(FileCommandsTest, SavingGoesOnBesideATransfer)
{
    transferEnds = false;
    document.points->Push({9, 9});
    document.SetModifiedFlag(true);
    // The picture already has a file, so Save needs no queued path; the one queued below is for
    // SaveAs.
    commands.Save();
    EXPECT_FALSE(document.IsModified());
    prompts.savePaths.push_back(folder / "copy.orv");
    commands.SaveAs();
    EXPECT_EQ(askedToEnd, 0);
    EXPECT_EQ(session.PathName(), folder / "copy.orv");
    EXPECT_EQ(FileContents(folder / "copy.orv"), PictureBytes({{1, 2}, {3, 4}, {9, 9}}));
}

}  // namespace
