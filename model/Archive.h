#pragma once

#include <cstdint>
#include <iosfwd>

// A byte stream bound to a picture file, in one direction: it either stores
// (writes) or loads (reads). Integers are little-endian.
class Archive {
public:
    explicit Archive(std::ostream& out) : output(&out) {}
    explicit Archive(std::istream& in) : input(&in) {}

    bool IsStoring() const { return output != nullptr; }

    // Throws ArchiveException(WriteFailed) when the stream refuses the bytes.
    void WriteInt32(std::int32_t value);
    // Throws ArchiveException(EndOfFile) when fewer than 4 bytes are left.
    std::int32_t ReadInt32();
    // True when no unread byte of the input remains.
    bool AtEnd();

private:
    std::ostream* output = nullptr;
    std::istream* input = nullptr;
};
