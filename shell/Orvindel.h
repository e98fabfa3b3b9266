#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include "PortChoice.h"
#include "PortList.h"
#include "QtSettingsStore.h"

class CMainFrame;
class COrvindelDoc;
class COrvindelView;
class DocumentSession;
class ExchangePrompts;
class FileCommands;
class Prompts;
struct CommandLine;

// The application: starts the one document, window and view, and carries out
// the commands that belong to no window: New, Open, the recent files, Save,
// Save As, Exit and About.
class COrvindelApp : public QObject {
    Q_OBJECT

public:
    // `prompts` answers the questions of the file commands; without it the
    // user does, in message boxes and file dialogs.
    explicit COrvindelApp(Prompts* prompts = nullptr);
    ~COrvindelApp() override;

    // Makes the document, frame and view, starts the command line's picture
    // and shows the window; false when that picture cannot be opened.
    bool InitInstance(const CommandLine& commandLine);
    // Why InitInstance failed.
    QString StartupError() const { return startupError; }

    // Every open comes here (DocumentSession::OpenDocumentFile). Null when the
    // user cancels or the file cannot be read.
    COrvindelDoc* OpenDocumentFile(const QString& path);

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileImport();
    void OnFileExport();
    // Who answers Import's and Export's questions; the dialogs unless given.
    void SetExchangePrompts(ExchangePrompts* given) { exchangePrompts = given; }
    void OnOpenRecentFile(int index);
    void OnAppExit();
    void OnAppAbout();
    // "Serial Port...": the device for the next "Program ATMEL", remembered.
    void OnSerialPort();

    // Where "Serial Port..." finds the devices present.
    void SetPortListing(std::function<std::vector<PortInfo>()> listing) { listPorts = std::move(listing); }

    CMainFrame* MainFrame() const { return frame.get(); }
    COrvindelDoc* Document() const { return document.get(); }
    DocumentSession* Session() const { return session.get(); }
    // The recent files, newest first.
    QStringList RecentFiles() const;

private:
    // Shows the title and the recent files, and has a changed list written
    // soon, and at the latest at exit.
    void OnSessionChanged();
    void SaveRecentFiles();
    // Tells the user, once, when settings could not be written.
    void SettingsSaved(bool saved);

    QtSettingsStore settingsStore;
    std::unique_ptr<Prompts> ownPrompts;
    Prompts* prompts = nullptr;
    std::unique_ptr<COrvindelDoc> document;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<ExchangePrompts> ownExchangePrompts;
    ExchangePrompts* exchangePrompts = nullptr;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<FileCommands> fileCommands;
    bool settingsProblemShown = false;
    QString startupError;
    std::function<std::vector<PortInfo>()> listPorts = [] { return ListPorts(); };
    // Who named the port in use.
    PortChoice::Source portSource = PortChoice::Source::Default;
};

// The About box, laid out in the dialog units of its font.
class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);

    // A rectangle given in dialog units, in pixels of this dialog's font.
    QRect FromDialogUnits(int x, int y, int width, int height) const;
};
