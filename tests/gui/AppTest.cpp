/*
 * Drives the whole application as a user would: clicks, keys and menu actions go in, and the
 * points, window title, recent files and settings files are checked afterwards. The fixture gives
 * its tests a fresh folder and cleared settings, and a scripted prompts object takes the place of
 * the dialogs: answers are queued before the action that needs them, and the questions and errors
 * raised are read back after it. What lasts from run to run is tested by destroying one
 * application object before starting a second. The About box blocks while it is open, so its tests
 * act on it from a timer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include "CommandLine.h"
#include "Commands.h"
#include "DocumentSession.h"
#include "FileNames.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PictureHelpers.h"
#include "RecentFileList.h"
#include "ScriptedPrompts.h"

namespace {

using SaveChoice = Prompts::SaveChoice;

// The organisation is the folder part of the settings path and the application name is the file
// part, giving <config>/Orvindel/Orvindel.conf. The two constants differ in the folder alone, so
// the move from old to new is a move between folders.
const QString kOrganisation = QStringLiteral("Orvindel");
const QString kOldOrganisation = QStringLiteral("Local AppWizard-Generated Applications");

// Asks QSettings for the path instead of building it, so the tests look where an application using
// the same two names would read and write, wherever the environment puts the config folder.
QString SettingsFile(const QString& organisation)
{
    return QSettings(organisation, QStringLiteral("Orvindel")).fileName();
}

// Holds what must outlive the application in a test: the application gets a pointer to the prompts
// and works on files in the folder. Tests keep the application in a local variable, so it is gone
// before these members are.
class AppTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Both places have to be emptied. A file left at the new place would bring in recent files
        // from another test, and one left at the old place would be picked up and moved at the
        // next start.
        for (const QString& organisation : {kOrganisation, kOldOrganisation}) {
            // The temporary QSettings is destroyed at the end of this statement and writes its
            // cleared state then, so the file has to be removed after it and not before.
            QSettings(organisation, QStringLiteral("Orvindel")).clear();
            QFile::remove(SettingsFile(organisation));
        }
        // The earlier directory is noted before the change, because TearDown needs it to leave the
        // folder again before QTemporaryDir deletes it.
        previousDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }

    void TearDown() override { QDir::setCurrent(previousDir); }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Starts the application and returns it once its window is active, so that keys and clicks
    // sent next reach it. The queued answers have to be in place before this call if start-up
    // itself is to ask something.
    std::unique_ptr<COrvindelApp> Start(const CommandLine& line = {})
    {
        auto app = std::make_unique<COrvindelApp>(&prompts);
        // After a failed start there is no visible window, and waiting for it to become active
        // would only run into the time limit. The caller gets the application back and checks the
        // window itself.
        if (!app->InitInstance(line))
            return app;
        CMainFrame* frame = app->MainFrame();
        frame->activateWindow();
        // An ASSERT cannot be used here: it returns without a value, which a function returning
        // the application does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        // Handles what showing the window has queued, so the first click of a test meets a window
        // that has settled.
        QCoreApplication::processEvents();
        return app;
    }

    // toStdString gives UTF-8, so this helper serves only names that a QString can hold. The test
    // with a name that is not UTF-8 fills in the bytes of the command line itself.
    static CommandLine WithFile(const QString& path)
    {
        CommandLine line;
        line.file = path.toStdString();
        return line;
    }

    // The point is in the view's own coordinates, which is why the tests can expect a click at
    // {10, 10} to come back as the point {10, 10}.
    static void Click(COrvindelApp& app, Point p)
    {
        QTest::mouseClick(app.MainFrame()->GetActiveView(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    }

    // Declared first and so destroyed last: members go in reverse order, and the folder on disk is
    // removed after the prompts are gone.
    QTemporaryDir folder;
    QString previousDir;
    ScriptedPrompts prompts;
};

TEST_F(AppTest, StartsWithAnEmptyUntitledPicture)
{
    const auto app = Start();
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Untitled - Orvindel Control Program");
    EXPECT_EQ(frame->StatusText(), "Ready");
    EXPECT_EQ(frame->GetActiveDocument(), app->Document());
    EXPECT_EQ(app->Document()->points->Count(), 0);
    EXPECT_FALSE(app->Document()->IsModified());
    // With an empty list the first entry still exists but is greyed. Entries past the end of a
    // filled list are a different case: there Action returns null.
    EXPECT_FALSE(frame->Action(command::kRecentFileFirst)->isEnabled());
    EXPECT_EQ(QCoreApplication::organizationName(), kOrganisation);
    EXPECT_EQ(QCoreApplication::applicationName(), "Orvindel");
}

// Three points of 8 bytes each are read at start-up, and the empty askedToSave shows that
// replacing the initial untitled picture raises no question.
TEST_F(AppTest, StartsWithTheCommandLineFile)
{
    WriteFile(Path("star.orv"), FileBytes({{10, 10}, {60, 20}, {30, 70}}));
    const auto app = Start(WithFile(Path("star.orv")));
    ASSERT_TRUE(app->MainFrame()->isVisible());
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}, {60, 20}, {30, 70}}));
    EXPECT_EQ(app->MainFrame()->windowTitle(), "star.orv - Orvindel Control Program");
    EXPECT_TRUE(prompts.askedToSave.empty());
}

// InitInstance is called directly because its return value is the point here. The failure has to
// be told twice, once as a prompt and once in StartupError, with both the path and the system's
// reason in the text.
TEST_F(AppTest, UnreadableCommandLineFileEndsStartUp)
{
    const auto app = std::make_unique<COrvindelApp>(&prompts);
    EXPECT_FALSE(app->InitInstance(WithFile(Path("missing.orv"))));
    EXPECT_TRUE(app->StartupError().contains(Path("missing.orv"))) << app->StartupError().toStdString();
    EXPECT_TRUE(app->StartupError().contains("No such file")) << app->StartupError().toStdString();
    EXPECT_EQ(prompts.errors.size(), 1u);
    // The frame can still be asked for after the failed start; it was just never shown.
    EXPECT_FALSE(app->MainFrame()->isVisible());
}

TEST_F(AppTest, DrawnSavedAndOpenedInASecondRunShowsTheSamePoints)
{
    std::vector<Point> drawn;
    {
        // The inner scope ends the first run completely before the second begins, so the points
        // can reach it only through the file.
        const auto app = Start();
        for (const Point p : {Point{20, 20}, Point{300, 40}, Point{310, 200}, Point{40, 380}})
            Click(*app, p);
        // Taken before the save, so the comparison at the end covers both the writing and the
        // reading.
        drawn = PointsOf(*app->Document());
        // Ctrl+S on an untitled picture asks for a name, so the answer has to be queued before the
        // key is sent. The name has no extension, and the title checked below shows that none is
        // added.
        prompts.savePaths.push_back(FileSystemPath(Path("drawn")));
        QTest::keySequence(app->MainFrame(), QKeySequence(QStringLiteral("Ctrl+S")));
        ASSERT_EQ(prompts.suggestedSavePaths, std::vector<std::filesystem::path>{"Untitled.orv"});
        EXPECT_EQ(app->MainFrame()->windowTitle(), "drawn - Orvindel Control Program");
        EXPECT_FALSE(app->Document()->IsModified());
    }
    // The four clicks lie about 281, 160 and 325 pixels apart. Nine stored points mean that five
    // were put in between, and these must be saved too.
    ASSERT_EQ(drawn.size(), 9u) << "the long segments were split";
    const auto second = Start(WithFile(Path("drawn")));
    EXPECT_EQ(PointsOf(*second->Document()), drawn);
}

// The pointers are noted before New and compared after it: the document and view objects stay the
// same and only their contents are emptied. Code that holds on to either pointer depends on this.
TEST_F(AppTest, NewReusesTheDocumentAndViewForAnEmptyPicture)
{
    const auto app = Start();
    COrvindelDoc* document = app->Document();
    COrvindelView* view = app->MainFrame()->GetActiveView();
    Click(*app, {10, 10});
    Click(*app, {50, 10});
    // Two clicks have changed the picture, so New asks first. Without a queued answer the prompt
    // would have nothing scripted to return.
    prompts.saveAnswers.push_back(SaveChoice::Discard);
    app->MainFrame()->Action(command::kFileNew)->trigger();
    EXPECT_EQ(prompts.askedToSave, std::vector<std::string>{"Untitled"});
    EXPECT_EQ(app->Document(), document);
    EXPECT_EQ(app->MainFrame()->GetActiveView(), view);
    EXPECT_EQ(document->points->Count(), 0);
    EXPECT_FALSE(document->IsModified());
}

// The order of the two queued answers does not matter, since the file name and the save answer are
// kept in separate lists. What counts is that both are there before the action runs.
TEST_F(AppTest, OpenReplacesAChangedPictureAfterThePrompt)
{
    WriteFile(Path("a.orv"), FileBytes({{5, 5}, {9, 9}}));
    const auto app = Start();
    Click(*app, {100, 100});
    Click(*app, {120, 130});
    prompts.openPaths.push_back(FileSystemPath(Path("a.orv")));
    prompts.saveAnswers.push_back(SaveChoice::Discard);
    app->MainFrame()->Action(command::kFileOpen)->trigger();
    EXPECT_EQ(prompts.askedToSave.size(), 1u);
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{5, 5}, {9, 9}}));
    EXPECT_EQ(app->MainFrame()->windowTitle(), "a.orv - Orvindel Control Program");
    EXPECT_EQ(app->RecentFiles(), QStringList{Path("a.orv")});
}

// Ctrl+O on a file that is no picture, such as a README, used to come after
// the save question and leave an empty "Untitled": the picture was lost.
TEST_F(AppTest, OpenOfAFileThatIsNoPictureKeepsTheChangedPictureShown)
{
    WriteFile(Path("a.orv"), FileBytes({{5, 5}, {9, 9}}));
    // The text is 38 bytes long: four whole points of 8 bytes and 6 bytes left over, so it cannot
    // be a picture.
    WriteFile(Path("README.md"), "# Orvindel\n\nOrvindel draws a picture.\n");
    const auto app = Start();
    ASSERT_NE(app->OpenDocumentFile(Path("a.orv")), nullptr);
    Click(*app, {100, 100});
    prompts.openPaths.push_back(FileSystemPath(Path("README.md")));
    // No save answer is queued, because the file has to be refused before that question comes up.
    // The empty askedToSave below confirms the order.
    QTest::keyClick(app->MainFrame(), Qt::Key_O, Qt::ControlModifier);

    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, Path("README.md")));
    EXPECT_TRUE(prompts.askedToSave.empty());
    // The loaded points and the later click are all still there. From {9, 9} to {100, 100} is
    // about 129 pixels, and no points were put in between.
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{5, 5}, {9, 9}, {100, 100}}));
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_EQ(app->MainFrame()->windowTitle(), "a.orv - Orvindel Control Program");
}

// A null result stands for a cancelled open as well as a failed one, so the test also checks that
// the points, the modified flag, the title and the recent files are as before.
TEST_F(AppTest, CancelledPromptStopsTheOpen)
{
    WriteFile(Path("a.orv"), FileBytes({{5, 5}, {9, 9}}));
    const auto app = Start();
    Click(*app, {100, 100});
    Click(*app, {120, 130});
    const std::vector<Point> shown = PointsOf(*app->Document());
    prompts.saveAnswers.push_back(SaveChoice::Cancel);

    EXPECT_EQ(app->OpenDocumentFile(Path("a.orv")), nullptr);

    EXPECT_EQ(prompts.askedToSave.size(), 1u) << "asked once, and nothing more happened";
    EXPECT_EQ(PointsOf(*app->Document()), shown);
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_EQ(app->MainFrame()->windowTitle(), "Untitled - Orvindel Control Program");
    EXPECT_TRUE(app->RecentFiles().isEmpty());
}

// The click adds to the loaded points instead of starting a new picture: {260, 150} is joined to
// {200, 150}, 60 pixels away, and comes fourth in the list.
TEST_F(AppTest, LoadedPictureContinuesFromItsLastPoint)
{
    WriteFile(Path("a.orv"), FileBytes({{10, 10}, {200, 10}, {200, 150}}));
    const auto app = Start();
    ASSERT_NE(app->OpenDocumentFile(Path("a.orv")), nullptr);
    QCoreApplication::processEvents();
    Click(*app, {260, 150});
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}, {200, 10}, {200, 150}, {260, 150}}));
    EXPECT_TRUE(app->Document()->IsModified());
}

// The file is rewritten behind the application's back. Opening the path that is already shown must
// not stop at "already open": the old {1, 1} has to give way to the two new points.
TEST_F(AppTest, OpeningTheShownFileReadsItAgain)
{
    WriteFile(Path("a.orv"), FileBytes({{1, 1}}));
    const auto app = Start(WithFile(Path("a.orv")));
    WriteFile(Path("a.orv"), FileBytes({{2, 2}, {3, 3}}));
    ASSERT_NE(app->OpenDocumentFile(Path("a.orv")), nullptr);
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{2, 2}, {3, 3}}));
}

TEST_F(AppTest, RecentFilesAreKeptFromRunToRunNewestFirst)
{
    const QStringList names{"a.orv", "b.orv", "c.orv", "d.orv", "e.orv"};
    // Each file holds one point made from its index, so the point shown later tells which file was
    // opened: d.orv has index 3 and holds {3, 3}.
    for (int i = 0; i < names.size(); ++i)
        WriteFile(Path(names[i]), FileBytes({{i, i}}));
    {
        const auto first = Start();
        for (const QString& name : names)
            ASSERT_NE(first->OpenDocumentFile(Path(name)), nullptr);
        // The list keeps four names. After five opens it is e, d, c, b, with a pushed out. Opening
        // c again moves it to the front without a second entry, giving c, e, d, b.
        ASSERT_NE(first->OpenDocumentFile(Path("c.orv")), nullptr);
    }
    const QString settingsFile = SettingsFile(kOrganisation);
    EXPECT_TRUE(settingsFile.endsWith("/Orvindel/Orvindel.conf"))
        << settingsFile.toStdString();
    // The fixture deletes the settings files before its tests, so a run needs a config folder of
    // its own. This check fails when the path still lies under the home folder's .config.
    EXPECT_FALSE(settingsFile.startsWith(QDir::homePath() + "/.config")) << "never the user's settings";

    const auto second = Start();
    EXPECT_EQ(second->RecentFiles(), (QStringList{Path("c.orv"), Path("e.orv"), Path("d.orv"), Path("b.orv")}));
    QStringList shown;
    // Goes one past the four entries expected. Action gives null for the fifth, so nothing is
    // added for it; a fifth entry, or a greyed one, would show up in the comparison.
    for (int i = 0; i < 5; ++i) {
        if (QAction* entry = second->MainFrame()->Action(command::kRecentFileFirst + i))
            shown << entry->text() + (entry->isEnabled() ? "" : " (greyed)");
    }
    EXPECT_EQ(shown, (QStringList{"&1 c.orv", "&2 e.orv", "&3 d.orv", "&4 b.orv"}));

    // Offset 2 is the third name, d.orv. Opening it through the menu moves it to the front, just
    // as any other open does.
    QAction* third = second->MainFrame()->Action(command::kRecentFileFirst + 2);
    ASSERT_NE(third, nullptr);
    third->trigger();
    EXPECT_EQ(PointsOf(*second->Document()), (std::vector<Point>{{3, 3}}));
    EXPECT_EQ(second->RecentFiles().front(), Path("d.orv"));
}

// Such a name opened in the headless send but not in the window: "No such
// file or directory".
TEST_F(AppTest, NameThatIsNotUtf8OpensSavesAndComesBackFromTheRecentFiles)
{
    // Neither byte is valid UTF-8 here: 0xE9 would need continuation bytes after it and a hyphen
    // follows, and 0xFF occurs nowhere in UTF-8. A conversion to text and back that loses bytes
    // would therefore lead to another name.
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/caf\xE9-\xFF.orv";
    {
        // Plain POSIX calls take the bytes as they are, so the file's name does not depend on the
        // conversion being tested. O_EXCL makes the call fail if the file is already there.
        const int fd = open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray picture = FileBytes({{10, 10}, {60, 20}});
        // Two points make 16 bytes, and anything less written is a failure of the test's own
        // preparation.
        ASSERT_EQ(write(fd, picture.constData(), static_cast<std::size_t>(picture.size())), picture.size());
        close(fd);
    }
    CommandLine line;
    line.file = bytes.toStdString();
    {
        const auto app = Start(line);
        ASSERT_TRUE(app->MainFrame()->isVisible()) << app->StartupError().toStdString();
        EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}, {60, 20}}));
        Click(*app, {70, 30});
        // No save path is queued: the picture already has a file, so Ctrl+S must write to it
        // without asking for a name.
        QTest::keySequence(app->MainFrame(), QKeySequence(QStringLiteral("Ctrl+S")));
        EXPECT_FALSE(app->Document()->IsModified());
        EXPECT_TRUE(prompts.errors.empty());
    }
    std::vector<std::string> names;
    // Lists the folder through the standard library, which hands out the raw bytes. The list must
    // hold exactly one name: a second would mean that the save went to a converted name or left
    // something behind.
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder.path()).toStdString()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9-\xFF.orv"}) << "saved under its own name, not another";
    {
        QFile saved;
        const int fd = open(bytes.constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // QFile takes over the descriptor, and AutoCloseHandle makes it close the descriptor when
        // it is destroyed.
        ASSERT_TRUE(saved.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        EXPECT_EQ(saved.readAll(), FileBytes({{10, 10}, {60, 20}, {70, 30}}));
    }

    // The name has now also gone through the settings file, so the bytes must survive being
    // written there and read back.
    const auto second = Start();
    ASSERT_EQ(second->RecentFiles().size(), 1);
    second->MainFrame()->Action(command::kRecentFileFirst)->trigger();
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(PointsOf(*second->Document()), (std::vector<Point>{{10, 10}, {60, 20}, {70, 30}}));
}

TEST_F(AppTest, SettingsLeftAtTheOldPlaceAreReadOnceAndMoved)
{
    {
        // The braces matter: QSettings writes the file at the latest when it is destroyed, and the
        // file has to be on disk before the application starts.
        QSettings old(kOldOrganisation, QStringLiteral("Orvindel"));
        old.setValue(QStringLiteral("Recent File List/File1"), Path("old.orv"));
    }
    ASSERT_TRUE(QFile::exists(SettingsFile(kOldOrganisation)));
    {
        const auto first = Start();
        EXPECT_EQ(first->RecentFiles(), QStringList{Path("old.orv")});
    }
    // The old file being gone and the new one being there together show a move and not a copy.
    EXPECT_FALSE(QFile::exists(SettingsFile(kOldOrganisation)));
    ASSERT_TRUE(QFile::exists(SettingsFile(kOrganisation)));

    // A file that reappears at the old place does not replace the moved one.
    {
        QSettings old(kOldOrganisation, QStringLiteral("Orvindel"));
        old.setValue(QStringLiteral("Recent File List/File1"), Path("stale.orv"));
    }
    // The new place now has a file, so it wins: the list still holds old.orv and not stale.orv.
    const auto second = Start();
    EXPECT_EQ(second->RecentFiles(), QStringList{Path("old.orv")});
}

// What a test put in the settings' way, taken out again whatever the test's end.
class Obstacle {
public:
    // Clears the path first, so that a settings file or folder left there by an earlier test does
    // not make MakeFolder or MakeFile fail. Given the settings folder, this removes everything in
    // it.
    explicit Obstacle(QString path) : at(std::move(path)) { Remove(); }
    ~Obstacle() { Remove(); }
    // Two objects for one path would each remove it, the first while the other still relies on it.
    Obstacle(const Obstacle&) = delete;
    Obstacle& operator=(const Obstacle&) = delete;

    // Also creates the missing parents. Only the path itself is removed again at the end, so the
    // parents stay behind.
    bool MakeFolder() const { return QDir().mkpath(at); }
    // Succeeds only if the parent folder is there or can be made, the file opens and at least one
    // byte is accepted. The file is closed when the function returns.
    bool MakeFile() const
    {
        QFile file(at);
        return QDir().mkpath(QFileInfo(at).absolutePath()) && file.open(QIODevice::WriteOnly)
            && file.write("[x]\n") > 0;
    }

private:
    // The two cases need different calls: QFile::remove does not delete a folder, and
    // removeRecursively also takes what is in it. A path with nothing there is fine, as the result
    // is not used.
    void Remove() const
    {
        if (QFileInfo(at).isDir())
            QDir(at).removeRecursively();
        else
            QFile::remove(at);
    }

    QString at;
};

// One way of making the settings unwritable, with the system's message that the warning must pass
// on to the user.
struct SettingsObstacle {
    const char* name;
    bool fileIsAFolder;  // else the folder is a file
    const char* reason;
};

// The user is told once that the port chosen is not kept, and why.
TEST_F(AppTest, SettingsThatCannotBeWrittenAreSaidOnceWithTheReason)
{
    const QString file = SettingsFile(kOrganisation);
    const SettingsObstacle obstacles[] = {{"file is a folder", true, "Is a directory"},
                                          {"folder is a file", false, "Not a directory"}};
    for (const SettingsObstacle& c : obstacles) {
        SCOPED_TRACE(c.name);
        // Either the settings file itself or the folder around it is blocked. The obstacle is
        // declared before the application and so destroyed after it, which keeps the path blocked
        // until the application has ended.
        const Obstacle obstacle(c.fileIsAFolder ? file : QFileInfo(file).absolutePath());
        ASSERT_TRUE(c.fileIsAFolder ? obstacle.MakeFolder() : obstacle.MakeFile());
        // Starts each case with empty records, so the single warning counted below belongs to this
        // case. The application of the previous round, which pointed to this object, is already
        // gone.
        prompts = ScriptedPrompts();
        const auto app = Start();
        // The port is chosen twice, and both choices fail to be saved. One warning in total shows
        // that the second failure is kept quiet.
        for (const char* port : {"/dev/ttyUSB7", "/dev/ttyUSB8"}) {
            prompts.portAnswers.push_back(port);
            app->MainFrame()->Action(command::kSerialPort)->trigger();
        }
        ASSERT_EQ(prompts.warnings.size(), 1u);
        // rfind with position 0 looks only at the start of the text, so this checks for a
        // beginning and not for the words somewhere inside.
        EXPECT_EQ(prompts.warnings[0].text.rfind("The settings could not be saved", 0), 0u) << prompts.warnings[0].text;
        EXPECT_NE(prompts.warnings[0].detail.find(c.reason), std::string::npos) << prompts.warnings[0].detail;
    }
}

// Moved, a folder at the old place would stand in the way of the settings for good.
TEST_F(AppTest, OldSettingsThatAreNoFileStayWhereTheyAre)
{
    // The settings file's path is made a folder here, so what stands at the old place looks like
    // settings by its name only.
    const Obstacle old(SettingsFile(kOldOrganisation));
    ASSERT_TRUE(old.MakeFolder());
    const auto app = Start();
    EXPECT_TRUE(QFileInfo(SettingsFile(kOldOrganisation)).isDir());
    EXPECT_FALSE(QFileInfo(SettingsFile(kOrganisation)).isDir());
    // Choosing a port makes the application write its settings. No warning means that the new
    // place is still usable, with the folder left where it was.
    prompts.portAnswers.push_back("/dev/ttyUSB7");
    app->MainFrame()->Action(command::kSerialPort)->trigger();
    EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(AppTest, OldSettingsAreReadWhereTheyAreWhileTheNewFolderCannotBeMade)
{
    // A plain file now stands where the new settings folder should be, so the folder cannot be
    // created and nothing can be moved into it.
    const Obstacle newFolder(QFileInfo(SettingsFile(kOrganisation)).absolutePath());
    ASSERT_TRUE(newFolder.MakeFile());
    // The temporary QSettings is destroyed at the end of the statement, so the old file is on disk
    // before the start.
    QSettings(kOldOrganisation, QStringLiteral("Orvindel")).setValue(QStringLiteral("Recent File List/File1"), Path("old.orv"));
    const auto app = Start();
    EXPECT_EQ(app->RecentFiles(), QStringList{Path("old.orv")});
    // The old file must survive the move that could not be made, or the list would be lost with
    // the next run.
    EXPECT_TRUE(QFileInfo(SettingsFile(kOldOrganisation)).isFile());
}

// Runs the program as a process of its own, because the config folder comes from environment
// variables that should not be changed for the other tests in this one.
TEST(SettingsPlace, IsTheProgramsOwnFolderUnderTheUsersConfig)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    const QString old = config + QStringLiteral("/Local AppWizard-Generated Applications/Orvindel.conf");
    // Written as raw text and compared byte for byte at the end, so a move that rewrites the file
    // in another form would fail the test.
    const QByteArray contents = "[Recent File List]\nFile1=/pictures/star.orv\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).absolutePath()));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child run without a display, while HOME and XDG_CONFIG_HOME
    // both point into the temporary folder so that it finds the prepared file there.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("ORVINDEL_PROBE"), QStringLiteral("quit"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVINDEL_PROBE_EXECUTABLE), QStringList());
    // False both when the child could not be started and when it has not ended after 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    EXPECT_FALSE(QFile::exists(old));
    QFile moved(config + QStringLiteral("/Orvindel/Orvindel.conf"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), contents);
}

TEST_F(AppTest, RecentFileThatIsGoneIsReportedAndTakenOff)
{
    WriteFile(Path("gone.orv"), FileBytes({{1, 1}}));
    WriteFile(Path("kept.orv"), FileBytes({{2, 2}}));
    const auto app = Start();
    ASSERT_NE(app->OpenDocumentFile(Path("gone.orv")), nullptr);
    ASSERT_NE(app->OpenDocumentFile(Path("kept.orv")), nullptr);
    ASSERT_TRUE(QFile::remove(Path("gone.orv")));

    // kept.orv was opened last and is entry 0, so offset 1 is the deleted gone.orv.
    app->MainFrame()->Action(command::kRecentFileFirst + 1)->trigger();

    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(Mentions(prompts.errors[0].text, Path("gone.orv")));
    EXPECT_EQ(app->RecentFiles(), QStringList{Path("kept.orv")});
    // One name is left, so the second menu entry is no longer there at all; it is not merely
    // greyed.
    EXPECT_EQ(app->MainFrame()->Action(command::kRecentFileFirst + 1), nullptr);
    // The picture shown stays: a file that could not be read replaces nothing.
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{2, 2}}));
    EXPECT_EQ(app->MainFrame()->windowTitle(), "kept.orv - Orvindel Control Program");
}

// Only a file that could not be read leaves the list. A cancelled save question also ends the open
// without a new picture, and must not be taken for that.
TEST_F(AppTest, CancelledRecentFileStaysOnTheList)
{
    WriteFile(Path("a.orv"), FileBytes({{1, 1}}));
    const auto app = Start();
    ASSERT_NE(app->OpenDocumentFile(Path("a.orv")), nullptr);
    Click(*app, {100, 100});
    prompts.saveAnswers.push_back(SaveChoice::Cancel);
    app->MainFrame()->Action(command::kRecentFileFirst)->trigger();
    EXPECT_EQ(app->RecentFiles(), QStringList{Path("a.orv")});
}

// Cut, copy, paste and the pane keys have no command behind them.
TEST_F(AppTest, ClipboardAndPaneKeysChangeNothing)
{
    WriteFile(Path("a.orv"), FileBytes({{10, 10}, {50, 50}}));
    const auto app = Start(WithFile(Path("a.orv")));
    QCoreApplication::processEvents();
    // The click makes the picture differ from its file. A key that saved, reloaded or undid
    // anything would then be seen in the points, the modified flag or the file's bytes.
    Click(*app, {90, 60});
    const std::vector<Point> before = PointsOf(*app->Document());
    CMainFrame* frame = app->MainFrame();
    // Counts how often the cut action fires. Without it the test would also pass if the keys never
    // reached the window.
    QSignalSpy cut(frame->Action(command::kEditCut), &QAction::triggered);

    for (const char* keys : {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Shift+Del", "Ctrl+Ins", "Shift+Ins", "F6", "Shift+F6"}) {
        QTest::keySequence(frame, QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText));
        QCoreApplication::processEvents();
        EXPECT_EQ(PointsOf(*app->Document()), before) << keys;
        EXPECT_TRUE(app->Document()->IsModified()) << keys;
        EXPECT_EQ(frame->windowTitle(), "a.orv - Orvindel Control Program") << keys;
        EXPECT_EQ(ReadFile(Path("a.orv")), FileBytes({{10, 10}, {50, 50}})) << keys;
    }
    // Of the eight key combinations two stand for cut, Ctrl+X and Shift+Del, hence the count of 2.
    EXPECT_EQ(cut.size(), 2) << "the keys did arrive";
    EXPECT_TRUE(prompts.askedToSave.empty());
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(AppTest, UndoAndRedoKeysTakeBackAndRepeatClicks)
{
    const auto app = Start();
    CMainFrame* frame = app->MainFrame();
    for (const Point p : {Point{10, 10}, Point{40, 10}, Point{40, 40}})
        Click(*app, p);
    // Each key is followed by a round of event handling, so that the points are compared after the
    // command has run.
    const auto press = [frame](const char* keys) {
        QTest::keySequence(frame, QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText));
        QCoreApplication::processEvents();
    };
    // Both undo keys are used once: three points become two and then one. The two redo keys bring
    // them back one at a time, after which nothing is left to redo and the action is greyed.
    press("Ctrl+Z");
    press("Alt+Backspace");
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}}));
    press("Ctrl+Y");
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}, {40, 10}}));
    press("Ctrl+Shift+Z");
    EXPECT_EQ(PointsOf(*app->Document()), (std::vector<Point>{{10, 10}, {40, 10}, {40, 40}}));
    EXPECT_FALSE(frame->Action(command::kEditRedo)->isEnabled());
}

TEST_F(AppTest, ExitAsksAboutAChangedPicture)
{
    const auto app = Start();
    Click(*app, {10, 10});
    // The second answer is queued only after the first exit has been refused, so each exit has
    // exactly one answer waiting for it. The question comes both times, as Cancel leaves the
    // picture changed.
    prompts.saveAnswers.push_back(SaveChoice::Cancel);
    app->MainFrame()->Action(command::kAppExit)->trigger();
    EXPECT_TRUE(app->MainFrame()->isVisible());
    prompts.saveAnswers.push_back(SaveChoice::Discard);
    app->MainFrame()->Action(command::kAppExit)->trigger();
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_EQ(prompts.askedToSave.size(), 2u);
}

// Runs `act` on the About box once it is up; closes it after a while regardless.
void WithAboutBox(COrvindelApp& app, const std::function<void(CAboutDialog&)>& act)
{
    bool seen = false;
    // Queued before the box exists: OnAppAbout below blocks in the box's own event loop, and that
    // loop runs this timer. The locals captured by reference stay alive because this function does
    // not return before the box is closed.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget());
        // ASSERT leaves only the lambda. The outer function notices through `seen`, which then
        // stays false.
        ASSERT_NE(about, nullptr);
        seen = true;
        act(*about);
    });
    // Needed when `act` does not close the box, as OnAppAbout would then never return. Being a
    // local object, the timer is stopped when this function ends, so it cannot close the box of a
    // later test.
    QTimer backstop;
    backstop.setSingleShot(true);
    QObject::connect(&backstop, &QTimer::timeout, [] {
        if (auto* about = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the About box stayed open";
            about->done(0);
        }
    });
    backstop.start(20000);
    app.OnAppAbout();
    EXPECT_TRUE(seen);
}

TEST_F(AppTest, AboutBoxShowsItsTexts)
{
    const auto app = Start();
    WithAboutBox(*app, [](CAboutDialog& about) {
        EXPECT_EQ(about.windowTitle(), "About Orvindel");
        EXPECT_TRUE(about.isModal());
        EXPECT_EQ(about.parentWidget(), QApplication::activeModalWidget()->parentWidget());
        QStringList texts;
        bool hasIcon = false;
        // The box has three labels: one with a picture and two with text. The icon is handled
        // first and skipped, so that `texts` holds only the two lines of text.
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                hasIcon = true;
                EXPECT_EQ(label->pixmap().size(), QSize(32, 32));
                // The label's place follows the font while the picture stays 32 by 32 pixels, so
                // the two sizes are checked separately.
                EXPECT_EQ(label->geometry(), about.FromDialogUnits(11, 17, 21, 20));
                continue;
            }
            texts << label->text();
            // Checks that no text is cut off: the label must be at least as wide as its text in
            // the font in use.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString() << " fits its place";
        }
        EXPECT_TRUE(hasIcon);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], "Orvindel Version 1.0");
        EXPECT_TRUE(texts[1].contains("Orvindel developers")) << texts[1].toStdString();
        const auto buttons = about.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "OK");
        EXPECT_TRUE(buttons[0]->isDefault());
        EXPECT_EQ(buttons[0]->geometry(), about.FromDialogUnits(178, 7, 50, 14));
        EXPECT_EQ(about.size(), about.FromDialogUnits(0, 0, 235, 55).size());
        // Closes the box from inside, which lets OnAppAbout return; otherwise the backstop would
        // end the test with a failure.
        about.accept();
    });
    EXPECT_EQ(app->MainFrame()->windowTitle(), "Untitled - Orvindel Control Program");
}

// A horizontal unit is a quarter of the average character width and a vertical unit an eighth of
// the font height. With characters 6 pixels wide, 235 units are 352.5 pixels; the tolerance of 1
// allows for rounding to whole pixels.
TEST(AboutBoxUnits, FollowTheFontsAverageWidthAndHeight)
{
    const CAboutDialog about;
    const QFontMetrics metrics(about.font());
    const QRect box = about.FromDialogUnits(0, 0, 235, 55);
    EXPECT_NEAR(box.width(), 235.0 * metrics.averageCharWidth() / 4, 1.0);
    EXPECT_NEAR(box.height(), 55.0 * metrics.height() / 8, 1.0);
    EXPECT_EQ(about.font().pointSize(), 8);
}

// One way of closing the box. The function gets the open box and must send the input that ends it.
struct CloseCase {
    const char* name;
    std::function<void(CAboutDialog&)> close;
};

// GoogleTest finds this by the argument's type and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class AboutBoxCloses : public AppTest, public testing::WithParamInterface<CloseCase> {};

// The main check is that WithAboutBox comes back without its backstop having fired, which means
// that the input itself closed the box. No modal widget may be left after that.
TEST_P(AboutBoxCloses, AndTheCommandReturns)
{
    const auto app = Start();
    WithAboutBox(*app, GetParam().close);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The name of the case becomes the last part of the test's name, so it may hold only letters and
// digits and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxCloses,
    testing::Values(CloseCase{"Ok",
                        [](CAboutDialog& about) {
                            // Searching by type alone is enough, since the box has a single push
                            // button.
                            QPushButton* ok = about.findChild<QPushButton*>();
                            QTest::mouseClick(ok, Qt::LeftButton);
                        }},
        CloseCase{"Return", [](CAboutDialog& about) { QTest::keyClick(&about, Qt::Key_Return); }},
        CloseCase{"Enter", [](CAboutDialog& about) { QTest::keyClick(&about, Qt::Key_Enter, Qt::KeypadModifier); }},
        CloseCase{"Escape", [](CAboutDialog& about) { QTest::keyClick(&about, Qt::Key_Escape); }}),
    [](const testing::TestParamInfo<CloseCase>& c) { return std::string(c.param.name); });

}  // namespace
