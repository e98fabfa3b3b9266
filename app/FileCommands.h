#pragma once

#include <filesystem>
#include <functional>

class DocumentSession;
class Prompts;

// The File menu's picture commands, for every front end. Those that replace
// the picture (New, Open, a recent file, a dropped file) first end the
// transfer under way, which the user may refuse, and only then go to the
// session; saving goes on beside a transfer.
class FileCommands {
public:
    // `endTransfer` is true once no transfer runs any more.
    FileCommands(DocumentSession& session, Prompts& prompts, std::function<bool()> endTransfer);

    void New();
    // Asks for the file to open.
    void Open();
    // A file dropped onto the window.
    void OpenFile(const std::filesystem::path& path);
    // Entry `index` of the recent files; nothing for one that is not there.
    void OpenRecent(int index);
    void Save();
    void SaveAs();

private:
    DocumentSession& session;
    Prompts& prompts;
    std::function<bool()> endTransfer;
};
