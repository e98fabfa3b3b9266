#include "PortLock.h"

#include <array>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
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

std::string NameOfUser(uid_t id)
{
    const passwd* user = getpwuid(id);
    return user != nullptr ? user->pw_name : std::to_string(id);
}

bool Alive(int pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Whether `pid` names a live process other than this one: a zombie holds nothing.
bool OtherAlive(int pid)
{
    if (pid <= 0 || pid == getpid() || !Alive(pid))
        return false;
    // "PID (comm) S ...", where comm may hold blanks and parentheses.
    const std::string stat = ReadStart("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || stat.compare(end, 3, ") Z") != 0;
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

// What a look at a process's open files found.
enum class Opens { Device, FarEnd, Neither, Unseen };

// Whether process `pid` has `device` open, or is the far end of its
// pseudo-terminal (it holds the master side too). `proc`: /proc, open;
// `devices`: the folder of the device's path, whose descriptors are looked at
// more closely.
Opens OpensDevice(int proc, int pid, dev_t device, const std::string& devices)
{
    const std::string base = std::to_string(pid);
    const int folder = openat(proc, (base + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT ? Opens::Neither : Opens::Unseen;  // gone, or another user's
    const Dir fds(fdopendir(folder));
    if (!fds) {
        close(folder);
        return Opens::Unseen;
    }
    const int index = PtyIndex(device);
    bool opens = false;
    while (const dirent* fd = readdir(fds.get())) {
        if (fd->d_name[0] == '.')
            continue;
        // Sockets, pipes and the like name no path.
        std::array<char, 64> target{};
        const ssize_t length = readlinkat(folder, fd->d_name, target.data(), target.size());
        // Whether a process's files may be read is one answer for all of them.
        if (length < 0 && (errno == EACCES || errno == EPERM))
            break;
        const std::string_view named(target.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
        if (!named.starts_with("/dev/") && !named.starts_with(devices))
            continue;
        struct stat info {};
        if (fstatat(folder, fd->d_name, &info, 0) != 0 || !S_ISCHR(info.st_mode))
            continue;
        if (info.st_rdev == device)
            opens = true;
        else if (index >= 0 && major(info.st_rdev) == kPtmxMajor && minor(info.st_rdev) == kPtmxMinor
                 && MasterOf("/proc/" + base + "/fdinfo/" + fd->d_name, index))
            return Opens::FarEnd;
    }
    return opens ? Opens::Device : Opens::Neither;
}

Opens OpensDevice(int pid, dev_t device, const std::string& devices)
{
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return Opens::Unseen;
    const Opens opens = OpensDevice(proc, pid, device, devices);
    close(proc);
    return opens;
}

std::string DevicesOf(const std::string& path)
{
    return path.substr(0, path.find('/', 1) + 1);
}

// Whether this kernel gives the size of a /proc/PID/fd folder as the number of
// files open in it (Linux 6.2 on), as it does for this process's own.
bool FolderSizeCountsFiles(int proc)
{
    struct stat own {};
    return fstatat(proc, "self/fd", &own, 0) == 0 && own.st_size > 0;
}

// Another process of those this user can see that has `device` (at `path`)
// open, and is not the far end of its pseudo-terminal; 0 when there is none.
// Most processes are kernel threads, which have no file open: where the
// kernel tells, they are passed over without a look inside.
int OtherOpener(dev_t device, const std::string& path)
{
    const std::string devices = DevicesOf(path);
    const Dir proc(opendir("/proc"));
    if (!proc)
        return 0;
    const int folder = dirfd(proc.get());
    const bool counted = FolderSizeCountsFiles(folder);
    const int me = getpid();
    while (const dirent* entry = readdir(proc.get())) {
        const int pid = NumberIn(entry->d_name);
        if (pid <= 0 || pid == me)
            continue;
        struct stat files {};
        if (counted && fstatat(folder, (std::string(entry->d_name) + "/fd").c_str(), &files, 0) == 0
            && files.st_size == 0)
            continue;
        if (OpensDevice(folder, pid, device, devices) == Opens::Device)
            return pid;
    }
    return 0;
}

// This program's turn at the lock folder, while the object lives: an flock on
// the folder itself, waited for a short while only, so that a user who holds
// it cannot hold up a send.
class FolderTurn {
public:
    explicit FolderTurn(const std::string& folder)
        : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        for (int tries = 0; fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && tries < 1000; ++tries)
            usleep(1000);
    }
    ~FolderTurn()
    {
        if (fd >= 0)
            close(fd);
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

private:
    int fd;
};

// A name in `folder` that no one can guess, made as an empty file of ours: 0, or why not.
int PrivateName(const std::string& folder, std::string& name)
{
    name = folder + "/LTMP." + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    close(fd);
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
    // Written whole under a name of its own, then linked: no one ever reads a
    // lock file that names no process yet.
    std::string draft;
    if (const int error = PrivateName(folder, draft))
        return error;
    int error = 0;
    const int fd = open(draft.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
    } else {
        std::array<char, 16> text{};
        const int length = std::snprintf(text.data(), text.size(), "%10d\n", static_cast<int>(getpid()));
        // Every user's programs must read who holds the port, whatever our umask.
        if (fchmod(fd, 0644) != 0 || write(fd, text.data(), static_cast<std::size_t>(length)) != length)
            error = errno != 0 ? errno : EIO;
        if (close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0 && link(draft.c_str(), path.c_str()) != 0)
        error = errno;
    unlink(draft.c_str());
    return error;
}

PortLock::Verdict PortLock::Judge(const std::string& path, dev_t device, const std::string& devicePath)
{
    Verdict verdict;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return verdict;
    verdict.state = Verdict::State::Stale;
    verdict.inode = info.st_ino;
    verdict.modified = info.st_mtim;
    if (S_ISLNK(info.st_mode))
        return verdict;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            // It names a process that cannot be checked: someone's port all the same.
            verdict.state = Verdict::State::Held;
            verdict.holder = "the lock file " + path + " of user " + NameOfUser(info.st_uid)
                + ", which this user cannot read";
        }
        return verdict;
    }
    std::array<char, 512> bytes{};
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    struct stat opened {};
    const bool same = fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino && opened.st_dev == info.st_dev;
    close(fd);
    if (!same)
        return Verdict{};  // replaced meanwhile: to be looked at again
    const int pid = got > 0 ? NumberIn(std::string(bytes.data(), static_cast<std::size_t>(got))) : 0;
    if (pid == getpid()) {
        verdict.state = Verdict::State::Ours;
        return verdict;
    }
    if (!OtherAlive(pid))
        return verdict;
    switch (OpensDevice(pid, device, DevicesOf(devicePath))) {
    case Opens::Device:
    case Opens::FarEnd:
        verdict.state = Verdict::State::Held;
        verdict.holder = Describe(pid);
        break;
    case Opens::Unseen:
        verdict.state = Verdict::State::Held;
        verdict.holder = Describe(pid) + ", named in " + path + ", whose open files this user cannot see";
        break;
    case Opens::Neither: {
        // A process that has just taken the lock opens the device next. A
        // time to come is no one's fresh lock: it would never grow old.
        const auto age = std::chrono::system_clock::now()
            - std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec));
        if (age > -kOpeningGrace && age < kOpeningGrace) {
            verdict.state = Verdict::State::Held;
            verdict.holder = Describe(pid);
        }
        break;
    }
    }
    return verdict;
}

void PortLock::RemoveStale(const std::string& path, const Verdict& stale)
{
    // Only the very file judged stale, never a fresh lock put in its place.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && info.st_ino == stale.inode
        && info.st_mtim.tv_sec == stale.modified.tv_sec && info.st_mtim.tv_nsec == stale.modified.tv_nsec)
        unlink(path.c_str());
}

SystemError PortLock::Acquire(const std::string& device)
{
    Release();
    holder.clear();
    std::array<char, PATH_MAX> resolved{};
    struct stat info {};
    // What is no character device is left for the open to refuse.
    if (realpath(device.c_str(), resolved.data()) == nullptr || stat(resolved.data(), &info) != 0
        || !S_ISCHR(info.st_mode))
        return {};
    const std::string path = folder + "/" + LockName(resolved.data());
    // Our programs judge and take one at a time: between another's look at a
    // stale lock and its removal, ours could be put in its place.
    const FolderTurn turn(folder);

    Verdict verdict = Judge(path, info.st_rdev, resolved.data());
    if (verdict.state == Verdict::State::Held) {
        holder = verdict.holder;
        return {EBUSY};
    }
    if (const int opener = OtherOpener(info.st_rdev, resolved.data())) {
        holder = Describe(opener);
        return {EBUSY};
    }
    // Our own lock file belongs to another port of ours, which keeps it.
    if (verdict.state == Verdict::State::Ours)
        return {};
    // Each round another process changed the file; a few are plenty.
    for (int round = 0; round < 8; ++round) {
        if (verdict.state == Verdict::State::Stale)
            RemoveStale(path, verdict);
        if (const int error = Take(path); error == 0) {
            taken = path;
            return {};
        } else if (error != EEXIST) {
            return {};  // a folder that cannot be written takes no lock file
        }
        verdict = Judge(path, info.st_rdev, resolved.data());
        if (verdict.state == Verdict::State::Held) {
            holder = verdict.holder;
            return {EBUSY};
        }
        if (verdict.state == Verdict::State::Ours)
            return {};
    }
    holder = "the lock file " + path + ", which other programs keep changing";
    return {EBUSY};
}

void PortLock::NameHolder(const std::string& device)
{
    holder.clear();
    std::array<char, PATH_MAX> resolved{};
    struct stat info {};
    if (realpath(device.c_str(), resolved.data()) == nullptr || stat(resolved.data(), &info) != 0)
        return;
    const Verdict verdict = Judge(folder + "/" + LockName(resolved.data()), info.st_rdev, resolved.data());
    if (verdict.state == Verdict::State::Held)
        holder = verdict.holder;
    else if (const int opener = OtherOpener(info.st_rdev, resolved.data()))
        holder = Describe(opener);
}

void PortLock::Release()
{
    if (taken.empty())
        return;
    if (NumberIn(ReadStart(taken)) == getpid())
        unlink(taken.c_str());
    taken.clear();
}
