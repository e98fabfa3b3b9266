#pragma once

#include <string>

// Keeps other programs off a serial device the way POSIX terminal programs
// agree to: a UUCP lock file (LCK..ttyUSB0) in the lock folder, which it
// takes while the port is open, and a look at which other processes of this
// user have the device open. On a pseudo-terminal a process that also holds
// its master side is the device's end of the line, not another user of it.
// This process never counts. Another user's process cannot be seen.
class PortLock {
public:
    explicit PortLock(std::string lockFolder = DefaultFolder());
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // 0, or EBUSY when another process holds `device` (Holder() says which).
    // A lock file whose process is gone is removed. A folder that cannot be
    // written takes no lock file, and refuses nothing for that.
    int Acquire(const std::string& device);
    // Removes the lock file that Acquire took, if it is still ours.
    void Release();
    // Who holds the device, after Acquire refused: "process 1234 (minicom)".
    const std::string& Holder() const { return holder; }

    // ORVINDEL_LOCK_DIR where it is set, else /run/lock.
    static std::string DefaultFolder();
    // The lock file's name: LCK.. and the device's path below /dev, each
    // further slash an underscore (/dev/pts/3 is LCK..pts_3).
    static std::string LockName(const std::string& devicePath);

private:
    // Takes the lock file; 0, EEXIST when another took it first, or why the folder refused.
    int Take(const std::string& path) const;

    std::string folder;
    std::string taken;  // the lock file of ours, while held
    std::string holder;
};
