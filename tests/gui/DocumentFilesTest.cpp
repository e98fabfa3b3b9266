/*
 * Tests opening, saving and replacing a picture on real files, without a window. The fixture joins
 * a document, scripted prompts and the file handling under test; a test puts points straight into
 * the document, queues the answers, calls one operation and then compares the document, the file's
 * bytes and the recorded prompts. A second theme is failure: bad files, pipes, missing folders and
 * a write that is cut short, each with the state that has to remain afterwards.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include "DocumentFiles.h"
#include "OrvindelDoc.h"
#include "PictureFile.h"
#include "PictureHelpers.h"
#include "ScriptedPrompts.h"

namespace {

using SaveChoice = Prompts::SaveChoice;
using OpenResult = DocumentFiles::OpenResult;

class DocumentFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The document has to be set up as a new picture before points can be pushed or counted.
        ASSERT_TRUE(document.OnNewDocument());
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Adds to the points already there and bypasses the mouse handling, so exactly the given
    // points are stored. The modified flag is set by hand, since the later prompts and checks
    // depend on it.
    void Draw(const std::vector<Point>& points)
    {
        for (const Point p : points)
            ASSERT_TRUE(document.points->Push(p));
        document.SetModifiedFlag(true);
    }

    QTemporaryDir folder;
    COrvindelDoc document;
    ScriptedPrompts prompts;
    // Built from the two members above, so it has to stay below them: members are created in the
    // order of declaration and destroyed in reverse.
    DocumentFiles files{document, prompts};
};

TEST_F(DocumentFilesTest, SavedPictureIsItsPointsAsLittleEndianPairs)
{
    Draw({{10, 20}, {-1, 300}});
    prompts.savePaths.push_back(Path("two.orv"));
    ASSERT_TRUE(files.Save());
    // Each coordinate takes four bytes, lowest byte first: 10 is 0a 00 00 00, -1 is ff ff ff ff,
    // and 300, which is 0x12c, is 2c 01 00 00. Two points make 16 bytes, with no header.
    EXPECT_EQ(ReadFile(Path("two.orv")).toHex(' '), "0a 00 00 00 14 00 00 00 ff ff ff ff 2c 01 00 00");
    EXPECT_EQ(prompts.suggestedSavePaths, QStringList{"Untitled.orv"});
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(files.Title(), "two.orv");
    EXPECT_EQ(files.PathName(), Path("two.orv"));
}

// The count is the number of points to write, from none to the 1000 that a picture holds.
struct RoundTripCase {
    const char* name;
    int count;
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoundTrip : public DocumentFilesTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, OpensAsTheSamePointsInTheSameOrder)
{
    std::vector<Point> points;
    // Gives both negative and positive values, from {-3000, -450} at index 0 to {3993, -63} at
    // index 999. The first coordinate grows by 7 each time, so no two points are equal and a
    // changed order is noticed.
    for (int i = 0; i < GetParam().count; ++i)
        points.push_back({i * 7 - 3000, (i * 13) % 900 - 450});
    Draw(points);
    ASSERT_TRUE(SavePicture(document, Path("p.orv")).Ok());
    EXPECT_EQ(ReadFile(Path("p.orv")).size(), 8 * GetParam().count);

    // A separate document is used, so the points compared can only have come from the file.
    COrvindelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument());
    ASSERT_TRUE(LoadPicture(reopened, Path("p.orv")).Ok());
    EXPECT_EQ(PointsOf(reopened), points);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
    testing::Values(RoundTripCase{"Empty", 0}, RoundTripCase{"One", 1}, RoundTripCase{"Full", 1000}),
    [](const testing::TestParamInfo<RoundTripCase>& c) { return std::string(c.param.name); });

TEST_F(DocumentFilesTest, OpenGivesThePictureTheFileAndKeepsItUnmodified)
{
    WriteFile(Path("a.orv"), FileBytes({{1, 2}, {3, 4}}));
    QStringList changes;
    // The new path is announced once per open; a second signal would make the list longer than the
    // one entry expected.
    QObject::connect(&files, &DocumentFiles::pathChanged, [&](const QString& p) { changes << p; });
    EXPECT_EQ(files.OpenDocument(Path("a.orv")), OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 2}, {3, 4}}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(files.Title(), "a.orv");
    EXPECT_EQ(changes, QStringList{Path("a.orv")});
}

// Zero bytes is zero points, a valid picture. It takes the file's name like any other, which sets
// it apart from a failed open that ends as "Untitled".
TEST_F(DocumentFilesTest, EmptyFileOpensAsAnEmptyPicture)
{
    WriteFile(Path("empty.orv"), {});
    EXPECT_EQ(files.OpenDocument(Path("empty.orv")), OpenResult::Opened);
    EXPECT_EQ(document.points->Count(), 0);
    EXPECT_EQ(files.Title(), "empty.orv");
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(DocumentFilesTest, FarCoordinatesAndLongStepsLoadUnchanged)
{
    // Holds the smallest and largest 32-bit values, the same point twice and a long step: none may
    // be clipped, merged or split on loading. The smallest is written as a subtraction because
    // 2147483648 does not fit an int.
    const std::vector<Point> points{{-2147483647 - 1, 2147483647}, {5, 5}, {5, 5}, {4000, -4000}};
    WriteFile(Path("far.orv"), FileBytes(points));
    ASSERT_EQ(files.OpenDocument(Path("far.orv")), OpenResult::Opened);
    EXPECT_EQ(PointsOf(document), points);
}

struct BadFileCase {
    const char* name;
    // Written to the file; null for no file at all, "dir" for a folder.
    const char* content;
    // The length is given separately because the contents have zero bytes in them, where a plain C
    // string would end.
    qsizetype size;
    const char* reason;
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadFile : public DocumentFilesTest, public testing::WithParamInterface<BadFileCase> {};

// A failed open names the file and the reason, and leaves a fresh, untitled
// picture, so a later Save cannot overwrite the file with part of it.
TEST_P(BadFile, LeavesAFreshUntitledPicture)
{
    const BadFileCase& c = GetParam();
    const QString path = Path("bad.orv");
    if (c.content != nullptr && QByteArray(c.content) == "dir")
        ASSERT_TRUE(QDir().mkdir(path));
    else if (c.content != nullptr)
        WriteFile(path, QByteArray(c.content, c.size));
    WriteFile(Path("good.orv"), FileBytes({{7, 7}}));
    // A good file is opened first, so that the points, path and title have something to lose. The
    // checks after the failure would otherwise pass on a document that was never touched.
    ASSERT_EQ(files.OpenDocument(Path("good.orv")), OpenResult::Opened);

    EXPECT_EQ(files.OpenDocument(path), OpenResult::Failed);

    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].text.contains(path)) << prompts.errors[0].text.toStdString();
    EXPECT_TRUE(prompts.errors[0].detail.contains(c.reason)) << prompts.errors[0].detail.toStdString();
    EXPECT_TRUE(files.LastError().contains(path));
    EXPECT_EQ(document.points->Count(), 0);
    EXPECT_EQ(files.PathName(), "");
    EXPECT_EQ(files.Title(), "Untitled");
    EXPECT_FALSE(document.IsModified());

    const QByteArray before = ReadFile(path);
    Draw({{1, 1}});
    // An empty path is the scripted form of cancelling the file dialog.
    prompts.savePaths.push_back(QString());
    // That Save has to ask at all shows the bad file's path was not kept. With the path still set
    // it would have written the one new point over the file.
    EXPECT_FALSE(files.Save()) << "asks for a name, and the test cancels";
    EXPECT_EQ(prompts.suggestedSavePaths, QStringList{"Untitled.orv"});
    EXPECT_EQ(ReadFile(path), before);
}

// Twelve bytes are one whole point and half of a second, so even a file that begins well is
// refused. One byte is the smallest file that cannot hold a point.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile,
    testing::Values(BadFileCase{"Missing", nullptr, 0, "No such file"},
        BadFileCase{"Folder", "dir", 0, "directory"},
        BadFileCase{"TwelveBytes", "\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12, "12 bytes, is not a multiple of 8"},
        BadFileCase{"OneByte", "\x01", 1, "1 bytes, is not a multiple of 8"}),
    [](const testing::TestParamInfo<BadFileCase>& c) { return std::string(c.param.name); });

// /dev/null used to open as an empty picture titled "null", /dev/zero to fill
// the memory, and a FIFO to block the window for good.
TEST_F(DocumentFilesTest, OnlyARegularFileOpens)
{
    const QString fifo = Path("fifo.orv");
    // Nothing ever writes to this pipe, so an ordinary open for reading would wait forever and the
    // test with it. It has to be recognised before it is opened that way.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{"/dev/null", "It is a device"}, {"/dev/zero", "It is a device"}, {fifo, "It is a pipe"}};
    for (const auto& c : cases) {
        // Clears the previous case's error, so that the count of one belongs to this path.
        prompts.errors.clear();
        EXPECT_EQ(files.OpenDocument(c.path), OpenResult::Failed) << c.path.toStdString();
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_TRUE(prompts.errors[0].detail.startsWith(c.reason)) << prompts.errors[0].detail.toStdString();
        EXPECT_EQ(files.Title(), "Untitled");
    }
}

TEST_F(DocumentFilesTest, OpenThatDropsPointsSaysHowMany)
{
    std::vector<Point> points;
    // Three points more than the 1000 a picture holds. The first 1000 are kept, so the last one is
    // index 999, {999, -999}, and the warning must name the other 3.
    for (int i = 0; i < 1003; ++i)
        points.push_back({i, -i});
    WriteFile(Path("long.orv"), FileBytes(points));
    EXPECT_EQ(files.OpenDocument(Path("long.orv")), OpenResult::Opened);
    EXPECT_EQ(document.points->Count(), 1000);
    EXPECT_EQ(PointsOf(document).back(), (Point{999, -999}));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_TRUE(prompts.warnings[0].text.contains(Path("long.orv")));
    EXPECT_TRUE(prompts.warnings[0].detail.contains("other 3 were dropped")) << prompts.warnings[0].detail.toStdString();
}

// The limit itself is no overflow: 1000 points fit exactly, and a warning here would mean that the
// comparison is off by one.
TEST_F(DocumentFilesTest, OpenOfAFullFileSaysNothing)
{
    WriteFile(Path("full.orv"), FileBytes(std::vector<Point>(1000, Point{1, 1})));
    EXPECT_EQ(files.OpenDocument(Path("full.orv")), OpenResult::Opened);
    EXPECT_TRUE(prompts.warnings.empty());
}

// The file system refuses the bytes after the first 4096: the write is short.
class ShortWrite {
public:
    ShortWrite()
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. It is ignored
        // before the limit is set, so that the write fails with an error instead.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which allows the
        // destructor to raise the soft one again.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ShortWrite()
    {
        // The limit goes back first and the signal handling second, the reverse of the
        // constructor, so the signal is never active while the small limit holds.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    ShortWrite(const ShortWrite&) = delete;
    ShortWrite& operator=(const ShortWrite&) = delete;

private:
    rlimit previous{};
    void (*previousSignal)(int) = nullptr;
};

TEST_F(DocumentFilesTest, FailedSaveKeepsTheEarlierFileAndThePictureModified)
{
    WriteFile(Path("kept.orv"), FileBytes({{1, 1}}));
    ASSERT_EQ(files.OpenDocument(Path("kept.orv")), OpenResult::Opened);
    // Together with the point loaded from the file these make 1000 points, 8000 bytes, well over
    // the limit of 4096.
    Draw(std::vector<Point>(999, Point{2, 2}));

    bool saved = true;
    {
        // The limit holds for the whole process, so the scope covers only the save. The reads and
        // the test's own output come after it is lifted.
        const ShortWrite limit;
        saved = files.Save();
    }

    EXPECT_FALSE(saved);
    // The old contents must still be complete, so the new bytes may not go into the file itself
    // before all of them are written.
    EXPECT_EQ(ReadFile(Path("kept.orv")), FileBytes({{1, 1}}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.PathName(), Path("kept.orv"));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].text.contains(Path("kept.orv")));
    EXPECT_EQ(prompts.errors[0].detail, "File too large");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.orv"}) << "no temporary file left";
}

// Save used to replace a FIFO or device node of the picture's name with a regular file.
TEST_F(DocumentFilesTest, SaveOverSomethingThatIsNotAFileIsRefusedAndThePictureStaysModified)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.orv")).constData(), 0600), 0);
    Draw({{3, 3}});
    prompts.savePaths.push_back(Path("fifo.orv"));
    EXPECT_FALSE(files.SaveAs());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.Title(), "Untitled");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].text.contains("fifo.orv"));
    EXPECT_TRUE(prompts.errors[0].detail.startsWith("It is a pipe")) << prompts.errors[0].detail.toStdString();
    struct stat info {};
    // lstat looks at the path itself without opening it, so it does not block on the pipe and
    // shows whether the pipe is still there.
    ASSERT_EQ(lstat(QFile::encodeName(Path("fifo.orv")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DocumentFilesTest, SaveAsIntoAMissingFolderSaysWhyAndKeepsTheName)
{
    Draw({{3, 3}});
    prompts.savePaths.push_back(Path("no/such/folder/x.orv"));
    // The chosen name may be taken over only after the file has been written: the title stays
    // "Untitled" and the picture stays modified.
    EXPECT_FALSE(files.SaveAs());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(files.Title(), "Untitled");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].text.contains("x.orv"));
    EXPECT_FALSE(prompts.errors[0].detail.isEmpty());
}

// goesOn tells whether the new picture is started after the answer, and fileWritten whether the
// old one was saved on the way.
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

class SavePrompt : public DocumentFilesTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(SavePrompt, NewDocumentOnAChangedPicture)
{
    Draw({{1, 2}, {3, 4}});
    prompts.saveAnswers.push_back(GetParam().answer);
    // Queued for all three answers, but only Save leads to a question for the name. With Discard
    // and Cancel the path stays unused and no file may appear.
    prompts.savePaths.push_back(Path("saved.orv"));

    EXPECT_EQ(files.NewDocument(), GetParam().goesOn);

    EXPECT_EQ(prompts.askedToSave, QStringList{"Untitled"});
    // If the new picture was started the two points are gone and the flag is clear; after Cancel
    // both points and the flag remain.
    EXPECT_EQ(document.points->Count(), GetParam().goesOn ? 0 : 2);
    EXPECT_EQ(document.IsModified(), !GetParam().goesOn);
    EXPECT_EQ(QFile::exists(Path("saved.orv")), GetParam().fileWritten);
    if (GetParam().fileWritten) {
        EXPECT_EQ(ReadFile(Path("saved.orv")), FileBytes({{1, 2}, {3, 4}}));
    }
    EXPECT_EQ(files.Title(), "Untitled");
}

INSTANTIATE_TEST_SUITE_P(Answers, SavePrompt,
    testing::Values(PromptCase{"Save", SaveChoice::Save, true, true},
        PromptCase{"Discard", SaveChoice::Discard, true, false},
        PromptCase{"Cancel", SaveChoice::Cancel, false, false}),
    [](const testing::TestParamInfo<PromptCase>& c) { return std::string(c.param.name); });

TEST_F(DocumentFilesTest, CancelledSaveAsInThePromptStopsTheNewPicture)
{
    Draw({{1, 2}});
    prompts.saveAnswers.push_back(SaveChoice::Save);
    // The user agrees to save but then cancels the choice of a name. Nothing was saved, so going
    // on would lose the picture: this has to count as Cancel.
    prompts.savePaths.push_back(QString());
    EXPECT_FALSE(files.NewDocument());
    EXPECT_EQ(document.points->Count(), 1);
}

TEST_F(DocumentFilesTest, UnchangedPictureIsNotPrompted)
{
    Draw({{1, 2}});
    // Draw has set the flag, so it is taken back here. The question depends on this flag and not
    // on whether the picture holds points.
    document.SetModifiedFlag(false);
    EXPECT_TRUE(files.NewDocument());
    EXPECT_TRUE(prompts.askedToSave.isEmpty());
}

}  // namespace
