#pragma once

#include <filesystem>
#include <string>
#include <vector>

class SettingsStore;

// The files opened or saved last, newest first, kept from run to run.
class RecentFileList {
public:
    static constexpr int kSize = 4;

    const std::vector<std::filesystem::path>& Files() const { return files; }

    // Puts `path` first, taking it out of the place it had.
    void Add(const std::filesystem::path& path);
    void Remove(const std::filesystem::path& path);

    void ReadList(const SettingsStore& settings);
    // False when the settings could not keep it.
    bool WriteList(SettingsStore& settings) const;

    // The File menu's text for entry `index`, in UTF-8: its number as the
    // mnemonic, and the path, shortened to the file's name when it is in
    // `currentDir`.
    static std::string MenuText(int index, const std::filesystem::path& path, const std::filesystem::path& currentDir);

private:
    std::vector<std::filesystem::path> files;
};
