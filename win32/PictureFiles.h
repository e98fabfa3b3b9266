#pragma once

#include <functional>
#include <string>

class COrvindelDoc;
class WindowPrompts;

// The file side of the one document: its file and title, New, Open, Save and
// Save As, and the question to save a changed picture. Names are UTF-8.
class PictureFiles {
public:
    enum class OpenResult { Opened, Cancelled, Failed };

    PictureFiles(COrvindelDoc& document, const WindowPrompts& prompts);

    // The picture's file, absolute; empty while it has none.
    const std::string& PathName() const { return pathName; }
    // The file's name, or "Untitled".
    std::string Title() const;
    // Called when the picture gets a file, loses it, or is saved to it again.
    void OnPathChanged(std::function<void(const std::string&)> call) { pathChanged = std::move(call); }

    // Offers to save a changed picture; false when the user cancels or the save fails.
    bool SaveModified();
    // Starts an empty picture without a file, once SaveModified allows it.
    bool NewDocument();
    // Reads the file, once SaveModified allows it; only a picture that was read
    // replaces the one shown.
    OpenResult OpenDocument(const std::string& path);
    // Saves to the picture's file, asking for one when it has none.
    bool Save();
    bool SaveAs();

private:
    bool DoSave(const std::string& path);
    void SetPathName(const std::string& path);

    COrvindelDoc& document;
    const WindowPrompts& prompts;
    std::string pathName;
    std::function<void(const std::string&)> pathChanged;
};

// `path` made absolute against the current folder.
std::string AbsolutePath(const std::string& path);
