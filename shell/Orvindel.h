#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QString>

#include "PortChoice.h"
#include "PortList.h"
#include "QtSettingsStore.h"
#include "RecentFileList.h"

class CMainFrame;
class COrvindelDoc;
class COrvindelView;
class DocumentFiles;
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
    const QString& StartupError() const { return startupError; }

    // Every open comes here: a new picture first, then the file read into it.
    // Null when the user cancels or the file cannot be read.
    COrvindelDoc* OpenDocumentFile(const QString& path);

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnOpenRecentFile(int index);
    void OnAppExit();
    void OnAppAbout();
    // "Serial Port...": the device for the next "Program ATMEL", remembered.
    void OnSerialPort();

    // Where "Serial Port..." finds the devices present.
    void SetPortListing(std::function<std::vector<PortInfo>()> listing) { listPorts = std::move(listing); }

    CMainFrame* MainFrame() const { return frame.get(); }
    COrvindelDoc* Document() const { return document.get(); }
    DocumentFiles* Files() const { return files.get(); }
    const RecentFileList& RecentFiles() const { return recentFiles; }

private:
    enum class Opened { Yes, Cancelled, Failed };

    Opened OpenFile(const QString& path);
    void OnPathChanged(const QString& path);
    void ShowRecentFiles();
    // Shows the list and has it written soon, and at the latest at exit.
    void RecentFilesChanged();
    void SaveRecentFiles();

    QtSettingsStore settingsStore;
    std::unique_ptr<Prompts> ownPrompts;
    Prompts* prompts = nullptr;
    std::unique_ptr<COrvindelDoc> document;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<DocumentFiles> files;
    RecentFileList recentFiles;
    // The list changed since it was last written.
    bool recentFilesChanged = false;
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
