#include "SettingsStore.h"

#include <cstdlib>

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
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        folder = PathFromBytes(config);
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folder = PathFromBytes(home) / ".config";
    return std::make_unique<IniFileSettings>(folder / "Orvindel" / "Orvindel.conf");
#endif
}
