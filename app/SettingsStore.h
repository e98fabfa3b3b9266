#pragma once

#include <memory>
#include <optional>
#include <string>

// The program's settings, kept from run to run: text values (UTF-8, or a
// file name's own bytes) under a section and a key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value kept, or none.
    virtual std::optional<std::string> Read(const std::string& section, const std::string& key) const = 0;
    // False when the value could not be kept.
    virtual bool Write(const std::string& section, const std::string& key, const std::string& value) = 0;
    // Takes out the section with all its keys; false when that could not be kept.
    virtual bool RemoveSection(const std::string& section) = 0;
};

// Where every setting of the program is: the section and key of the port
// chosen in the window.
inline constexpr const char* kPortSection = "SerialPort";
inline constexpr const char* kPortKey = "Device";

// The store that the window keeps its settings in, for a program that has no
// Qt: on Linux the ini file ~/.config/Orvindel/Orvindel.conf (under
// XDG_CONFIG_HOME when that is set), on Windows the registry key
// HKEY_CURRENT_USER\Software\Local AppWizard-Generated Applications\Orvindel.
std::unique_ptr<SettingsStore> OpenProgramSettings();
