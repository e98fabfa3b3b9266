/*
 * Replaces a file's content through the Win32 API. SaveFileContents first refuses a target that is
 * read-only or not a regular file; CreateTemporary then opens a new file beside it, and
 * ReplaceThroughTemporary fills that file and moves it over the target. WriteInPlace overwrites
 * the target itself only when creating the temporary file is denied. Most failures travel as the
 * thread's last error, which SystemError turns into text, so it has to be read before another call
 * changes it.
 */
#include "SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <random>

#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include "Messages.h"

namespace {

// The default argument is evaluated at the call, so the code is taken before FormatMessageA can
// replace it.
std::string SystemError(DWORD code = GetLastError())
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message
        = length > 0 ? std::string(text, length) : message::Fill(message::kSystemErrorCode, std::to_string(code));
    LocalFree(text);
    // Worded like the C library's texts, which the callers follow with their own stop.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '
                                   || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string NotAFile(unsigned mode)
{
    return (mode & S_IFMT) == S_IFDIR ? message::kSavedDirectory
        : (mode & S_IFMT) == S_IFCHR  ? message::kSavedDevice
        : (mode & S_IFMT) == _S_IFIFO ? message::kSavedPipe
                                      : message::kSavedOther;
}

// Owns at most one handle, with INVALID_HANDLE_VALUE standing for none, so a second Close does no
// harm.
class Handle {
public:
    explicit Handle(HANDLE given = INVALID_HANDLE_VALUE) : handle(given) {}
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return handle; }
    bool Valid() const { return handle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE given)
    {
        Close();
        handle = given;
    }
    // Closes it, reporting the error that a close may be the first to see.
    bool Close()
    {
        // Forgotten before the close, so that the destructor does not close it again even when
        // CloseHandle fails.
        const HANDLE was = handle;
        handle = INVALID_HANDLE_VALUE;
        return was == INVALID_HANDLE_VALUE || CloseHandle(was) != 0;
    }

private:
    HANDLE handle;
};

bool WriteAll(HANDLE file, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // WriteFile counts in a DWORD, so large content goes in pieces of at most 1 GiB: 2.5 GiB
        // takes 1, 1 and 0.5 if each write is complete.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr))
            return false;
        // A write that succeeds with nothing written could repeat for ever and sets no error, so
        // one is supplied for SystemError.
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        written += n;
    }
    return true;
}

// A new file beside `target`, named after it.
std::wstring CreateTemporary(const std::wstring& target, Handle& file)
{
    std::random_device seed;
    std::mt19937 random(seed());
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // Both ends are inclusive and the array counts its terminating null: 37 elements give the
    // indexes 0 to 35.
    std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = target + L".";
        for (int i = 0; i < 6; ++i)
            path += kLetters[letter(random)];
        const HANDLE made
            = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            file.Reset(made);
            return path;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

std::string ReplaceThroughTemporary(const std::wstring& target, std::string_view bytes, Handle& file,
    const std::wstring& temporary)
{
    // CreateTemporary opened the file without sharing, so it must be closed before it can be
    // moved; flushing first puts the bytes on disk before they take over the name.
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()) || !file.Close())
        return SystemError();
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SystemError();
    return {};
}

// For a folder that takes no new file: the old bytes are overwritten, so the
// space is claimed first, and a failure after that is said to have left the
// file incomplete.
std::string WriteInPlace(const std::wstring& target, std::string_view bytes, const std::string& folderError)
{
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return message::Fill(message::kNoTemporaryNorFile, folderError, SystemError());
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return NotAFile(0);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return SystemError();
    LARGE_INTEGER wanted{};
    wanted.QuadPart = static_cast<LONGLONG>(bytes.size());
    // Extending the file claims the space while the old bytes are still whole: for 100 bytes over
    // 40, the pointer moves to 100 and the file is ended there.
    if (wanted.QuadPart > size.QuadPart
        && (!SetFilePointerEx(file.Get(), wanted, nullptr, FILE_BEGIN) || !SetEndOfFile(file.Get())))
        return message::Fill(message::kNoTemporaryNorRoom, folderError, SystemError());
    const LARGE_INTEGER start{};
    // WriteAll leaves the pointer after the last new byte, so SetEndOfFile cuts off the tail of a
    // longer old file: 40 bytes over 100 leave 40.
    if (!SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) || !WriteAll(file.Get(), bytes)
        || !SetEndOfFile(file.Get()) || !FlushFileBuffers(file.Get()) || !file.Close())
        return message::Fill(message::kInPlaceIncomplete, SystemError());
    return {};
}

}  // namespace

std::string SaveFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    const std::wstring& target = path.native();
    struct _stat64 old {};
    if (_wstat64(target.c_str(), &old) == 0) {
        if ((old.st_mode & S_IFMT) != S_IFREG)
            return NotAFile(old.st_mode);
        // A read-only file is not replaced behind its back.
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return SystemError();
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return SystemError(ERROR_ACCESS_DENIED);
    } else if (errno != ENOENT) {
        // _wstat64 reports through errno, not through the last error; ENOENT means that the name
        // is free.
        return std::strerror(errno);
    }

    Handle file;
    const std::wstring temporary = CreateTemporary(target, file);
    if (temporary.empty()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return WriteInPlace(target, bytes, SystemError(error));
        return SystemError(error);
    }
    const std::string reason = ReplaceThroughTemporary(target, bytes, file, temporary);
    if (!reason.empty()) {
        // The unshared file cannot be deleted while open; after an earlier Close this one does
        // nothing.
        file.Close();
        DeleteFileW(temporary.c_str());
    }
    return reason;
}
