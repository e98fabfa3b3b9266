#pragma once

#include <string>

#include "SettingsStore.h"

// Settings under a key of HKEY_CURRENT_USER, as QSettings keeps them on
// Windows: a section is a subkey, a key a string value in it.
class RegistrySettings : public SettingsStore {
public:
    // `key` below HKEY_CURRENT_USER, such as L"Software\\Local AppWizard-Generated Applications\\Orvindel".
    explicit RegistrySettings(std::wstring key);

    std::optional<std::string> Read(const std::string& section, const std::string& key) const override;
    bool Write(const std::string& section, const std::string& key, const std::string& value) override;
    bool RemoveSection(const std::string& section) override;

private:
    std::wstring SectionKey(const std::string& section) const;

    std::wstring root;
};
