#pragma once

#include <stdexcept>

// A failed read or write of a picture file.
class ArchiveException : public std::runtime_error {
public:
    enum class Cause { EndOfFile, WriteFailed };

    explicit ArchiveException(Cause cause);

    Cause cause;
};
