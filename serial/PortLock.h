#pragma once

#include <chrono>
#include <string>

#include <ctime>

#include <sys/types.h>

#include "SystemError.h"

// Keeps other programs off a serial device the way POSIX terminal programs
// agree to: a UUCP lock file (LCK..ttyUSB0) in the lock folder, which it
// takes while the port is open, and a look at which other processes of this
// user have the device open. On a pseudo-terminal a process that also holds
// its master side is the device's end of the line, not another user of it.
// This process never counts. Another user's process cannot be seen.
//
// A lock file is stale when its process is gone or a zombie, or when its
// process can be seen (root, or the same user), does not have the device
// open and took the lock more than kOpeningGrace ago. One that cannot be
// read, or whose process cannot be seen, is respected.
class PortLock {
public:
    explicit PortLock(std::string lockFolder = DefaultFolder());
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // No error, or EBUSY when another process holds `device` (Holder() says which).
    // A lock file whose process is gone is removed. A folder that cannot be
    // written takes no lock file, and refuses nothing for that.
    SystemError Acquire(const std::string& device);
    // Removes the lock file that Acquire took, if it is still ours.
    void Release();
    // Who holds the device, after Acquire refused: "process 1234 (minicom)".
    const std::string& Holder() const { return holder; }
    // Looks for who holds `device`, for Holder(), after the device itself
    // refused an open that Acquire had let through.
    void NameHolder(const std::string& device);

    // How long a process may take between its lock file and its open.
    static constexpr std::chrono::seconds kOpeningGrace{2};

    // ORVINDEL_LOCK_DIR where it is set, else /run/lock.
    static std::string DefaultFolder();
    // The lock file's name: LCK.. and the device's path below /dev, each
    // further slash an underscore (/dev/pts/3 is LCK..pts_3).
    static std::string LockName(const std::string& devicePath);

private:
    struct Verdict {
        enum class State { None, Stale, Held, Ours };
        State state = State::None;
        ino_t inode = 0;  // of the file judged
        timespec modified{};
        std::string holder;  // when Held
    };
    // What the lock file at `path` says of `device` (at `devicePath`).
    static Verdict Judge(const std::string& path, dev_t device, const std::string& devicePath);
    // Removes the lock file at `path` if it is still the file judged `stale`.
    static void RemoveStale(const std::string& path, const Verdict& stale);
    // Takes the lock file; 0, EEXIST when another took it first, or why the folder refused.
    int Take(const std::string& path) const;

    std::string folder;
    std::string taken;  // the lock file of ours, while held
    std::string holder;
};
