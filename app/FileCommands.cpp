/*
 * Puts the end of a running transfer before each command that replaces the picture, and leaves the
 * rest to the session.
 */
#include "FileCommands.h"

#include "DocumentSession.h"
#include "Prompts.h"

FileCommands::FileCommands(DocumentSession& files, Prompts& asked, std::function<bool()> endsTransfer)
    : session(files), prompts(asked), endTransfer(std::move(endsTransfer))
{
}

void FileCommands::New()
{
    if (endTransfer())
        session.NewDocument();
}

void FileCommands::Open()
{
    if (!endTransfer())
        return;
    // The transfer has ended before the file is asked for, so a cancelled choice does not bring it
    // back.
    if (const auto path = prompts.AskOpenPath())
        session.OpenDocumentFile(*path);
}

void FileCommands::OpenFile(const std::filesystem::path& path)
{
    if (endTransfer())
        session.OpenDocumentFile(path);
}

void FileCommands::OpenRecent(int index)
{
    // The index is checked first, so a stale entry does not end a transfer for nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= session.RecentFiles().Files().size() || !endTransfer())
        return;
    session.OpenRecentFile(index);
}

void FileCommands::Save()
{
    session.Save();
}

void FileCommands::SaveAs()
{
    session.SaveAs();
}
