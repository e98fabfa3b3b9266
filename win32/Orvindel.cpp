/*
 * Joins the document, the window, the session and the file commands, and answers the commands that
 * the frame passes on. InitInstance builds them in the order in which they need one another and
 * installs the callbacks between them. Changes in the session return through OnSessionChanged,
 * which refreshes the caption and the recent files. portSource remembers who named the port, and
 * OnSerialPort goes by it when a new one is chosen.
 */
#include "Orvindel.h"

#include <filesystem>
#include <vector>

#include "AboutDialog.h"
#include "CommandLine.h"
#include "Commands.h"
#include "DeviceSettings.h"
#include "FileName.h"
#include "Messages.h"
#include "PortDialog.h"
#include "PortName.h"

bool COrvindelApp::InitInstance(const CommandLine& commandLine, int show)
{
    document.OnNewDocument();
    frame = std::make_unique<CMainFrame>(document);
    if (!frame->Create())
        return false;
    // The session asks its questions through the frame's prompts, so the frame has to exist first.
    session = std::make_unique<DocumentSession>(document, frame->GetPrompts(), *settings);
    session->OnChanged([this] { OnSessionChanged(); });
    fileCommands
        = std::make_unique<FileCommands>(*session, frame->GetPrompts(), [this] { return frame->EndTransfer(); });
    frame->SetCommandHandler([this](int command) { return OnCommand(command); });
    frame->SetCloseQuery([this] { return session->SaveModified(); });
    frame->SetFileDrop([this](const std::string& path) { fileCommands->OpenFile(PathFromBytes(path)); });
    const PortChoice port = ChoosePort(commandLine.port, settings.get());
    frame->SetPortDevice(port.device, port.source);
    portSource = port.source;
    OnSessionChanged();

    // A start that fails without a file on the command line still shows the window; only a named
    // file makes the failure final.
    if (!session->Start(PathFromBytes(commandLine.file)) && !commandLine.file.empty())
        return false;
    ShowWindow(frame->Window(), show);
    UpdateWindow(frame->Window());
    return true;
}

bool COrvindelApp::OnCommand(int command)
{
    switch (command) {
    case command::kFileNew:
        fileCommands->New();
        return true;
    case command::kFileOpen:
        fileCommands->Open();
        return true;
    case command::kFileSave:
        fileCommands->Save();
        return true;
    case command::kFileSaveAs:
        fileCommands->SaveAs();
        return true;
    case command::kAppAbout:
        OnAppAbout();
        return true;
    case command::kSerialPort:
        OnSerialPort();
        return true;
    default:
        // The id less the first one is the index in the list: kRecentFileFirst + 2 opens the third
        // file.
        if (command >= command::kRecentFileFirst && command < command::kRecentFileFirst + RecentFileList::kSize) {
            fileCommands->OpenRecent(command - command::kRecentFileFirst);
            return true;
        }
        return false;
    }
}

void COrvindelApp::OnAppAbout()
{
    CAboutDialog::DoModal(frame->Window());
}

void COrvindelApp::OnSerialPort()
{
    const std::string inUse = PortName(frame->PortDevice());
    std::string note;
    if (portSource == PortChoice::Source::Option)
        note = message::Fill(message::kRunUsesOption, inUse);
    else if (portSource == PortChoice::Source::Environment)
        note = message::Fill(message::kRunUsesVariable, inUse);
    const std::string stored = settings->Read(kPortSection, kPortKey).value_or(std::string());
    DeviceMotion motion = ReadDeviceMotion(settings.get());
    // The dialog starts from the stored name, or from the port in use when none is stored.
    const std::string choice = frame->GetPrompts().AskPort(listPorts(), stored.empty() ? inUse : stored, note, motion);
    if (choice.empty())
        return;
    settings->Write(kPortSection, kPortKey, choice);
    // The choice is stored, but a port named by the option or the environment stays in use for
    // this run.
    if (portSource == PortChoice::Source::Option || portSource == PortChoice::Source::Environment)
        return;
    frame->SetPortDevice(ResolvePortName(choice));
    portSource = PortChoice::Source::Settings;
}

void COrvindelApp::OnSessionChanged()
{
    frame->SetDocumentTitle(session->Title());
    std::vector<std::string> texts;
    std::error_code failed;
    // This form reports failure through the error code instead of throwing, and then gives an
    // empty path.
    const std::filesystem::path here = std::filesystem::current_path(failed);
    const auto& files = session->RecentFiles().Files();
    for (std::size_t i = 0; i < files.size(); ++i)
        texts.push_back(RecentFileList::MenuText(static_cast<int>(i), files[i], here));
    frame->SetRecentFiles(texts);
    // The registry keeps a value at once; nothing waits on a disk here.
    if (session->RecentFilesChanged())
        session->SaveRecentFiles();
}
