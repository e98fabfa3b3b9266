#pragma once

#include "SettingsStore.h"

// The settings through QSettings, under the names UseProgramSettings gave:
// the ini file on Linux, the registry on Windows.
class QtSettingsStore : public SettingsStore {
public:
    std::optional<std::string> Read(const std::string& section, const std::string& key) const override;
    bool Write(const std::string& section, const std::string& key, const std::string& value) override;
    bool RemoveSection(const std::string& section) override;
};
