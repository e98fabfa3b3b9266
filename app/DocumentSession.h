#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "RecentFileList.h"

class COrvindelDoc;
class Prompts;
class SettingsStore;

// The file side of the one document, for every front end: its file and
// title, New, Open, Save and Save As, the question to save a changed picture,
// the recent-file list and the file of the command line.
class DocumentSession {
public:
    enum class OpenResult { Opened, Cancelled, Failed };

    // Reads the recent-file list from `settings`.
    DocumentSession(COrvindelDoc& document, Prompts& prompts, SettingsStore& settings);

    // The picture's file, absolute; empty while it has none.
    const std::filesystem::path& PathName() const { return pathName; }
    // The file's name, or "Untitled", in UTF-8.
    std::string Title() const;
    // What the last failed open or save said, for a report outside the window.
    const std::string& LastError() const { return lastError; }
    const RecentFileList& RecentFiles() const { return recentFiles; }

    // Called whenever the title or the recent-file list changed.
    void OnChanged(std::function<void()> changed) { onChanged = std::move(changed); }

    // The command line's picture, or a new one when `file` is empty; false
    // (with LastError) when the file cannot be opened.
    bool Start(const std::filesystem::path& file);
    // Offers to save a changed picture; false when the user cancels or the save fails.
    bool SaveModified();
    // Starts an empty picture without a file, once SaveModified allows it.
    bool NewDocument();
    // Every open: the file is read first, and only a picture that was read
    // replaces the one shown, once SaveModified allows it; a fresh picture then
    // takes the file's points. A file that cannot be read changes nothing.
    OpenResult OpenDocumentFile(const std::filesystem::path& path);
    // Opens entry `index` of the recent files; one that cannot be read is taken off.
    OpenResult OpenRecentFile(int index);
    // Saves to the picture's file, asking for one when it has none.
    bool Save();
    bool SaveAs();

    // Whether the recent-file list changed since it was last written.
    bool RecentFilesChanged() const { return recentFilesChanged; }
    // Writes the list if it changed; false when the settings could not keep it.
    bool SaveRecentFiles();

private:
    bool DoSave(const std::filesystem::path& path);
    bool StartEmpty();
    void SetPathName(const std::filesystem::path& path);
    void Changed();

    COrvindelDoc& document;
    Prompts& prompts;
    SettingsStore& settings;
    std::filesystem::path pathName;
    std::string lastError;
    RecentFileList recentFiles;
    bool recentFilesChanged = false;
    std::function<void()> onChanged;
};
