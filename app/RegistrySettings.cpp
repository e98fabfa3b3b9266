/*
 * Stores each setting as a string value in the current user's registry, converting between the
 * callers' UTF-8 and the UTF-16 of the wide Windows calls. Each operation builds its subkey from
 * the root and the section and passes the full path, so no key handle is held between calls.
 * Registry failures come back as none or false.
 */
#include "RegistrySettings.h"

#include <vector>

#include <windows.h>

namespace {

std::wstring Wide(const std::string& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and empty text gives 0 and an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& text)
{
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace

RegistrySettings::RegistrySettings(std::wstring key) : root(std::move(key)) {}

std::wstring RegistrySettings::SectionKey(const std::string& section) const
{
    return root + L"\\" + Wide(section);
}

std::optional<std::string> RegistrySettings::Read(const std::string& section, const std::string& key) const
{
    const std::wstring subkey = SectionKey(section);
    const std::wstring name = Wide(key);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    // The size is in bytes and includes the terminator: COM3 gives 10, so 5 characters and 1 spare
    // zero are allocated.
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    // Built from the pointer, the string ends at the first zero and so drops the terminator.
    return Utf8(std::wstring(value.data()));
}

bool RegistrySettings::Write(const std::string& section, const std::string& key, const std::string& value)
{
    const std::wstring subkey = SectionKey(section);
    const std::wstring name = Wide(key);
    const std::wstring text = Wide(value);
    return RegSetKeyValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), REG_SZ, text.c_str(),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

bool RegistrySettings::RemoveSection(const std::string& section)
{
    // A section that is not there counts as removed, so the first save of a list does not report a
    // failure.
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, SectionKey(section).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
