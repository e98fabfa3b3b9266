/*
 * Packs and unpacks 32-bit integers with shifts, so the byte order in the stream does not depend
 * on the host's. Writing needs an archive made from an ostream, reading one made from an istream;
 * the other pointer is null.
 */
#include "Archive.h"

#include <array>
#include <istream>
#include <ostream>

#include "ArchiveException.h"

void Archive::WriteInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<char, 4> bytes{
        static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
        static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
    if (!output->write(bytes.data(), bytes.size()))
        throw ArchiveException(ArchiveException::Cause::WriteFailed);
}

std::int32_t Archive::ReadInt32()
{
    std::array<unsigned char, 4> bytes{};
    input->read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (input->gcount() != static_cast<std::streamsize>(bytes.size()))
        throw ArchiveException(ArchiveException::Cause::EndOfFile);
    // The bytes are unsigned, so none sign-extends into the higher ones: FE FF FF FF gives
    // 0xFFFFFFFE, which is -2.
    const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8
        | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(bits);
}

bool Archive::AtEnd()
{
    return input->peek() == std::istream::traits_type::eof();
}
