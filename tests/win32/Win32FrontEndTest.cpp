#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FormatText.h"
#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "RecentFiles.h"
#include "RegistrySettings.h"
#include "ScriptedPrompts.h"
#include "TransferThread.h"
#include "Utf.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::vector<Point>& points)
{
    std::string bytes;
    for (const Point& p : points) {
        for (const std::int32_t v : {p.x, p.y}) {
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<Point> PointsOf(COrvindelDoc& document)
{
    std::vector<Point> points;
    document.points->Rewind();
    for (std::int32_t i = 0; i < document.points->Count(); ++i)
        points.push_back(document.points->Next());
    return points;
}

// A folder of its own for each test, gone afterwards.
class Folder : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path()
            / ("orvindel-win32-" + std::to_string(GetCurrentProcessId()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A name in UTF-8: the library would read a narrow name in the system's code page.
    std::string Path(const std::string& name) const { return Narrow(folder.wstring()) + "\\" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / Widen(name), std::ios::binary) << bytes;
    }

    fs::path folder;
};

class PictureFilesTest : public Folder {
protected:
    void SetUp() override
    {
        Folder::SetUp();
        document.OnNewDocument();
    }

    COrvindelDoc document;
    ScriptedPrompts prompts;
    PictureFiles files{document, prompts};
};

TEST_F(PictureFilesTest, OpenReadsTheFileIntoAFreshPictureUnderItsName)
{
    document.points->Push({9, 9});
    Write("two.orv", Bytes({{1, 1}, {2, 2}}));
    std::vector<std::string> changes;
    files.OnPathChanged([&](const std::string& path) { changes.push_back(path); });
    EXPECT_EQ(files.OpenDocument(Path("two.orv")), PictureFiles::OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(files.Title(), "two.orv");
    EXPECT_EQ(changes, std::vector<std::string>{Path("two.orv")});
}

TEST_F(PictureFilesTest, AFailedOpenKeepsThePictureShownWithItsNameAndChange)
{
    Write("shown.orv", Bytes({{1, 1}}));
    ASSERT_EQ(files.OpenDocument(Path("shown.orv")), PictureFiles::OpenResult::Opened);
    document.points->Push({7, 7});
    document.SetModifiedFlag(true);
    Write("broken.orv", Bytes({{3, 3}}) + "abc");
    prompts.saveChoice = WindowPrompts::SaveChoice::Discard;
    EXPECT_EQ(files.OpenDocument(Path("broken.orv")), PictureFiles::OpenResult::Failed);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 1}, {7, 7}}));
    EXPECT_EQ(files.Title(), "shown.orv");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].rfind("error: Cannot open the file " + Path("broken.orv") + ".", 0), 0u);
}

TEST_F(PictureFilesTest, TheSaveQuestionDecidesWhetherAnythingHappens)
{
    const struct {
        WindowPrompts::SaveChoice choice;
        bool newDone;
        bool saved;
    } cases[] = {
        {WindowPrompts::SaveChoice::Cancel, false, false},
        {WindowPrompts::SaveChoice::Discard, true, false},
        {WindowPrompts::SaveChoice::Save, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        fs::remove(folder / "chosen.orv");
        document.OnNewDocument();
        document.points->Push({4, 4});
        document.SetModifiedFlag(true);
        prompts.saveChoice = c.choice;
        prompts.savePath = Path("chosen.orv");
        prompts.asked.clear();
        EXPECT_EQ(files.NewDocument(), c.newDone);
        EXPECT_EQ(prompts.asked.front(), "save Untitled");
        EXPECT_EQ(document.points->Count(), c.newDone ? 0 : 1);
        EXPECT_EQ(fs::exists(folder / "chosen.orv"), c.saved);
    }
}

TEST_F(PictureFilesTest, SaveAsOffersTheTitleWithTheExtensionAndSaveThenNeedsNoName)
{
    document.points->Push({1, 2});
    document.SetModifiedFlag(true);
    prompts.savePath = Path("named");
    ASSERT_TRUE(files.Save());
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"save as Untitled.orv"});
    EXPECT_EQ(files.PathName(), Path("named"));
    EXPECT_FALSE(document.IsModified());
    document.points->Push({3, 4});
    ASSERT_TRUE(files.Save());
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Contents(folder / "named"), Bytes({{1, 2}, {3, 4}}));
}

TEST_F(PictureFilesTest, AUnicodeNameIsSavedAndOpenedAsItself)
{
    const std::string name = "Bild \xc3\xa4\xe2\x82\xac.orv";
    document.points->Push({5, 6});
    prompts.savePath = Path(name);
    ASSERT_TRUE(files.SaveAs());
    EXPECT_EQ(Contents(folder / Widen(name)), Bytes({{5, 6}}));
    EXPECT_EQ(files.Title(), name);
    ASSERT_EQ(files.OpenDocument(Path(name)), PictureFiles::OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{5, 6}}));
}

TEST(FormatText, PutsEachNumberInItsPlaceAndLeavesOtherPercentSignsAlone)
{
    EXPECT_EQ(FormatText("%1 of %2 points", {17, 1000}), "17 of 1000 points");
    EXPECT_EQ(FormatText("%2, %1", {-5, 7}), "7, -5");
    EXPECT_EQ(FormatText("100% %3 %", {1}), "100% %3 %");
}

TEST(RecentFiles, NewestFirstAtMostFourAndOneEntryPerFileWhateverItsCase)
{
    RecentFiles recent;
    for (const char* path : {"C:\\a.orv", "C:\\b.orv", "C:\\c.orv", "C:\\d.orv", "C:\\e.orv", "c:\\C.ORV"})
        recent.Add(path);
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"c:\\C.ORV", "C:\\e.orv", "C:\\d.orv", "C:\\b.orv"}));
    recent.Remove("C:\\E.orv");
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"c:\\C.ORV", "C:\\d.orv", "C:\\b.orv"}));
}

TEST(RecentFiles, MenuTextNumbersTheEntryShortensItAndKeepsAnAmpersand)
{
    const struct {
        std::size_t index;
        const char* path;
        const char* folder;
        const char* text;
    } cases[] = {
        {0, "C:\\pictures\\a.orv", "C:\\pictures", "&1 a.orv"},
        {1, "C:\\pictures\\a.orv", "c:\\Pictures\\", "&2 a.orv"},
        {2, "C:\\other\\a.orv", "C:\\pictures", "&3 C:\\other\\a.orv"},
        {3, "C:\\pictures\\R&D.orv", "C:\\pictures", "&4 R&&D.orv"},
        {0, "C:\\one\\two\\three\\four\\five\\six\\seven\\picture.orv", "C:\\", "&1 C:\\one\\...\\five\\six\\seven\\picture.orv"},
        {1, "C:\\one\\two\\three\\four\\five\\six\\seven\\eight\\a-long-picture-name.orv", "C:\\",
            "&2 C:\\one\\...\\eight\\a-long-picture-name.orv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentFiles::MenuText(c.index, c.path, c.folder), c.text) << c.path;
}

// The recent files in the registry, under a key of the test's own.
class RegistryTest : public testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }

    std::wstring key = L"Software\\Orvindel tests\\" + std::to_wstring(GetCurrentProcessId());
    RegistrySettings settings{key};
};

TEST_F(RegistryTest, RecentFilesSurviveAWriteAndReadInTheirOrder)
{
    RecentFiles written;
    for (const char* path : {"C:\\x.orv", "D:\\\xc3\xa4.orv"})
        written.Add(path);
    written.Write(settings);
    EXPECT_EQ(settings.Read("Recent File List", "File1"), "D:\\\xc3\xa4.orv");
    RecentFiles read;
    read.Read(settings);
    EXPECT_EQ(read.Files(), written.Files());
    // A shorter list leaves no entry of the longer one behind.
    RecentFiles one;
    one.Add("C:\\y.orv");
    one.Write(settings);
    read.Read(settings);
    EXPECT_EQ(read.Files(), std::vector<std::string>{"C:\\y.orv"});
}

// Records what the window would show, in order.
class RecordingView : public TransferView {
public:
    void OnTransferStatus(const std::string& text) override { seen.push_back("status " + text); }
    void OnTransferProgress(std::size_t, std::size_t) override { seen.push_back("progress"); }
    void OnTransferProgressEnd() override { seen.push_back("end of progress"); }
    void OnTransferError(const std::string& message, const std::string&) override { seen.push_back("error " + message); }
    void OnTransferFinished(DeviceTransfer::Outcome outcome) override
    {
        seen.push_back("finished " + std::to_string(static_cast<int>(outcome)));
    }

    std::vector<std::string> seen;
};

TEST(TransferThread, ReportsReachTheWindowThreadInOrderOnlyWhenItDelivers)
{
    RecordingView view;
    std::atomic<int> wakes{0};
    TransferThread thread(view, [&] { ++wakes; });
    // No COM port of the run is numbered this high: the open fails at once.
    ASSERT_TRUE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    EXPECT_TRUE(thread.Running());
    EXPECT_FALSE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.seen.empty() || view.seen.back().rfind("finished", 0) != 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no end of the transfer";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(view.seen.empty() || wakes > 0);
        thread.Deliver();
    }
    EXPECT_EQ(view.seen, (std::vector<std::string>{"error Could not get Port Handle",
                             "finished " + std::to_string(static_cast<int>(DeviceTransfer::Outcome::PortError))}));
    EXPECT_FALSE(thread.Running());
}

TEST(TransferThread, StopWaitsAndDeliversTheEnd)
{
    RecordingView view;
    TransferThread thread(view, [] {});
    ASSERT_TRUE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    ASSERT_FALSE(view.seen.empty());
    EXPECT_EQ(view.seen.back().rfind("finished", 0), 0u);
}

}  // namespace
