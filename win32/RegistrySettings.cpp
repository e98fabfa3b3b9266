/*
 * Reads and writes text settings as REG_SZ values under one root key of HKEY_CURRENT_USER,
 * converting between UTF-8 for callers and UTF-16 for the registry. Key builds the path that the
 * other methods use afresh on each call, so no registry handle is held between calls.
 */
#include "RegistrySettings.h"

#include <windows.h>

#include <vector>

#include "Utf.h"

RegistrySettings::RegistrySettings() : root(L"Software\\Local AppWizard-Generated Applications\\Orvindel") {}

std::wstring RegistrySettings::Key(const std::string& section) const
{
    // An empty section stands for the root itself, so RemoveSection with an empty name clears all
    // the settings below it.
    return section.empty() ? root : root + L"\\" + Widen(section);
}

std::string RegistrySettings::Read(const std::string& section, const std::string& name) const
{
    const std::wstring key = Key(section);
    const std::wstring value = Widen(name);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size)
        != ERROR_SUCCESS)
        return {};
    // size is in bytes: "COM3" with its null takes 10, so 6 characters are set aside and the last
    // stays null.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size)
        != ERROR_SUCCESS)
        return {};
    return Narrow(text.data());
}

bool RegistrySettings::Write(const std::string& section, const std::string& name, const std::string& value) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Key(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const std::wstring text = Widen(value);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ,
        reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void RegistrySettings::RemoveSection(const std::string& section) const
{
    // Results are ignored, so removing a section that does not exist is no error.
    RegDeleteTreeW(HKEY_CURRENT_USER, Key(section).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, Key(section).c_str());
}
