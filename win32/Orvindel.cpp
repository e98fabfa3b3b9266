#include "Orvindel.h"

#include <windows.h>

#include <vector>

#include "AboutDialog.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PortDialog.h"
#include "PortName.h"
#include "Utf.h"

namespace {

std::string CurrentFolder()
{
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> folder(length + 1, L'\0');
    GetCurrentDirectoryW(length + 1, folder.data());
    return Narrow(folder.data());
}

}  // namespace

bool COrvindelApp::InitInstance(const CommandLine& commandLine, int show)
{
    recent.Read(*settings);
    document.OnNewDocument();
    frame = std::make_unique<CMainFrame>(document);
    if (!frame->Create())
        return false;
    files = std::make_unique<PictureFiles>(document, frame->GetPrompts());
    files->OnPathChanged([this](const std::string& path) { OnPathChanged(path); });
    frame->SetCommandHandler([this](int command) { return OnCommand(command); });
    frame->SetCloseQuery([this] { return files->SaveModified(); });
    frame->SetFileDrop([this](const std::string& path) {
        if (frame->EndTransfer())
            OpenDocumentFile(path);
    });
    const PortChoice port = ChoosePort(commandLine.port, settings.get());
    frame->SetPortDevice(port.device);
    portSource = port.source;
    ShowRecentFiles();

    if (commandLine.file.empty())
        files->NewDocument();
    else if (!OpenDocumentFile(commandLine.file))
        return false;
    ShowWindow(frame->Window(), show);
    UpdateWindow(frame->Window());
    return true;
}

bool COrvindelApp::OpenDocumentFile(const std::string& path)
{
    return files->OpenDocument(path) == PictureFiles::OpenResult::Opened;
}

bool COrvindelApp::OnCommand(int command)
{
    switch (command) {
    case command::kFileNew:
        OnFileNew();
        return true;
    case command::kFileOpen:
        OnFileOpen();
        return true;
    case command::kFileSave:
        files->Save();
        return true;
    case command::kFileSaveAs:
        files->SaveAs();
        return true;
    case command::kAppAbout:
        OnAppAbout();
        return true;
    case command::kSerialPort:
        OnSerialPort();
        return true;
    default:
        if (command >= command::kRecentFileFirst
            && command < command::kRecentFileFirst + static_cast<int>(RecentFiles::kSize)) {
            OnOpenRecentFile(static_cast<std::size_t>(command - command::kRecentFileFirst));
            return true;
        }
        return false;
    }
}

void COrvindelApp::OnFileNew()
{
    if (frame->EndTransfer())
        files->NewDocument();
}

void COrvindelApp::OnFileOpen()
{
    if (!frame->EndTransfer())
        return;
    const std::string path = frame->GetPrompts().AskOpenPath();
    if (!path.empty())
        OpenDocumentFile(path);
}

void COrvindelApp::OnOpenRecentFile(std::size_t index)
{
    if (index >= recent.Files().size() || !frame->EndTransfer())
        return;
    const std::string path = recent.Files()[index];
    if (files->OpenDocument(path) != PictureFiles::OpenResult::Failed)
        return;
    recent.Remove(path);
    recent.Write(*settings);
    ShowRecentFiles();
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
        note = "This run uses " + inUse + ", named with --port; the port chosen here is used from the next start.";
    else if (portSource == PortChoice::Source::Environment)
        note = "This run uses " + inUse + ", named in ORVINDEL_PORT; the port chosen here is used once that is unset.";
    const std::string stored = settings->Read(kPortSection, kPortKey).value_or(std::string());
    CPortDialog dialog(listPorts(), stored.empty() ? inUse : stored, note);
    const std::string choice = dialog.DoModal(frame->Window());
    if (choice.empty())
        return;
    settings->Write(kPortSection, kPortKey, choice);
    if (portSource == PortChoice::Source::Option || portSource == PortChoice::Source::Environment)
        return;
    frame->SetPortDevice(ResolvePortName(choice));
    portSource = PortChoice::Source::Settings;
}

void COrvindelApp::OnPathChanged(const std::string& path)
{
    frame->SetDocumentTitle(files->Title());
    if (path.empty())
        return;
    recent.Add(path);
    recent.Write(*settings);
    ShowRecentFiles();
}

void COrvindelApp::ShowRecentFiles()
{
    std::vector<std::string> texts;
    const std::string folder = CurrentFolder();
    for (std::size_t i = 0; i < recent.Files().size(); ++i)
        texts.push_back(RecentFiles::MenuText(i, recent.Files()[i], folder));
    frame->SetRecentFiles(texts);
}
