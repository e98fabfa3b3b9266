/*
 * Keeps the open picture, its file name and the recent-file list in step through New, Open and
 * Save. What would replace the picture passes SaveModified first, which may itself save and so
 * change the name and the list. Once the picture is replaced or saved, SetPathName records the
 * file and tells the listener. Failures are shown through the prompts and kept in lastError.
 */
#include "DocumentSession.h"

#include <system_error>

#include "FileName.h"
#include "Messages.h"
#include "OrvindelDoc.h"
#include "PictureLoader.h"
#include "PictureSaver.h"
#include "Prompts.h"
#include "StringTable.h"

namespace {

// Takes a copy because make_preferred changes the path in place.
std::string Shown(std::filesystem::path path)
{
    return BytesOfPath(path.make_preferred());
}

// Works on the text of the path alone, so "x/../a" becomes "a" under the current directory and one
// file keeps one name. If the current directory cannot be had, the path stays relative.
std::filesystem::path Absolute(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

DocumentSession::DocumentSession(COrvindelDoc& doc, Prompts& asker, SettingsStore& store)
    : document(doc), prompts(asker), settings(store)
{
    recentFiles.ReadList(settings);
}

std::string DocumentSession::Title() const
{
    return pathName.empty() ? message::kUntitled : BytesOfPath(pathName.filename());
}

bool DocumentSession::Start(const std::filesystem::path& file)
{
    if (file.empty())
        return NewDocument();
    return OpenDocumentFile(file) == OpenResult::Opened;
}

bool DocumentSession::SaveModified()
{
    if (!document.IsModified())
        return true;
    switch (prompts.AskToSave(Title())) {
    case Prompts::SaveChoice::Save:
        // The save's own result is the answer: a failed save, or a cancelled Save As, also stops
        // whatever was about to replace the picture.
        return Save();
    case Prompts::SaveChoice::Discard:
        return true;
    case Prompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool DocumentSession::NewDocument()
{
    return SaveModified() && StartEmpty();
}

bool DocumentSession::StartEmpty()
{
    if (!document.OnNewDocument())
        return false;
    // An empty path clears the name and adds nothing to the recent files.
    SetPathName({});
    document.UpdateAllViews();
    return true;
}

DocumentSession::OpenResult DocumentSession::OpenDocumentFile(const std::filesystem::path& path)
{
    const std::filesystem::path file = Absolute(path);
    COrvindelDoc read;
    // Holds a reason from the start, so that a failing OnNewDocument below leaves something to
    // report.
    PictureLoad load{message::kNotStarted};
    if (read.OnNewDocument())
        load = LoadPictureFile(read, file);
    if (!load.Ok()) {
        const std::string text = message::Fill(message::kCannotOpen, Shown(file));
        lastError = text + " " + load.reason;
        prompts.ShowError(text, load.reason);
        return OpenResult::Failed;
    }
    // A cancelled question keeps the picture shown: the file would be added to it.
    if (!SaveModified() || !document.OnNewDocument())
        return OpenResult::Cancelled;
    // read is not used for its points again, so they are moved rather than copied.
    document.points = std::move(read.points);
    document.CountDroppedOnLoad(read.DroppedOnLoad());
    // The picture now matches its file; left set, the flag would make SaveModified ask about an
    // untouched picture.
    document.SetModifiedFlag(false);
    SetPathName(file);
    document.UpdateAllViews();
    if (const auto dropped = document.DroppedOnLoad(); dropped > 0) {
        prompts.ShowWarning(message::Fill(message::kTooManyPoints, Shown(file)),
            message::Fill(message::kPointsDropped, std::to_string(document.points->Capacity()), std::to_string(dropped)));
    }
    return OpenResult::Opened;
}

DocumentSession::OpenResult DocumentSession::OpenRecentFile(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= recentFiles.Files().size())
        return OpenResult::Cancelled;
    // A copy, not a reference: opening can change the list, and Remove still needs the path
    // afterwards.
    const std::filesystem::path path = recentFiles.Files()[static_cast<std::size_t>(index)];
    const OpenResult result = OpenDocumentFile(path);
    // Only a failed open costs the entry its place; a cancelled one keeps it. The listener is
    // called here because a failed open returns before SetPathName.
    if (result == OpenResult::Failed) {
        recentFiles.Remove(path);
        recentFilesChanged = true;
        Changed();
    }
    return result;
}

bool DocumentSession::Save()
{
    return pathName.empty() ? SaveAs() : DoSave(pathName);
}

bool DocumentSession::SaveAs()
{
    const std::string extension(DocumentTemplateField(4));
    const std::filesystem::path suggested = pathName.empty() ? PathFromBytes(Title() + extension) : pathName;
    const std::optional<std::filesystem::path> path = prompts.AskSavePath(suggested);
    // No path and an empty path both count as cancelled, and nothing is written.
    return path && !path->empty() && DoSave(Absolute(*path));
}

bool DocumentSession::DoSave(const std::filesystem::path& path)
{
    const PictureSave save = SavePictureFile(document, path);
    if (!save.Ok()) {
        const std::string text = message::Fill(message::kCannotSave, Shown(path));
        lastError = text + " " + save.reason;
        prompts.ShowError(text, save.reason);
        return false;
    }
    // Reached only after a successful write, so a failed Save As keeps the old name. Marking comes
    // before SetPathName, whose listener then finds the picture already marked as saved.
    document.MarkSaved();
    SetPathName(path);
    return true;
}

void DocumentSession::SetPathName(const std::filesystem::path& path)
{
    // Save passes pathName itself, so path may be the very same object.
    pathName = path;
    if (!path.empty()) {
        recentFiles.Add(path);
        recentFilesChanged = true;
    }
    Changed();
}

void DocumentSession::Changed()
{
    // Calling an empty std::function throws, and a session may have no listener.
    if (onChanged)
        onChanged();
}

bool DocumentSession::SaveRecentFiles()
{
    if (!recentFilesChanged)
        return true;
    recentFilesChanged = false;
    return recentFiles.WriteList(settings);
}
