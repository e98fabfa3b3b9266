#include "PortLock.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr const char* kDefaultFolder = "/run/lock";
// /dev/ptmx, whose every open is the master side of a new pseudo-terminal.
constexpr unsigned kPtmxMajor = 5;
constexpr unsigned kPtmxMinor = 2;
// The slaves of the pseudo-terminals, /dev/pts/N.
constexpr unsigned kFirstPtsMajor = 136;
constexpr unsigned kLastPtsMajor = 143;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// The start of a small file: a lock file, or one of /proc.
std::string ReadStart(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::array<char, 512> bytes{};
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    return got > 0 ? std::string(bytes.data(), static_cast<std::size_t>(got)) : std::string();
}

// A whole positive number, with blanks around it (the lock file's "%10d\n").
int NumberIn(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return 0;
    long value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value < INT_MAX / 10; ++at, ++digits)
        value = value * 10 + (text[at] - '0');
    if (digits == 0 || text.find_first_not_of(" \t\r\n", at) != std::string::npos)
        return 0;
    return static_cast<int>(value);
}

// The process named in the lock file at `path`: -1 without a file, 0 for a
// file that names none.
int LockOwner(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return -1;
    return NumberIn(ReadStart(path));
}

bool Alive(int pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Whether `pid` names a live process other than this one.
bool OtherAlive(int pid)
{
    return pid > 0 && pid != getpid() && Alive(pid);
}

std::string Describe(int pid)
{
    std::string program = ReadStart("/proc/" + std::to_string(pid) + "/comm");
    while (!program.empty() && program.back() == '\n')
        program.pop_back();
    return "process " + std::to_string(pid) + (program.empty() ? std::string() : " (" + program + ")");
}

// The index N of the pseudo-terminal /dev/pts/N, or -1 for another device.
int PtyIndex(dev_t device)
{
    const unsigned deviceMajor = major(device);
    if (deviceMajor < kFirstPtsMajor || deviceMajor > kLastPtsMajor)
        return -1;
    return static_cast<int>((deviceMajor - kFirstPtsMajor) * 256 + minor(device));
}

// Whether the master side open as `fdinfo` (/proc/PID/fdinfo/FD) is that of pseudo-terminal `index`.
bool MasterOf(const std::string& fdinfo, int index)
{
    const std::string text = ReadStart(fdinfo);
    const std::size_t at = text.find("tty-index:");
    return at != std::string::npos && NumberIn(text.substr(at + 10, text.find('\n', at) - at - 10)) == index;
}

// Another process of those this user can see that has `device` (at `path`)
// open, and is not the far end of its pseudo-terminal; 0 when there is none.
int OtherOpener(dev_t device, const std::string& path)
{
    // Only descriptors of device files are looked at more closely.
    const std::string devices = path.substr(0, path.find('/', 1) + 1);
    const Dir proc(opendir("/proc"));
    if (!proc)
        return 0;
    const int me = getpid();
    const int index = PtyIndex(device);
    while (const dirent* entry = readdir(proc.get())) {
        const int pid = NumberIn(entry->d_name);
        if (pid <= 0 || pid == me)
            continue;
        const std::string base = "/proc/" + std::to_string(pid);
        const Dir fds(opendir((base + "/fd").c_str()));
        if (!fds)
            continue;  // gone, or another user's
        bool opens = false;
        bool farEnd = false;
        while (const dirent* fd = readdir(fds.get())) {
            if (fd->d_name[0] == '.')
                continue;
            const std::string link = base + "/fd/" + fd->d_name;
            // Sockets, pipes and the like name no path.
            std::array<char, 64> target{};
            const ssize_t length = readlink(link.c_str(), target.data(), target.size());
            const std::string_view named(target.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
            if (!named.starts_with("/dev/") && !named.starts_with(devices))
                continue;
            struct stat info {};
            if (stat(link.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
                continue;
            if (info.st_rdev == device)
                opens = true;
            else if (index >= 0 && major(info.st_rdev) == kPtmxMajor && minor(info.st_rdev) == kPtmxMinor
                     && MasterOf(base + "/fdinfo/" + fd->d_name, index))
                farEnd = true;
        }
        if (opens && !farEnd)
            return pid;
    }
    return 0;
}

}  // namespace

PortLock::PortLock(std::string lockFolder) : folder(std::move(lockFolder))
{
}

PortLock::~PortLock()
{
    Release();
}

std::string PortLock::DefaultFolder()
{
    const char* chosen = std::getenv("ORVINDEL_LOCK_DIR");
    return chosen != nullptr && *chosen != '\0' ? chosen : kDefaultFolder;
}

std::string PortLock::LockName(const std::string& devicePath)
{
    std::string name = devicePath;
    if (name.starts_with("/dev/"))
        name.erase(0, 5);
    else if (name.starts_with("/"))
        name.erase(0, 1);
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return "LCK.." + name;
}

int PortLock::Take(const std::string& path) const
{
    // Written whole under another name, then linked: no one ever reads a
    // lock file that names no process yet.
    const std::string draft = folder + "/LTMP." + std::to_string(getpid());
    unlink(draft.c_str());
    const int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno;
    std::array<char, 16> text{};
    const int length = std::snprintf(text.data(), text.size(), "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, text.data(), static_cast<std::size_t>(length)) == length;
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && link(draft.c_str(), path.c_str()) != 0)
        error = errno;
    unlink(draft.c_str());
    return error;
}

int PortLock::Acquire(const std::string& device)
{
    Release();
    holder.clear();
    std::array<char, PATH_MAX> resolved{};
    struct stat info {};
    // What is no character device is left for the open to refuse.
    if (realpath(device.c_str(), resolved.data()) == nullptr || stat(resolved.data(), &info) != 0
        || !S_ISCHR(info.st_mode))
        return 0;
    const std::string path = folder + "/" + LockName(resolved.data());
    const int me = getpid();

    const int owner = LockOwner(path);
    if (OtherAlive(owner)) {
        holder = Describe(owner);
        return EBUSY;
    }
    if (const int opener = OtherOpener(info.st_rdev, resolved.data())) {
        holder = Describe(opener);
        return EBUSY;
    }
    // Our own lock file belongs to another port of ours, which keeps it.
    if (owner == me)
        return 0;
    if (owner >= 0)
        unlink(path.c_str());  // its process is gone
    if (const int error = Take(path); error == 0) {
        taken = path;
    } else if (error == EEXIST) {
        // Taken between the look and ours.
        if (const int first = LockOwner(path); OtherAlive(first)) {
            holder = Describe(first);
            return EBUSY;
        }
    }
    return 0;
}

void PortLock::Release()
{
    if (taken.empty())
        return;
    if (LockOwner(taken) == getpid())
        unlink(taken.c_str());
    taken.clear();
}
