#pragma once

#include <cerrno>
#include <cstring>
#include <string>

// The text of the last failed system call, for the file messages of the loader and the saver.
inline std::string ErrnoText()
{
    return std::strerror(errno);
}
