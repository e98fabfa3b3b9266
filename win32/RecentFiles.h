#pragma once

#include <string>
#include <vector>

class SettingsStore;

// The files opened or saved last, newest first, kept from run to run in the
// settings' "Recent File List" as File1 to File4.
class RecentFiles {
public:
    static constexpr std::size_t kSize = 4;

    const std::vector<std::string>& Files() const { return files; }

    // Puts `path` first, taking it out of the place it had; Windows names
    // differing only in case are the same file.
    void Add(const std::string& path);
    void Remove(const std::string& path);

    void Read(const SettingsStore& settings);
    void Write(SettingsStore& settings) const;

    // The File menu's text for entry `index`: its number as the mnemonic, and
    // the path, shortened to the file's name when it is in `currentDir`.
    static std::string MenuText(std::size_t index, const std::string& path, const std::string& currentDir);

private:
    std::vector<std::string> files;
};
