/*
 * Saves a picture by serializing it into memory, writing the bytes to a temporary file and moving
 * that over the target. The bytes are complete before the disk is touched, so an error in
 * serializing leaves no half-written file.
 */
#include "PictureSaver.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "Archive.h"
#include "ArchiveException.h"
#include "OrvindelDoc.h"
#include "SystemError.h"
#include "Utf.h"

namespace {

std::string LastErrorText()
{
    return SystemError::Last().Text();
}

// Writes all of `bytes` to a new or emptied file `name`; the error's text, or empty.
std::string WriteWhole(const std::wstring& name, const std::string& bytes, DWORD disposition)
{
    const HANDLE file
        = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrorText();
    std::string error;
    DWORD written = 0;
    // SetEndOfFile cuts off the tail of a longer old file, which OPEN_ALWAYS does not: 300 bytes
    // written over 500 would otherwise keep the last 200. The flush comes before the caller's
    // move, so the contents are written out before the file takes its final name.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        || written != bytes.size() || !SetEndOfFile(file) || !FlushFileBuffers(file))
        error = LastErrorText();
    CloseHandle(file);
    return error;
}

}  // namespace

std::string SavePictureFile(COrvindelDoc& document, const std::string& path)
{
    std::ostringstream output;
    Archive archive(output);
    try {
        document.Serialize(archive);
    } catch (const ArchiveException& e) {
        return e.what();
    }
    const std::string bytes = std::move(output).str();

    const std::wstring name = Widen(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "It is a directory, not a picture file.";

    const auto slash = name.find_last_of(L"\\/");
    // The slash stays, so "C:\a.txt" gives "C:\" and not "C:", which means the drive's current
    // folder.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : name.substr(0, slash + 1);
    std::vector<wchar_t> temporary(MAX_PATH + folder.size() + 16, L'\0');
    // With 0 as its number the call also creates the file, which TRUNCATE_EXISTING below relies
    // on.
    if (GetTempFileNameW(folder.c_str(), L"orv", 0, temporary.data()) == 0)
        return WriteWhole(name, bytes, OPEN_ALWAYS);
    if (std::string error = WriteWhole(temporary.data(), bytes, TRUNCATE_EXISTING); !error.empty()) {
        DeleteFileW(temporary.data());
        return error;
    }
    if (!MoveFileExW(temporary.data(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Taken before DeleteFileW, which can overwrite the last error.
        std::string error = LastErrorText();
        DeleteFileW(temporary.data());
        return error;
    }
    return {};
}
