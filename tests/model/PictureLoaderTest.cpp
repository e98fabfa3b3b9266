/*
 * Checks how a picture file of 8-byte records becomes the points of a document, and which files
 * are refused. Each test writes a file or names a special one in a temporary folder, loads it into
 * the fixture's document, and compares the reason, the number of points and the number dropped. A
 * load may fail and still leave points behind: whole records before a stray tail are kept. The
 * tests of special files and of raw byte names are built only outside Windows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Writes point i as x = i and y = -i, each as four bytes with the lowest first. Record 1 is 01 00
// 00 00 FF FF FF FF. The cast to unsigned gives the negative value its two's complement bits
// before they are shifted.
std::string Records(std::int32_t count, std::int32_t from = 0)
{
    std::string bytes;
    for (std::int32_t i = from; i < from + count; ++i) {
        for (const std::int32_t value : {i, -i}) {
            const auto bits = static_cast<std::uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    }
    return bytes;
}

class PictureLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        folder = temporary.Path();
        ASSERT_TRUE(doc.OnNewDocument());
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller loads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A file of `size` bytes that holds `records` points and zeros after them,
    // without taking the disk space of its length.
    std::string Sparse(const std::string& name, std::int32_t records, std::uintmax_t size)
    {
        const std::string path = Write(name, Records(records));
        fs::resize_file(path, size);
        return path;
    }

    TemporaryFolder temporary{"orvindel-loader"};
    fs::path folder;
    COrvindelDoc doc;
};

// `reason` is a part of the expected message, and an empty one means that the load succeeds.
// `dropped` is compared only for loads that succeed.
struct SizeCase {
    const char* name;
    std::string bytes;
    std::int32_t points;
    std::int64_t dropped;
    const char* reason;
};

TEST_F(PictureLoaderTest, ReadsWholeRecordsAndCountsWhatTheListCannotTake)
{
    // The limits are 1000 points and 8 bytes a point. 1001 records fill the list and drop one;
    // 1002 records and three stray bytes make 1002 * 8 + 3 = 8019 bytes, which fails although the
    // list is filled.
    const SizeCase cases[] = {
        {"empty", "", 0, 0, ""},
        {"two", Records(2), 2, 0, ""},
        {"full", Records(1000), 1000, 0, ""},
        {"one-over", Records(1001), 1000, 1, ""},
        {"twelve-bytes", Records(1) + "abcd", 1, 0, "ends in the middle of a point. Its length, 12 bytes, is not"},
        {"over-and-stray", Records(1002) + "xyz", 1000, 0, "Its length, 8019 bytes, is not a multiple of 8."},
    };
    for (const SizeCase& c : cases) {
        // The cases share one document, so each starts it anew and the points of the case before
        // are not counted.
        ASSERT_TRUE(doc.OnNewDocument());
        const PictureLoad load = LoadPictureFile(doc, Write(c.name, c.bytes));
        EXPECT_EQ(load.Ok(), std::string(c.reason).empty()) << c.name << ": " << load.reason;
        // An empty string is found in any text, so this checks only the failing cases; the line
        // above covers success.
        EXPECT_NE(load.reason.find(c.reason), std::string::npos) << c.name << ": " << load.reason;
        EXPECT_EQ(doc.points->Count(), c.points) << c.name;
        if (load.Ok()) {
            EXPECT_EQ(doc.DroppedOnLoad(), c.dropped) << c.name;
        }
        if (c.points > 0) {
            // Records start at 0, so the last of n points is {n - 1, 1 - n}: for 1000 points,
            // {999, -999}.
            EXPECT_EQ(PointsOf(doc).back(), (Point{c.points - 1, 1 - c.points})) << c.name;
        }
    }
}

TEST_F(PictureLoaderTest, HugeSparseFileKeepsItsFirstPointsAndCountsTheRestFromItsSize)
{
    // 1 GiB holds 134217728 records, so 134216728 are dropped after the first 1000. Reading them
    // all just to count them would be slow, and the expected number needs only the length.
    constexpr std::uintmax_t size = std::uintmax_t{1} << 30;
    ASSERT_TRUE(LoadPictureFile(doc, Sparse("huge.orv", 1000, size)).Ok());
    EXPECT_EQ(doc.points->Count(), 1000);
    EXPECT_EQ(PointsOf(doc)[999], (Point{999, -999}));
    EXPECT_EQ(doc.DroppedOnLoad(), static_cast<std::int64_t>(size / 8 - 1000));

    ASSERT_TRUE(doc.OnNewDocument());
    // The size is a multiple of 8, so five more bytes leave a stray tail. Only three records were
    // written, but the zeros after them are valid points {0, 0} and fill the list to 1000.
    const PictureLoad odd = LoadPictureFile(doc, Sparse("odd.orv", 3, size + 5));
    EXPECT_NE(odd.reason.find(std::to_string(size + 5) + " bytes, is not a multiple of 8"), std::string::npos)
        << odd.reason;
    EXPECT_EQ(doc.points->Count(), 1000);
}

TEST_F(PictureLoaderTest, MissingFileSaysSo)
{
    const PictureLoad load = LoadPictureFile(doc, (folder / "absent.orv").string());
    EXPECT_NE(load.reason.find("No such file"), std::string::npos) << load.reason;
    EXPECT_EQ(doc.points->Count(), 0);
}

#ifndef _WIN32

struct NotRegularCase {
    const char* name;
    const char* reason;
};

// /dev/zero used to be read without end, a FIFO blocked in open, and a
// directory or /dev/null opened as an empty picture.
TEST_F(PictureLoaderTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    // Nobody opens the other end of this pipe, so a plain blocking open for reading would hang the
    // test instead of failing it.
    const std::string fifo = (folder / "fifo.orv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const std::string socketPath = (folder / "socket.orv").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must leave room for a closing zero: copy() writes none, and it comes from the
    // zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder; no connection is needed.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // A link is judged by what it points at, so this one must be refused as a device.
    const std::string link = (folder / "zero-link.orv").string();
    fs::create_symlink("/dev/zero", link);

    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.string(), "It is a directory, not a picture file."},
        {"/dev/null", "It is a device, not a picture file."},
        {"/dev/zero", "It is a device, not a picture file."},
        {link, "It is a device, not a picture file."},
        {fifo, "It is a pipe, not a picture file."},
        {socketPath, "It is a socket, not a picture file."},
    };
    for (const auto& c : cases) {
        const PictureLoad load = LoadPictureFile(doc, c.path);
        EXPECT_EQ(load.reason, c.reason) << c.path;
        // No case may load a point, so the document needs no reset between them.
        EXPECT_EQ(doc.points->Count(), 0) << c.path;
    }
    close(listener);
}

TEST_F(PictureLoaderTest, NameThatIsNotUtf8IsTakenAsItsBytes)
{
    // E9 would have to be followed by continuation bytes in UTF-8, and FF never occurs in it, so
    // the name cannot pass as UTF-8 text.
    const std::string path = Write("caf\xE9-\xFF.orv", Records(3));
    ASSERT_TRUE(LoadPictureFile(doc, path).Ok());
    EXPECT_EQ(doc.points->Count(), 3);
}

#endif

}  // namespace
