// Any bytes as a picture file: the load succeeds with the file's first 1000
// points, or fails with the end-of-file error, and never holds more.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "Archive.h"
#include "ArchiveException.h"
#include "OrvindelDoc.h"

namespace {

// Builds the value from the highest byte down, whatever the host's byte order: 01 02 00 00 gives
// 513. The shifts are done unsigned so that a set top bit cannot overflow.
std::int32_t LittleEndianAt(const std::uint8_t* data)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | data[i];
    return static_cast<std::int32_t>(bits);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Archive ar(in);
    bool loaded = true;
    try {
        doc.Serialize(ar);
    } catch (const ArchiveException& e) {
        // Any other cause aborts here, and any other exception type escapes and ends the run as a
        // crash.
        Check(e.cause == ArchiveException::Cause::EndOfFile);
        loaded = false;
    }

    const std::size_t records = size / 8;
    const std::size_t kept = records < 1000 ? records : 1000;
    // A partial record fails the load but keeps the whole ones before it: 20 bytes must fail and
    // still leave 2 points.
    Check(loaded == (size % 8 == 0));
    Check(doc.points->Count() == static_cast<std::int32_t>(kept));
    // For 8016 bytes there are 1002 records, so 1000 are kept and 2 counted as dropped.
    if (loaded)
        Check(doc.DroppedOnLoad() == static_cast<std::int64_t>(records - kept));
    doc.points->Rewind();
    for (std::size_t i = 0; i < kept; ++i) {
        const Point p = doc.points->Next();
        Check(p.x == LittleEndianAt(data + 8 * i) && p.y == LittleEndianAt(data + 8 * i + 4));
    }
    return 0;
}
