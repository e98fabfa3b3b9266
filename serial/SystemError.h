#pragma once

#include <string>

// A system call's failure as the system reports it: its own code (errno, or
// GetLastError on Windows) and its own text for it. Code 0 is no failure.
struct SystemError {
    // What a user can do something about.
    enum class Kind { Other, NoPermission, NoDevice, InUse };

    int code = 0;

    explicit operator bool() const { return code != 0; }
    // The system's text, e.g. "No such file or directory"; empty for code 0.
    std::string Text() const;
    Kind Classify() const;

    // errno, or GetLastError on Windows, as it stands now.
    static SystemError Last();
};

inline bool operator==(const SystemError& a, const SystemError& b)
{
    return a.code == b.code;
}
