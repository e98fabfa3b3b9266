/*
 * Pins the byte format of Archive in both directions, using string streams in place of files. An
 * output stream makes an archive that stores and an input stream one that loads, with four bytes
 * to a value, lowest first. Failures arrive as ArchiveException, whose cause tells a refused write
 * from input that ran out.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Archive.h"
#include "ArchiveException.h"

namespace {

TEST(ArchiveStoring, WritesLittleEndianTwosComplement)
{
    std::ostringstream out;
    Archive ar(out);
    EXPECT_TRUE(ar.IsStoring());
    ar.WriteInt32(0x12345678);
    ar.WriteInt32(-2);
    ar.WriteInt32(INT32_MIN);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(out.str(), std::string("\x78\x56\x34\x12\xFE\xFF\xFF\xFF\x00\x00\x00\x80", 12));
}

TEST(ArchiveStoring, RefusedWriteIsAnError)
{
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    Archive ar(out);
    try {
        ar.WriteInt32(1);
        FAIL() << "no error";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause, ArchiveException::Cause::WriteFailed);
    }
}

TEST(ArchiveLoading, ReadsBackWhatWasWrittenAndSeesTheEnd)
{
    std::istringstream in(std::string("\x78\x56\x34\x12\xFE\xFF\xFF\xFF", 8));
    Archive ar(in);
    EXPECT_FALSE(ar.IsStoring());
    EXPECT_FALSE(ar.AtEnd());
    EXPECT_EQ(ar.ReadInt32(), 0x12345678);
    EXPECT_FALSE(ar.AtEnd());
    EXPECT_EQ(ar.ReadInt32(), -2);
    EXPECT_TRUE(ar.AtEnd());
}

TEST(ArchiveLoading, ReadOfFewerThanFourBytesIsEndOfFile)
{
    // Having no bytes at all is the same error as a cut value, so a reader that may stop between
    // values has to ask AtEnd first.
    for (const std::string& bytes : {std::string(), std::string("\x01", 1), std::string("\x01\x02\x03", 3)}) {
        std::istringstream in(bytes);
        Archive ar(in);
        try {
            ar.ReadInt32();
            FAIL() << bytes.size() << " bytes read as a value";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause, ArchiveException::Cause::EndOfFile);
        }
    }
}

}  // namespace
