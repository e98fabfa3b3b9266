#include "ArchiveException.h"

namespace {
const char* Text(ArchiveException::Cause cause)
{
    switch (cause) {
    case ArchiveException::Cause::EndOfFile:
        return "The file ends in the middle of a point.";
    case ArchiveException::Cause::WriteFailed:
        return "The picture could not be written.";
    }
    return "Unknown archive error.";
}
}  // namespace

ArchiveException::ArchiveException(Cause c) : std::runtime_error(Text(c)), cause(c) {}
