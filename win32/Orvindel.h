#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainFrm.h"
#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "PortChoice.h"
#include "PortList.h"
#include "RecentFiles.h"
#include "SettingsStore.h"

struct CommandLine;

// The application: starts the one document, window and view, and carries out
// the commands that belong to no window: New, Open, the recent files, Save,
// Save As, Serial Port and About.
class COrvindelApp {
public:
    COrvindelApp() : COrvindelApp(OpenProgramSettings()) {}
    // Settings kept elsewhere, for the tests.
    explicit COrvindelApp(std::unique_ptr<SettingsStore> store) : settings(std::move(store)) {}

    // Makes the document, frame and view, starts the command line's picture
    // and shows the window with `show`; false when the window cannot be made
    // or the picture cannot be opened.
    bool InitInstance(const CommandLine& commandLine, int show);

    // Every open comes here: the save question, then the file read into a fresh picture.
    bool OpenDocumentFile(const std::string& path);

    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(std::size_t index);
    void OnAppAbout();
    void OnSerialPort();

    // Where "Serial Port..." finds the ports present.
    void SetPortListing(std::function<std::vector<PortInfo>()> listing) { listPorts = std::move(listing); }

    CMainFrame& MainFrame() const { return *frame; }
    COrvindelDoc& Document() { return document; }
    PictureFiles& Files() const { return *files; }
    const RecentFiles& Recent() const { return recent; }

private:
    bool OnCommand(int command);
    void OnPathChanged(const std::string& path);
    void ShowRecentFiles();

    std::unique_ptr<SettingsStore> settings;
    COrvindelDoc document;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<PictureFiles> files;
    RecentFiles recent;
    PortChoice::Source portSource = PortChoice::Source::Default;
    std::function<std::vector<PortInfo>()> listPorts = [] { return ListPorts(); };
};
