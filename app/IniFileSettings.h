#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "SettingsStore.h"

// Settings in an ini file as QSettings writes it: "[Section]" lines and
// "key=value" lines, with Qt's escapes in names and values. Read once, and
// written whole on every change.
class IniFileSettings : public SettingsStore {
public:
    explicit IniFileSettings(std::filesystem::path file);

    std::optional<std::string> Read(const std::string& section, const std::string& key) const override;
    bool Write(const std::string& section, const std::string& key, const std::string& value) override;
    bool RemoveSection(const std::string& section) override;

    // A value as QSettings's ini file holds it, and back.
    static std::string ParseValue(const std::string& text);
    static std::string FormatValue(const std::string& value);

private:
    bool Save() const;

    std::filesystem::path file;
    // Sections, then keys, in the file's own order of names.
    std::map<std::string, std::map<std::string, std::string>> sections;
};
