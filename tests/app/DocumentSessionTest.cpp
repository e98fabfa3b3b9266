/*
 * Drives opening, saving and replacing a picture through DocumentSession against real files in a
 * temporary folder, with scripted answers in place of dialogs and settings held in memory. The
 * fixture ties one document, one set of prompts and one settings store to the session: a test
 * queues the answers, runs a command, then checks the document, the session's title and path, and
 * what the prompts recorded. The parameterized suites derive from the same fixture, so each case
 * gets its own folder and session. Where a test changes process-wide state, the file size limit or
 * the current folder, it puts it back before checking results.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include "DocumentSession.h"
#include "MemorySettings.h"
#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "PictureSaver.h"
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"

namespace {

using SaveChoice = Prompts::SaveChoice;
using OpenResult = DocumentSession::OpenResult;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Paths = std::vector<fs::path>;

class DocumentSessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder path that came out empty ends the test here, before anything is written.
        ASSERT_FALSE(folder.Path().empty());
        // Draw and the checks go through document.points, so the document is set up before a test
        // body runs. The session already refers to it by then, as members are built before SetUp.
        ASSERT_TRUE(document.OnNewDocument());
    }

    fs::path Path(const std::string& name) const { return folder / name; }

    // Appends straight to the document, past the session, and then sets the modified flag itself.
    // Points already there stay: after opening {7, 7}, drawing {8, 9} gives both. A refused Push
    // ends only this helper, before the flag is set, and the calling test runs on.
    void Draw(const std::vector<Point>& points)
    {
        for (const Point p : points)
            ASSERT_TRUE(document.points->Push(p));
        document.SetModifiedFlag(true);
    }

    TemporaryFolder folder{"orvindel-session"};
    COrvindelDoc document;
    ScriptedPrompts prompts;
    MemorySettings settings;
    // Declared last because it works on the members above: they have to be built before it and
    // destroyed after it.
    DocumentSession files{document, prompts, settings};
};

TEST_F(DocumentSessionTest, SavedPictureIsItsPointsAsLittleEndianPairs)
{
    Draw({{10, 20}, {-1, 300}});
    prompts.savePaths.push_back(Path("two.orv"));
    ASSERT_TRUE(files.Save());
    // Four bytes a coordinate, low byte first, x before y: 10 is 0a 00 00 00, -1 is four ff bytes,
    // and 300, which is 0x12c, is 2c 01 00 00. The length 16 is given because the zeros would
    // otherwise cut the text after its first byte.
    EXPECT_EQ(FileContents(Path("two.orv")), std::string("\x0a\0\0\0\x14\0\0\0\xff\xff\xff\xff\x2c\x01\0\0", 16));
    // Save has to ask for a path here, since the picture has no file yet.
    EXPECT_EQ(prompts.suggestedSavePaths, Paths{"Untitled.orv"});
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(files.Title(), "two.orv");
    EXPECT_EQ(files.PathName(), Path("two.orv"));
}

struct RoundTripCase {
    const char* name;
    int count;
};

// gtest finds this overload through the argument's namespace and shows a failing case by name
// instead of as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoundTrip : public DocumentSessionTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, OpensAsTheSamePointsInTheSameOrder)
{
    std::vector<Point> points;
    // Gives distinct points with both signs, so a lost or swapped one shows: i = 0 is (-3000,
    // -450) and i = 999 is (3993, -63).
    for (int i = 0; i < GetParam().count; ++i)
        points.push_back({i * 7 - 3000, (i * 13) % 900 - 450});
    Draw(points);
    ASSERT_TRUE(SavePictureFile(document, Path("p.orv")).Ok());
    // Eight bytes a point and no header: 0, 8 and 8000 bytes for the three cases.
    EXPECT_EQ(FileContents(Path("p.orv")).size(), 8u * GetParam().count);

    // Reading into a second document keeps points left in the first from making the comparison
    // pass.
    COrvindelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument());
    ASSERT_TRUE(LoadPictureFile(reopened, Path("p.orv")).Ok());
    EXPECT_EQ(PointsOf(reopened), points);
}

// Full is as many points as a document takes from a file; OpenThatDropsPointsSaysHowMany shows the
// cut at 1000.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
    testing::Values(RoundTripCase{"Empty", 0}, RoundTripCase{"One", 1}, RoundTripCase{"Full", 1000}),
    [](const testing::TestParamInfo<RoundTripCase>& c) { return std::string(c.param.name); });

TEST_F(DocumentSessionTest, OpenGivesThePictureTheFileAndKeepsItUnmodified)
{
    WriteBytes(Path("a.orv"), PictureBytes({{1, 2}, {3, 4}}));
    Paths changes;
    // The callback records the path at the moment of the change, so the check below proves a
    // single notification, sent when the new path was already in place.
    files.OnChanged([&] { changes.push_back(files.PathName()); });
    EXPECT_EQ(files.OpenDocumentFile(Path("a.orv")), OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 2}, {3, 4}}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(files.Title(), "a.orv");
    EXPECT_EQ(changes, Paths{Path("a.orv")});
    EXPECT_EQ(files.RecentFiles().Files(), Paths{Path("a.orv")});
}

TEST_F(DocumentSessionTest, EmptyFileOpensAsAnEmptyPicture)
{
    // Zero bytes are a whole number of points, namely none, so this is no error.
    ASSERT_TRUE(WriteBytes(Path("empty.orv"), {}));
    EXPECT_EQ(files.OpenDocumentFile(Path("empty.orv")), OpenResult::Opened);
    EXPECT_EQ(document.points->Count(), 0);
    EXPECT_EQ(files.Title(), "empty.orv");
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(DocumentSessionTest, FarCoordinatesAndLongStepsLoadUnchanged)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus applies. The step from the first x to the second is 2147483653, too large for an
    // int, and the repeated {5, 5} shows that duplicates are kept.
    const std::vector<Point> points{{-2147483647 - 1, 2147483647}, {5, 5}, {5, 5}, {4000, -4000}};
    WriteBytes(Path("far.orv"), PictureBytes(points));
    ASSERT_EQ(files.OpenDocumentFile(Path("far.orv")), OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), points);
}

struct BadFileCase {
    const char* name;
    // Written to the file; null for no file at all, "dir" for a folder.
    const char* content;
    // Given apart from the content, since the content holds zero bytes that would end a C string
    // early.
    std::size_t size;
    const char* reason;
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadFile : public DocumentSessionTest, public testing::WithParamInterface<BadFileCase> {};

// A failed open names the file and the reason, and leaves the picture shown
// as it was: the open used to start a fresh, untitled picture first, and the
// user lost the one on screen to a file that could never be read.
TEST_P(BadFile, KeepsThePictureShownItsFileAndItsChanges)
{
    const BadFileCase& c = GetParam();
    const fs::path path = Path("bad.orv");
    // The null test comes first because building a std::string from a null pointer is undefined.
    // With null content neither branch runs and the path stays absent.
    if (c.content != nullptr && std::string(c.content) == "dir") {
        ASSERT_TRUE(fs::create_directory(path));
    } else if (c.content != nullptr) {
        ASSERT_TRUE(WriteBytes(path, std::string(c.content, c.size)));
    }
    // An opened file followed by a drawn point gives the failed open something to lose: a path, a
    // title, a recent entry and an unsaved change.
    ASSERT_TRUE(WritePicture(Path("good.orv"), {{7, 7}}));
    ASSERT_EQ(files.OpenDocumentFile(Path("good.orv")), OpenResult::Opened);
    Draw({{8, 9}});

    EXPECT_EQ(files.OpenDocumentFile(path), OpenResult::Failed);

    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, path.string())) << prompts.errors[0].text;
    EXPECT_TRUE(Mentions(prompts.errors[0].detail, c.reason)) << prompts.errors[0].detail;
    EXPECT_TRUE(Mentions(files.LastError(), path.string()));
    EXPECT_TRUE(prompts.askedToSave.empty()) << "nothing to save for a file that cannot replace the picture";
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{7, 7}, {8, 9}}));
    EXPECT_EQ(files.PathName(), Path("good.orv"));
    EXPECT_EQ(files.Title(), "good.orv");
    EXPECT_TRUE(document.IsModified());
    // The path that failed gets no entry in the list.
    EXPECT_EQ(files.RecentFiles().Files(), Paths{Path("good.orv")});
}

// A point takes eight bytes, so 12 bytes leave a remainder of 4 and one byte a remainder of 1.
// Both are refused outright rather than read as far as whole points go.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile,
    testing::Values(BadFileCase{"Missing", nullptr, 0, "No such file"},
        BadFileCase{"Folder", "dir", 0, "directory"},
        BadFileCase{"TwelveBytes", "\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12, "12 bytes, is not a multiple of 8"},
        BadFileCase{"OneByte", "\x01", 1, "1 bytes, is not a multiple of 8"}),
    [](const testing::TestParamInfo<BadFileCase>& c) { return std::string(c.param.name); });

// /dev/null used to open as an empty picture titled "null", /dev/zero to fill
// the memory, and a FIFO to block the window for good.
TEST_F(DocumentSessionTest, OnlyARegularFileOpens)
{
    const fs::path fifo = Path("fifo.orv");
    // No writer ever opens this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {{"/dev/null", "It is a device"}, {"/dev/zero", "It is a device"}, {fifo, "It is a pipe"}};
    for (const auto& c : cases) {
        // The prompts keep their records from one case to the next, so the count of one below
        // needs a cleared list.
        prompts.errors.clear();
        EXPECT_EQ(files.OpenDocumentFile(c.path), OpenResult::Failed) << c.path;
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_TRUE(prompts.errors[0].detail.starts_with(c.reason)) << prompts.errors[0].detail;
        EXPECT_EQ(files.Title(), "Untitled");
    }
}

TEST_F(DocumentSessionTest, OpenThatDropsPointsSaysHowMany)
{
    std::vector<Point> points;
    // Three points more than are kept: i = 0 to 999 stay, which makes (999, -999) the last one.
    // The open still counts as Opened and the loss is a warning, not an error.
    for (int i = 0; i < 1003; ++i)
        points.push_back({i, -i});
    WriteBytes(Path("long.orv"), PictureBytes(points));
    EXPECT_EQ(files.OpenDocumentFile(Path("long.orv")), OpenResult::Opened);
    EXPECT_EQ(document.points->Count(), 1000);
    EXPECT_EQ(PointsOf(document).back(), (Point{999, -999}));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.warnings[0].text, Path("long.orv").string()));
    EXPECT_TRUE(Mentions(prompts.warnings[0].detail, "other 3 were dropped")) << prompts.warnings[0].detail;
}

TEST_F(DocumentSessionTest, OpenOfAFullFileSaysNothing)
{
    // The largest file that loses nothing, so the warning must not appear yet at exactly 1000
    // points.
    WriteBytes(Path("full.orv"), PictureBytes(std::vector<Point>(1000, Point{1, 1})));
    EXPECT_EQ(files.OpenDocumentFile(Path("full.orv")), OpenResult::Opened);
    EXPECT_TRUE(prompts.warnings.empty());
}

// The file system refuses the bytes after the first 4096: the write is short.
class ShortWrite {
public:
    ShortWrite()
    {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with EFBIG instead, the "File too large" that the test
        // expects, so this comes before the limit is lowered.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit goes down. An ordinary process may raise that again up to the hard
        // limit, but could not undo a lowered hard limit.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ShortWrite()
    {
        // The limit goes back before the signal handler, so the low limit is never in force
        // together with the default action.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another use.
    ShortWrite(const ShortWrite&) = delete;
    ShortWrite& operator=(const ShortWrite&) = delete;

private:
    rlimit previous{};
    void (*previousSignal)(int) = nullptr;
};

TEST_F(DocumentSessionTest, FailedSaveKeepsTheEarlierFileAndThePictureModified)
{
    WriteBytes(Path("kept.orv"), PictureBytes({{1, 1}}));
    ASSERT_EQ(files.OpenDocumentFile(Path("kept.orv")), OpenResult::Opened);
    // The one point from the file and these 999 make 1000 points, or 8000 bytes, well past the
    // 4096 that can be written.
    Draw(std::vector<Point>(999, Point{2, 2}));

    bool saved = true;
    {
        // The limit holds for the whole process, so it lasts only for the save; test output sent
        // to a file would run into it as well.
        const ShortWrite limit;
        saved = files.Save();
    }

    EXPECT_FALSE(saved);
    // The earlier eight bytes are intact, so a save must not write over the existing file before
    // the new content is complete.
    EXPECT_EQ(FileContents(Path("kept.orv")), PictureBytes({{1, 1}}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.PathName(), Path("kept.orv"));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, Path("kept.orv").string()));
    EXPECT_EQ(prompts.errors[0].detail, "File too large");
    // The single entry expected is kept.orv itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1) << "no temporary file left";
}

// Save used to replace a FIFO or device node of the picture's name with a regular file.
TEST_F(DocumentSessionTest, SaveOverSomethingThatIsNotAFileIsRefusedAndThePictureStaysModified)
{
    ASSERT_EQ(mkfifo(Path("fifo.orv").c_str(), 0600), 0);
    Draw({{3, 3}});
    prompts.savePaths.push_back(Path("fifo.orv"));
    EXPECT_FALSE(files.SaveAs());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.Title(), "Untitled");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, "fifo.orv"));
    EXPECT_TRUE(prompts.errors[0].detail.starts_with("It is a pipe")) << prompts.errors[0].detail;
    // lstat looks at the name itself and does not follow a link, so the pipe must still be what
    // stands there after the refused save.
    struct stat info {};
    ASSERT_EQ(lstat(Path("fifo.orv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DocumentSessionTest, SaveAsIntoAMissingFolderSaysWhyAndKeepsTheName)
{
    Draw({{3, 3}});
    // The save has to fail rather than create the parent folders.
    prompts.savePaths.push_back(Path("no/such/folder/x.orv"));
    EXPECT_FALSE(files.SaveAs());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.Title(), "Untitled");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, "x.orv"));
    EXPECT_FALSE(prompts.errors[0].detail.empty());
}

// One answer to the question about unsaved changes and its outcome: Save goes on and writes a
// file, Discard goes on without one, Cancel does neither.
struct PromptCase {
    const char* name;
    SaveChoice answer;
    bool goesOn;
    bool fileWritten;
};

void PrintTo(const PromptCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavePrompt : public DocumentSessionTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(SavePrompt, NewDocumentOnAChangedPicture)
{
    Draw({{1, 2}, {3, 4}});
    prompts.saveAnswers.push_back(GetParam().answer);
    // Queued for every answer, so that a file wrongly written after Discard or Cancel would turn
    // up at this path.
    prompts.savePaths.push_back(Path("saved.orv"));

    EXPECT_EQ(files.NewDocument(), GetParam().goesOn);

    EXPECT_EQ(prompts.askedToSave, Names{"Untitled"});
    // Going on leaves an empty, unmodified picture; after Cancel the two points and the modified
    // flag are still there.
    EXPECT_EQ(document.points->Count(), GetParam().goesOn ? 0 : 2);
    EXPECT_EQ(document.IsModified(), !GetParam().goesOn);
    EXPECT_EQ(fs::exists(Path("saved.orv")), GetParam().fileWritten);
    if (GetParam().fileWritten) {
        EXPECT_EQ(FileContents(Path("saved.orv")), PictureBytes({{1, 2}, {3, 4}}));
    }
    // Untitled holds even after Save: saved.orv belonged to the picture that has just been
    // replaced.
    EXPECT_EQ(files.Title(), "Untitled");
}

INSTANTIATE_TEST_SUITE_P(Answers, SavePrompt,
    testing::Values(PromptCase{"Save", SaveChoice::Save, true, true},
        PromptCase{"Discard", SaveChoice::Discard, true, false},
        PromptCase{"Cancel", SaveChoice::Cancel, false, false}),
    [](const testing::TestParamInfo<PromptCase>& c) { return std::string(c.param.name); });

TEST_F(DocumentSessionTest, CancelledSaveAsInThePromptStopsTheNewPicture)
{
    Draw({{1, 2}});
    prompts.saveAnswers.push_back(SaveChoice::Save);
    // An empty path plays the cancelled save dialog. Nothing was saved, so the new picture must
    // not replace the drawing although the answer was Save.
    prompts.savePaths.push_back({});
    EXPECT_FALSE(files.NewDocument());
    EXPECT_EQ(document.points->Count(), 1);
}

TEST_F(DocumentSessionTest, UnchangedPictureIsNotPrompted)
{
    Draw({{1, 2}});
    // The flag alone decides about the question: the drawn point was never written to a file, yet
    // the picture counts as unchanged.
    document.SetModifiedFlag(false);
    EXPECT_TRUE(files.NewDocument());
    EXPECT_TRUE(prompts.askedToSave.empty());
}

// For a file that reads, the order stays: the question, a fresh picture, the
// file's points; a cancelled question keeps the picture shown.
TEST_F(DocumentSessionTest, OpenOverAChangedPictureAsksFirstAndReplacesItOnlyIfAllowed)
{
    ASSERT_TRUE(WritePicture(Path("a.orv"), {{1, 2}}));
    Draw({{5, 5}});
    // The answers are used in order, Cancel for the first open and Discard for the second. The
    // question comes up both times because a cancelled open leaves the picture modified.
    prompts.saveAnswers = {SaveChoice::Cancel, SaveChoice::Discard};

    EXPECT_EQ(files.OpenDocumentFile(Path("a.orv")), OpenResult::Cancelled);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{5, 5}}));
    EXPECT_TRUE(document.IsModified());

    EXPECT_EQ(files.OpenDocumentFile(Path("a.orv")), OpenResult::Opened);
    EXPECT_EQ(prompts.askedToSave, (Names{"Untitled", "Untitled"}));
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 2}}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo()) << "an opened picture starts a history of its own";
}

TEST_F(DocumentSessionTest, RecentFileThatCannotBeReadIsTakenOffAndTheListKept)
{
    ASSERT_TRUE(WritePicture(Path("gone.orv"), {{1, 1}}));
    ASSERT_TRUE(WritePicture(Path("kept.orv"), {{2, 2}}));
    // The newest file heads the list, so after these two opens kept.orv is at index 0 and gone.orv
    // at index 1.
    ASSERT_EQ(files.OpenDocumentFile(Path("gone.orv")), OpenResult::Opened);
    ASSERT_EQ(files.OpenDocumentFile(Path("kept.orv")), OpenResult::Opened);
    ASSERT_TRUE(fs::remove(Path("gone.orv")));

    EXPECT_EQ(files.OpenRecentFile(1), OpenResult::Failed);
    EXPECT_EQ(files.RecentFiles().Files(), Paths{Path("kept.orv")});
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{2, 2}}));
    ASSERT_TRUE(files.SaveRecentFiles());
    // Keys count from 1 while indexes count from 0, so the remaining file is File1. File2 has to
    // be absent, not left over from a longer list.
    EXPECT_EQ(settings.Read("Recent File List", "File1"), Path("kept.orv").string());
    EXPECT_EQ(settings.Read("Recent File List", "File2"), std::nullopt);
}

TEST_F(DocumentSessionTest, CommandLineFileOpensOrEndsTheStartWithItsReason)
{
    ASSERT_TRUE(WritePicture(Path("a.orv"), {{3, 4}}));
    EXPECT_TRUE(files.Start(Path("a.orv")));
    EXPECT_EQ(files.Title(), "a.orv");
    EXPECT_FALSE(files.Start(Path("missing.orv")));
    EXPECT_TRUE(Mentions(files.LastError(), "missing.orv")) << files.LastError();
    // An empty path means that no file was named: the start succeeds with an untitled picture.
    EXPECT_TRUE(files.Start({}));
    EXPECT_EQ(files.Title(), "Untitled");
}

// A relative name becomes absolute without a trip through any text encoding.
TEST_F(DocumentSessionTest, RelativeNameThatIsNotUtf8OpensUnderItsOwnBytes)
{
    // Neither byte is valid UTF-8 here: E9 would begin a three-byte sequence but a hyphen follows,
    // and FF does not occur in UTF-8 at all.
    const fs::path name = "caf\xE9-\xFF.orv";
    ASSERT_TRUE(WritePicture(Path(name.string()), {{6, 6}}));
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process. The result is kept and checked only after
    // the old folder is back, because a failed ASSERT leaves the test at once and later tests
    // would run in this folder.
    fs::current_path(folder.Path());
    const OpenResult result = files.OpenDocumentFile(name);
    fs::current_path(previous);
    ASSERT_EQ(result, OpenResult::Opened);
    EXPECT_EQ(files.PathName(), fs::absolute(Path(name.string())).lexically_normal());
    EXPECT_EQ(files.Title(), name.string());
}

}  // namespace
