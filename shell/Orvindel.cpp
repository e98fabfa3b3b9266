/*
 * Builds the document, window, session and file commands, connects the menu actions to the
 * handlers below, and lays out the About box. InitInstance has to run before any handler, because
 * they use these objects without a null check. File handlers pass the work to the file commands or
 * to an exchange object. Changes in the session come back through OnSessionChanged, which
 * refreshes the caption and the recent files and schedules their saving. Results of writing
 * settings go to SettingsSaved, which warns at most once.
 */
#include "Orvindel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "CommandLine.h"
#include "MessageText.h"
#include "PortName.h"
#include "Prompts.h"
#include "Commands.h"
#include "DeviceSettings.h"
#include "DialogPrompts.h"
#include "DialogTable.h"
#include "DocumentSession.h"
#include "FileCommands.h"
#include "FileName.h"
#include "FileNames.h"
#include "Icons.h"
#include "MainFrm.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PictureExchange.h"
#include "SettingsLocation.h"
#include "SettingsStore.h"

COrvindelApp::COrvindelApp(Prompts* given) : prompts(given) {}

namespace {

constexpr std::chrono::milliseconds kRecentFilesDelay{500};
// A missing key and a stored empty name both give an empty string, which OnSerialPort takes as no
// stored port.
QString StoredPort(const SettingsStore& settings)
{
    return QString::fromStdString(settings.Read(kPortSection, kPortKey).value_or(""));
}

}  // namespace

COrvindelApp::~COrvindelApp()
{
    // No window is left to say that they could not be saved.
    settingsProblemShown = true;
    // Catches a list whose delayed write has not fired yet: the timer belongs to this object and
    // will not fire once it is gone. The session and the settings store still exist here, as
    // members are destroyed only after this body.
    SaveRecentFiles();
}

bool COrvindelApp::InitInstance(const CommandLine& commandLine)
{
    UseProgramSettings();

    // Made first because the view and the session are given references to it. As a member it is
    // declared before both the frame and the session, so it is also destroyed after them.
    document = std::make_unique<COrvindelDoc>();
    frame = std::make_unique<CMainFrame>();
    frame->SetView(new COrvindelView(*document));
    // The dialogs need the frame as their parent, so this waits until the frame exists. From here
    // on `prompts` is not null.
    if (prompts == nullptr) {
        ownPrompts = std::make_unique<DialogPrompts>(frame.get());
        prompts = ownPrompts.get();
    }
    frame->SetPrompts(prompts);
    const PortChoice port = ChoosePort(commandLine.port, &settingsStore);
    frame->SetPortDevice(port.device, port.source);
    frame->SetDeviceMotion(ReadDeviceMotion(&settingsStore));
    // Remembered for OnSerialPort, which lets a new choice take effect in this run only if neither
    // the option nor the environment named the port.
    portSource = port.source;
    session = std::make_unique<DocumentSession>(*document, *prompts, settingsStore);
    // Registered before Start below, so that changes made while opening the command line's picture
    // already reach the window.
    session->OnChanged([this] { OnSessionChanged(); });
    fileCommands = std::make_unique<FileCommands>(*session, *prompts, [this] { return frame->EndTransfer(); });

    connect(frame->Action(command::kFileNew), &QAction::triggered, this, &COrvindelApp::OnFileNew);
    connect(frame->Action(command::kFileOpen), &QAction::triggered, this, &COrvindelApp::OnFileOpen);
    connect(frame->Action(command::kFileSave), &QAction::triggered, this, &COrvindelApp::OnFileSave);
    connect(frame->Action(command::kFileSaveAs), &QAction::triggered, this, &COrvindelApp::OnFileSaveAs);
    connect(frame->Action(command::kFileImport), &QAction::triggered, this, &COrvindelApp::OnFileImport);
    connect(frame->Action(command::kFileExport), &QAction::triggered, this, &COrvindelApp::OnFileExport);
    connect(frame->Action(command::kAppExit), &QAction::triggered, this, &COrvindelApp::OnAppExit);
    connect(frame->Action(command::kAppAbout), &QAction::triggered, this, &COrvindelApp::OnAppAbout);
    connect(frame->Action(command::kSerialPort), &QAction::triggered, this, &COrvindelApp::OnSerialPort);
    connect(frame.get(), &CMainFrame::recentFileChosen, this, &COrvindelApp::OnOpenRecentFile);
    frame->SetCloseQuery([this] { return session->SaveModified(); });
    // Called once by hand, so that the caption and the recent files are filled in before the first
    // change.
    OnSessionChanged();

    // A false from Start counts as failure only if a file was named. With an empty name the window
    // is shown regardless; with a name that fails, the frame stays hidden and the reason is kept
    // for StartupError.
    if (!session->Start(PathFromBytes(commandLine.file)) && !commandLine.file.empty()) {
        startupError = QString::fromStdString(session->LastError());
        return false;
    }
    frame->show();
    return true;
}

// The pointer returned is the application's one document, which it still owns; the caller must not
// delete it.
COrvindelDoc* COrvindelApp::OpenDocumentFile(const QString& path)
{
    return session->OpenDocumentFile(FileSystemPath(path)) == DocumentSession::OpenResult::Opened ? document.get()
                                                                                                 : nullptr;
}

QStringList COrvindelApp::RecentFiles() const
{
    QStringList files;
    for (const std::filesystem::path& path : session->RecentFiles().Files())
        files.append(FileNameOf(path));
    return files;
}

void COrvindelApp::OnFileNew()
{
    fileCommands->New();
}

void COrvindelApp::OnFileOpen()
{
    fileCommands->Open();
}

void COrvindelApp::OnFileSave()
{
    fileCommands->Save();
}

void COrvindelApp::OnFileImport()
{
    // Import bypasses the file commands, which were given this same question in InitInstance, so
    // it has to ask for itself. If the transfer is to go on, nothing is imported.
    if (!frame->EndTransfer())
        return;
    // Made at the first Import or Export, whichever comes first, and then kept for both. Prompts
    // given through SetExchangePrompts take precedence.
    if (exchangePrompts == nullptr) {
        ownExchangePrompts = std::make_unique<DialogExchangePrompts>(frame.get());
        exchangePrompts = ownExchangePrompts.get();
    }
    PictureExchange(*document, *prompts, *exchangePrompts).Import();
}

void COrvindelApp::OnFileExport()
{
    if (exchangePrompts == nullptr) {
        ownExchangePrompts = std::make_unique<DialogExchangePrompts>(frame.get());
        exchangePrompts = ownExchangePrompts.get();
    }
    // Takes the caption up to the first " - " and then drops the last suffix: "star.v2.dat - Name"
    // gives "star.v2.dat", and the suggestion becomes "star.v2.svg".
    const QString title = frame->windowTitle().section(QStringLiteral(" - "), 0, 0);
    PictureExchange(*document, *prompts, *exchangePrompts).Export(QFileInfo(title).completeBaseName() + ".svg");
}

void COrvindelApp::OnFileSaveAs()
{
    fileCommands->SaveAs();
}

void COrvindelApp::OnOpenRecentFile(int index)
{
    fileCommands->OpenRecent(index);
}

// Closes the window instead of quitting outright, so that the close query set in InitInstance can
// still keep it open.
void COrvindelApp::OnAppExit()
{
    frame->close();
}

void COrvindelApp::OnAppAbout()
{
    CAboutDialog about(frame.get());
    about.exec();
}

void COrvindelApp::OnSerialPort()
{
    const QString inUse = QString::fromStdString(frame->PortDevice());
    QString note;
    // Tells the user that this run's port was named from outside the settings, so the choice made
    // now will not replace it yet.
    if (portSource == PortChoice::Source::Option)
        note = MessageText(message::kRunUsesOption)
                   .arg(inUse);
    else if (portSource == PortChoice::Source::Environment)
        note = MessageText(message::kRunUsesVariable)
                   .arg(inUse);
    // The dialog starts from the stored port, falling back to the one in use. If the option names
    // port B while A is stored, the dialog is given A and the note names B.
    const QString stored = StoredPort(settingsStore);
    // Starts from the stored pace; the same variable goes to AskPort and is written back once a
    // port has been chosen.
    DeviceMotion motion = ReadDeviceMotion(&settingsStore);
    const QString choice = QString::fromStdString(
        prompts->AskPort(listPorts(), (stored.isEmpty() ? inUse : stored).toStdString(), note.toStdString(), motion));
    // An empty choice leaves everything as it was, the stored pace included.
    if (choice.isEmpty())
        return;
    // The pace is written only if the port was, and both writes share one result, so a failure
    // leads to a single warning.
    SettingsSaved(settingsStore.Write(kPortSection, kPortKey, choice.toStdString())
                  && WriteDeviceMotion(settingsStore, motion));
    // The pace applies at once whoever named the port, and even if saving failed; only the port
    // itself is held back below.
    frame->SetDeviceMotion(motion);
    if (portSource == PortChoice::Source::Option || portSource == PortChoice::Source::Environment)
        return;
    // The settings keep the name as chosen, while the frame gets the resolved one.
    frame->SetPortDevice(ResolvePortName(choice.toStdString()));
    portSource = PortChoice::Source::Settings;
}

void COrvindelApp::OnSessionChanged()
{
    frame->SetDocumentTitle(QString::fromStdString(session->Title()));
    QStringList texts;
    const std::filesystem::path here = FileSystemPath(QDir::currentPath());
    const auto& files = session->RecentFiles().Files();
    for (std::size_t i = 0; i < files.size(); ++i)
        texts.append(QString::fromStdString(RecentFileList::MenuText(static_cast<int>(i), files[i], here)));
    frame->SetRecentFiles(texts);
    // Written a little later: the settings file is synced to disk, which must
    // not hold up the start with a file on the command line.
    if (session->RecentFilesChanged())
        QTimer::singleShot(kRecentFilesDelay, this, &COrvindelApp::SaveRecentFiles);
}

// The session is null when the destructor comes here without InitInstance having run.
void COrvindelApp::SaveRecentFiles()
{
    if (session)
        SettingsSaved(session->SaveRecentFiles());
}

void COrvindelApp::SettingsSaved(bool saved)
{
    // Once a run: every later change would fail for the same reason.
    if (saved || settingsProblemShown)
        return;
    // Set before the warning is shown: an open message box keeps handling events, so a delayed
    // save could fail meanwhile and bring up a second box.
    settingsProblemShown = true;
    prompts->ShowWarning(message::kSettingsNotSaved, SettingsProblem().toStdString());
}

// Laid out from the same table as the Windows resource script's dialog 100.
CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    const DialogLayout& layout = AboutDialog();
    QFont font(QString::fromUtf8(layout.font), layout.pointSize);
    font.setStyleHint(QFont::SansSerif);
    // Must come before the first FromDialogUnits, which measures the dialog's current font.
    setFont(font);
    setWindowTitle(QString::fromUtf8(layout.caption));
    setModal(true);

    for (const DialogControl& control : layout.controls) {
        const QRect place = FromDialogUnits(control.x, control.y, control.width, control.height);
        const QString text = QString::fromUtf8(control.text);
        switch (control.kind) {
        case DialogControl::Kind::Icon: {
            auto* icon = new QLabel(this);
            icon->setGeometry(place);
            icon->setAlignment(Qt::AlignCenter);
            icon->setPixmap(ProgramIcon().pixmap(32, 32));
            break;
        }
        // Both kinds close the box through accept; they differ only in which one is the default
        // button.
        case DialogControl::Kind::DefaultButton:
        case DialogControl::Kind::Button: {
            auto* button = new QPushButton(text, this);
            button->setGeometry(place);
            button->setDefault(control.kind == DialogControl::Kind::DefaultButton);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            break;
        }
        default: {
            auto* label = new QLabel(text, this);
            // Keeps characters such as < in the table's text from being read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(place);
            break;
        }
        }
    }
    setFixedSize(FromDialogUnits(0, 0, layout.width, layout.height).size());
}

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// font height. Adding half the divisor rounds to the nearest pixel: with a width of 7 and a height
// of 15, 50 units across give 352 / 4 = 88 and 14 units down give 214 / 8 = 26.
QRect CAboutDialog::FromDialogUnits(int x, int y, int width, int height) const
{
    const QFontMetrics metrics(font());
    const int across = metrics.averageCharWidth();
    const int down = metrics.height();
    const auto horizontal = [across](int units) { return (units * across + 2) / 4; };
    const auto vertical = [down](int units) { return (units * down + 4) / 8; };
    return {horizontal(x), vertical(y), horizontal(width), vertical(height)};
}
