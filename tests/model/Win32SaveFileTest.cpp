/*
 * Checks saving and loading through the Windows file system: replacement, names beyond the code
 * page, and targets that must be refused. Each test works in its own temporary folder, where
 * SaveFileContents answers with an empty string on success and a reason otherwise. After a save
 * the tests read the bytes back and count the files, so that a forgotten temporary file shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "PictureSaver.h"
#include "SaveFile.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::size_t FilesIn(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

class Win32SaveFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    TemporaryFolder folder{"orvindel-save"};
};

TEST_F(Win32SaveFile, NewAndReplacedFilesGetTheBytesAndNoTemporaryFileStays)
{
    // One name is saved three times, first new, then longer, then shorter; the last would show any
    // old bytes left behind the new ones.
    const fs::path path = folder / "p.orv";
    ASSERT_EQ(SaveFileContents(path, "first"), "");
    EXPECT_EQ(FileContents(path), "first");
    ASSERT_EQ(SaveFileContents(path, "the second, longer"), "");
    EXPECT_EQ(FileContents(path), "the second, longer");
    ASSERT_EQ(SaveFileContents(path, "3"), "");
    EXPECT_EQ(FileContents(path), "3");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

// Names are UTF-16 on Windows: a name outside the code page must reach the
// file system as itself, both ways.
TEST_F(Win32SaveFile, PictureUnderANameOutsideTheCodePageSavesAndLoadsBack)
{
    // The name is a wide literal and stays an fs::path all the way, as a conversion to a narrow
    // string could lose characters.
    const fs::path path = folder / L"caf\u00e9-\u2603-\u4e2d.orv";
    COrvindelDoc saved;
    ASSERT_TRUE(saved.OnNewDocument());
    for (const Point p : {Point{1, 2}, Point{-3, 4}}) {
        ASSERT_TRUE(saved.points->Push(p));
        // Next keeps the cursor on the point just pushed, since Push does not move it.
        saved.points->Next();
    }
    ASSERT_TRUE(SavePictureFile(saved, path).Ok());
    EXPECT_EQ(FileContents(path), PictureBytes({{1, 2}, {-3, 4}}));

    // A second document is loaded, so the points can only have come from the file.
    COrvindelDoc loaded;
    ASSERT_TRUE(loaded.OnNewDocument());
    ASSERT_TRUE(LoadPictureFile(loaded, path).Ok());
    EXPECT_EQ(PointsOf(loaded), (std::vector<Point>{{1, 2}, {-3, 4}}));
}

TEST_F(Win32SaveFile, RefusesADirectoryAndLeavesItAsItWas)
{
    const fs::path path = folder / "folder.orv";
    ASSERT_TRUE(fs::create_directory(path));
    EXPECT_EQ(SaveFileContents(path, "12345678"), "It is a directory, not a picture file; nothing was written to it.");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    EXPECT_EQ(FilesIn(folder.Path()), 0u);
}

// A save over a file that may not be written, or that another program holds
// open without sharing, must fail and keep the old picture whole.
TEST_F(Win32SaveFile, FileThatCannotBeReplacedFailsAndKeepsItsBytes)
{
    struct Case {
        const char* name;
        bool readOnly;
        bool heldOpen;
    };
    for (const Case c : {Case{"read-only", true, false}, Case{"held-open", false, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / (std::string(c.name) + ".orv");
        ASSERT_TRUE(WriteBytes(path, "the old picture"));
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            // The share mode of 0 makes every other attempt to open the file fail until this
            // handle is closed.
            holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }

        const std::string reason = SaveFileContents(path, "new");

        // The handle must be closed before the bytes are read back, or that read would be refused
        // too. It is closed ahead of the checks, whatever the save answered.
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        // Only the failure is checked, not its wording.
        EXPECT_NE(reason, "");
        EXPECT_EQ(FileContents(path), "the old picture");
        // Windows does not delete a file marked read-only, so the mark is cleared to let the
        // folder be removed.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Both cases share the folder, and each leaves its own picture there: two files and nothing
    // else.
    EXPECT_EQ(FilesIn(folder.Path()), 2u) << "no temporary file left";
}

}  // namespace
