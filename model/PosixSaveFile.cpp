#include "SaveFile.h"
#include "ErrnoText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Messages.h"

namespace {

std::string NotAFile(mode_t mode)
{
    return S_ISDIR(mode) ? message::kSavedDirectory
        : S_ISCHR(mode) || S_ISBLK(mode) ? message::kSavedDevice
        : S_ISFIFO(mode) ? message::kSavedPipe
        : S_ISSOCK(mode) ? message::kSavedSocket
                         : message::kSavedOther;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd; }
    // Closes it, reporting the error that a close may be the first to see.
    bool Close()
    {
        const int was = fd;
        fd = -1;
        return close(was) == 0;
    }

private:
    int fd;
};

// Writes all of `bytes` from offset 0; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The owner and group of the old file, as far as this user may give them, and
// then its mode; a set-id bit goes only with the id that it belongs to.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    bool ownerKept = old.st_uid == geteuid();
    bool groupKept = old.st_gid == getegid();
    if (!ownerKept || !groupKept) {
        if (fchown(fd, old.st_uid, old.st_gid) == 0) {
            ownerKept = groupKept = true;
        } else if (!groupKept && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
            groupKept = true;
        }
    }
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t{S_ISUID};
    if (!groupKept)
        mode &= ~mode_t{S_ISGID};
    fchmod(fd, mode);
}

struct Temporary {
    std::string path;
    int fd = -1;
};

// A new file beside `target`, named after it; a free name keeps the mode that
// the umask gives, a replacement stays private until it has the old one's mode.
Temporary CreateTemporary(const std::string& target, bool replacing)
{
    std::random_device seed;
    std::mt19937 random(seed());
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target + ".";
        for (int i = 0; i < 6; ++i)
            path += kLetters[letter(random)];
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd >= 0)
            return {path, fd};
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string ReplaceThroughTemporary(const std::string& target, bool replacing, const struct stat& old,
    std::string_view bytes, Temporary& temporary)
{
    Descriptor fd(temporary.fd);
    temporary.fd = -1;
    if (!WriteAll(fd.Get(), bytes))
        return ErrnoText();
    if (replacing)
        KeepOwnerAndMode(fd.Get(), old);
    if (fsync(fd.Get()) != 0 || !fd.Close())
        return ErrnoText();
    if (rename(temporary.path.c_str(), target.c_str()) != 0)
        return ErrnoText();
    temporary.path.clear();
    return {};
}

// For a folder that takes no new file: the old bytes are overwritten, so the
// space is claimed first, and a failure after that is said to have left the
// file incomplete.
std::string WriteInPlace(const std::string& target, std::string_view bytes, const std::string& folderError)
{
    Descriptor fd(open(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        return message::Fill(message::kNoTemporaryNorFile, folderError, ErrnoText());
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0)
        return ErrnoText();
    if (!S_ISREG(info.st_mode))
        return NotAFile(info.st_mode);
    const auto size = static_cast<off_t>(bytes.size());
    if (size > info.st_size) {
        if (const int error = posix_fallocate(fd.Get(), 0, size); error != 0 && error != EOPNOTSUPP) {
            errno = error;
            return message::Fill(message::kNoTemporaryNorRoom, folderError, ErrnoText());
        }
    }
    if (!WriteAll(fd.Get(), bytes) || ftruncate(fd.Get(), size) != 0 || fsync(fd.Get()) != 0 || !fd.Close())
        return message::Fill(message::kInPlaceIncomplete, ErrnoText());
    return {};
}

}  // namespace

std::string SaveFileContents(const std::filesystem::path& name, std::string_view bytes)
{
    const std::string& path = name.native();
    std::string target = path;
    struct stat old {};
    bool replacing = false;
    if (stat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return NotAFile(old.st_mode);
        // A file that this user may not write is not replaced behind its back.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return ErrnoText();
        replacing = true;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (char* resolved = realpath(path.c_str(), nullptr)) {
                target = resolved;
                std::free(resolved);
            }
        }
    } else if (errno != ENOENT) {
        return ErrnoText();
    }

    Temporary temporary = CreateTemporary(target, replacing);
    if (temporary.fd < 0) {
        if (errno == EACCES)
            return WriteInPlace(target, bytes, ErrnoText());
        return ErrnoText();
    }
    std::string reason = ReplaceThroughTemporary(target, replacing, old, bytes, temporary);
    if (!temporary.path.empty())
        unlink(temporary.path.c_str());
    return reason;
}
