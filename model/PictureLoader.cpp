#include "PictureLoader.h"
#include "ErrnoText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "Archive.h"
#include "ArchiveException.h"
#include "Messages.h"
#include "OrvindelDoc.h"

namespace {

constexpr std::int64_t kRecordBytes = 8;

// Why a file of this type cannot be a picture; empty for a regular file.
std::string NotAPicture(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return {};
    case S_IFDIR:
        return message::kOpenedDirectory;
    case S_IFCHR:
#ifdef S_IFBLK
    case S_IFBLK:
#endif
        return message::kOpenedDevice;
#ifdef S_IFIFO
    case S_IFIFO:
        return message::kOpenedPipe;
#endif
#ifdef S_IFSOCK
    case S_IFSOCK:
        return message::kOpenedSocket;
#endif
    }
    return message::kOpenedOther;
}

// The bytes that a load reads: every record that the list can take, and no
// more, plus the stray bytes of a file whose length is not a multiple of a
// record, so that such a file fails as it would when read whole.
std::int64_t BytesToRead(std::int64_t size)
{
    const std::int64_t kept = std::int64_t{Points::kCapacity} * kRecordBytes;
    return size <= kept ? size : kept + size % kRecordBytes;
}

class PictureInput {
public:
    PictureInput() = default;
    ~PictureInput()
    {
        if (fd >= 0)
            Close(fd);
    }
    PictureInput(const PictureInput&) = delete;
    PictureInput& operator=(const PictureInput&) = delete;

    // Returns why the file cannot be a picture, or an empty text once it is open.
    std::string Open(const std::filesystem::path& path);
    std::int64_t Size() const { return size; }
    // Reads up to `wanted` bytes from the start; fewer when the file shrank meanwhile.
    std::string Read(std::int64_t wanted, std::string& reason);

private:
#ifdef _WIN32
    static void Close(int descriptor) { _close(descriptor); }
#else
    static void Close(int descriptor) { close(descriptor); }
#endif
    // One read of at most `count` bytes: their number, 0 at the end, below 0 on error.
    std::int64_t ReadSome(char* into, std::int64_t count);

    int fd = -1;
    std::int64_t size = 0;
};

#ifdef _WIN32

std::string PictureInput::Open(const std::filesystem::path& path)
{
    const std::wstring& name = path.native();
    struct _stat64 info {};
    if (_wstat64(name.c_str(), &info) != 0)
        return ErrnoText();
    if (std::string why = NotAPicture(info.st_mode); !why.empty())
        return why;
    fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return ErrnoText();
    // The name may have been given to a device or pipe since the check.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK)
        return NotAPicture(0);
    if (_fstat64(fd, &info) != 0)
        return ErrnoText();
    size = info.st_size;
    return {};
}

std::int64_t PictureInput::ReadSome(char* into, std::int64_t count)
{
    return _read(fd, into, static_cast<unsigned>(count));
}

#else

std::string PictureInput::Open(const std::filesystem::path& path)
{
    // Checked before the open too, so that a device (a serial port, say) is
    // never opened, and a FIFO's writer is not released by a reader that
    // leaves at once.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return ErrnoText();
    if (std::string why = NotAPicture(info.st_mode); !why.empty())
        return why;
    // O_NONBLOCK: should the name have become a FIFO meanwhile, the open
    // still returns, and fstat below tells.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return ErrnoText();
    if (fstat(fd, &info) != 0)
        return ErrnoText();
    if (std::string why = NotAPicture(info.st_mode); !why.empty())
        return why;
    size = info.st_size;
    return {};
}

std::int64_t PictureInput::ReadSome(char* into, std::int64_t count)
{
    ssize_t n;
    do {
        n = read(fd, into, static_cast<std::size_t>(count));
    } while (n < 0 && errno == EINTR);
    return n;
}

#endif

std::string PictureInput::Read(std::int64_t wanted, std::string& reason)
{
    std::string bytes(static_cast<std::size_t>(wanted), '\0');
    std::int64_t got = 0;
    while (got < wanted) {
        const std::int64_t n = ReadSome(bytes.data() + got, wanted - got);
        if (n < 0) {
            reason = ErrnoText();
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

}  // namespace

PictureLoad LoadPictureFile(COrvindelDoc& document, const std::filesystem::path& path)
{
    PictureInput file;
    if (std::string why = file.Open(path); !why.empty())
        return {why};

    const std::int64_t size = file.Size();
    const std::int64_t wanted = BytesToRead(size);
    std::string reason;
    std::string bytes = file.Read(wanted, reason);
    if (!reason.empty())
        return {reason};
    const auto got = static_cast<std::int64_t>(bytes.size());

    std::istringstream input(std::move(bytes));
    Archive archive(input);
    try {
        document.Serialize(archive);
    } catch (const ArchiveException& e) {
        std::string text = e.what();
        if (e.cause == ArchiveException::Cause::EndOfFile)
            text += " " + message::Fill(message::kOddLength, std::to_string(size));
        return {text};
    }
    if (got == wanted)
        document.CountDroppedOnLoad(size / kRecordBytes - got / kRecordBytes);
    return {};
}
