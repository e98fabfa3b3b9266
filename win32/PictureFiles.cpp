/*
 * Carries out New, Open, Save and Save As for one document and reports its path to a callback. New
 * and Open first go through SaveModified, which may itself run Save, so a cancelled question or a
 * failed save stops them before the picture is replaced. Both saving commands end in DoSave, and
 * the path changes only after the picture was replaced or written.
 */
#include "PictureFiles.h"

#include <windows.h>

#include <vector>

#include "FileName.h"
#include "OrvindelDoc.h"
#include "PictureLoader.h"
#include "PictureSaver.h"
#include "StringTable.h"
#include "Utf.h"
#include "WindowPrompts.h"

std::string AbsolutePath(const std::string& path)
{
    const std::wstring name = Widen(path);
    // Without a buffer the call returns the length needed, with the terminating null counted.
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::vector<wchar_t> full(length, L'\0');
    GetFullPathNameW(name.c_str(), length, full.data(), nullptr);
    return Narrow(full.data());
}

PictureFiles::PictureFiles(COrvindelDoc& doc, const WindowPrompts& asker) : document(doc), prompts(asker) {}

std::string PictureFiles::Title() const
{
    if (pathName.empty())
        return "Untitled";
    const auto slash = pathName.find_last_of("\\/");
    return slash == std::string::npos ? pathName : pathName.substr(slash + 1);
}

bool PictureFiles::SaveModified()
{
    if (!document.IsModified())
        return true;
    switch (prompts.AskToSave(Title())) {
    case WindowPrompts::SaveChoice::Save:
        return Save();
    case WindowPrompts::SaveChoice::Discard:
        return true;
    case WindowPrompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool PictureFiles::NewDocument()
{
    if (!SaveModified() || !document.OnNewDocument())
        return false;
    SetPathName({});
    document.UpdateAllViews();
    return true;
}

PictureFiles::OpenResult PictureFiles::OpenDocument(const std::string& path)
{
    if (!SaveModified())
        return OpenResult::Cancelled;
    const std::string file = AbsolutePath(path);
    // Reading goes into a separate document, so a file that fails to load leaves the shown picture
    // and its path alone.
    COrvindelDoc read;
    read.OnNewDocument();
    if (const PictureLoad load = LoadPictureFile(read, PathFromBytes(file)); !load.Ok()) {
        prompts.ShowError("Cannot open the file " + file + ".", load.reason);
        return OpenResult::Failed;
    }
    document.OnNewDocument();
    document.points = std::move(read.points);
    // Only the points are moved over, so the count of dropped ones has to be carried across
    // separately.
    document.CountDroppedOnLoad(read.DroppedOnLoad());
    document.SetModifiedFlag(false);
    SetPathName(file);
    document.UpdateAllViews();
    if (const auto dropped = document.DroppedOnLoad(); dropped > 0) {
        prompts.ShowWarning("The file " + file + " holds more points than a picture can.",
            "Its first " + std::to_string(document.points->Capacity()) + " points were opened; the other "
                + std::to_string(dropped) + " were dropped.");
    }
    return OpenResult::Opened;
}

bool PictureFiles::Save()
{
    return pathName.empty() ? SaveAs() : DoSave(pathName);
}

bool PictureFiles::SaveAs()
{
    const std::string suggested = pathName.empty() ? Title() + std::string(DocumentTemplateField(4)) : pathName;
    const std::string path = prompts.AskSavePath(suggested);
    // An empty answer means that no name was given: the result is false, with no error shown.
    return !path.empty() && DoSave(AbsolutePath(path));
}

bool PictureFiles::DoSave(const std::string& path)
{
    if (const PictureSave save = SavePictureFile(document, PathFromBytes(path)); !save.Ok()) {
        prompts.ShowError("Cannot save the file " + path + ".", save.reason);
        return false;
    }
    // Reached only after a successful write, so a failed save does not mark the picture as saved
    // and keeps its old path.
    document.MarkSaved();
    SetPathName(path);
    return true;
}

void PictureFiles::SetPathName(const std::string& path)
{
    pathName = path;
    if (pathChanged)
        pathChanged(pathName);
}
