#pragma once

#include <string>

// The program's settings in the current user's registry, under
// "Software\Local AppWizard-Generated Applications\Orvindel" as they have
// always been kept; each section is a key below it. Texts are UTF-8.
class RegistrySettings {
public:
    RegistrySettings();
    // Under another key of HKEY_CURRENT_USER, for the tests.
    explicit RegistrySettings(std::wstring key) : root(std::move(key)) {}

    // Empty when the value is not there.
    std::string Read(const std::string& section, const std::string& name) const;
    // False when the registry refused it.
    bool Write(const std::string& section, const std::string& name, const std::string& value) const;
    void RemoveSection(const std::string& section) const;

private:
    std::wstring Key(const std::string& section) const;

    std::wstring root;
};
