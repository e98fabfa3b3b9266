#pragma once

#include <string>

// The master side of a new pseudo-terminal, raw both ways, non-blocking and
// kept from the programs this process starts; closed with this object.
class PtyMaster {
public:
    // Throws std::system_error.
    PtyMaster();
    ~PtyMaster();
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    // -1 once closed.
    int Fd() const { return fd; }
    // The slave device, e.g. /dev/pts/7: the program opens it as its serial port.
    const std::string& SlavePath() const { return slavePath; }
    // A descriptor of our own on the slave side, non-blocking, which never
    // becomes the controlling terminal; the caller closes it. Throws std::system_error.
    int OpenSlave() const;
    // Closes the master now: the slave side goes, as an unplugged adapter
    // does. Idempotent.
    void Close();

private:
    int fd = -1;
    std::string slavePath;
};
