/*
 * Chooses the settings backend at compile time: the registry on Windows, an ini file elsewhere,
 * whose place is worked out on each call.
 */
#include "SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "RegistrySettings.h"
#else
#include "IniFileSettings.h"
#include "FileName.h"
#endif

std::unique_ptr<SettingsStore> OpenProgramSettings()
{
#ifdef _WIN32
    return std::make_unique<RegistrySettings>(L"Software\\Local AppWizard-Generated Applications\\Orvindel");
#else
    std::filesystem::path folder;
    // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        folder = PathFromBytes(config);
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folder = PathFromBytes(home) / ".config";
    // Where the window has not moved the old file yet (or cannot), it reads it there.
    const std::filesystem::path current = folder / "Orvindel" / "Orvindel.conf";
    const std::filesystem::path old = folder / "Local AppWizard-Generated Applications" / "Orvindel.conf";
    std::error_code error;
    // symlink_status does not follow links, so a link at the old place is not taken; with an error
    // code, a failed look-up does not throw.
    if (!std::filesystem::exists(current, error)
        && std::filesystem::is_regular_file(std::filesystem::symlink_status(old, error)))
        return std::make_unique<IniFileSettings>(old);
    return std::make_unique<IniFileSettings>(current);
#endif
}
