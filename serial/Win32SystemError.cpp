#include "SystemError.h"

#include <windows.h>

std::string SystemError::Text() const
{
    if (code == 0)
        return {};
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "Error " + std::to_string(code);
    LocalFree(text);
    // The system's texts end in a full stop and a line end; the callers add their own.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'
                                || message.back() == ' '))
        message.pop_back();
    return message;
}

SystemError::Kind SystemError::Classify() const
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Kind::NoDevice;
    // A port that another program holds refuses the open with "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return Kind::InUse;
    default:
        return Kind::Other;
    }
}

SystemError SystemError::Last()
{
    return {static_cast<int>(GetLastError())};
}
