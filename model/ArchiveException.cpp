/*
 * Turns a cause into the text that what() returns, while the cause itself stays in the exception
 * for callers to test.
 */
#include "ArchiveException.h"

#include "Messages.h"

namespace {
const char* Text(ArchiveException::Cause cause)
{
    switch (cause) {
    case ArchiveException::Cause::EndOfFile:
        return message::kEndOfFile;
    case ArchiveException::Cause::WriteFailed:
        return message::kNotWrittenPicture;
    }
    // Reached only by a value that is no enumerator.
    return message::kUnknownArchiveError;
}
}  // namespace

ArchiveException::ArchiveException(Cause c) : std::runtime_error(Text(c)), cause(c) {}
