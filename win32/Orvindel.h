#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocumentSession.h"
#include "FileCommands.h"
#include "MainFrm.h"
#include "OrvindelDoc.h"
#include "PortChoice.h"
#include "PortList.h"
#include "SettingsStore.h"

struct CommandLine;

// The application: starts the one document, window and view, and carries out
// the commands that belong to no window: New, Open, the recent files, Save,
// Save As, Serial Port and About, through the session that every front end shares.
class COrvindelApp {
public:
    COrvindelApp() : COrvindelApp(OpenProgramSettings()) {}
    // Settings kept elsewhere, for the benchmarks.
    explicit COrvindelApp(std::unique_ptr<SettingsStore> store) : settings(std::move(store)) {}

    // Makes the document, frame and view, starts the command line's picture
    // and shows the window with `show`; false when the window cannot be made
    // or the picture cannot be opened.
    bool InitInstance(const CommandLine& commandLine, int show);

    void OnAppAbout();
    void OnSerialPort();

    // Where "Serial Port..." finds the ports present.
    void SetPortListing(std::function<std::vector<PortInfo>()> listing) { listPorts = std::move(listing); }

    CMainFrame& MainFrame() const { return *frame; }
    COrvindelDoc& Document() { return document; }
    DocumentSession& Session() const { return *session; }

private:
    bool OnCommand(int command);
    void OnSessionChanged();

    std::unique_ptr<SettingsStore> settings;
    COrvindelDoc document;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<FileCommands> fileCommands;
    PortChoice::Source portSource = PortChoice::Source::Default;
    std::function<std::vector<PortInfo>()> listPorts = [] { return ListPorts(); };
};
