#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "PtyMaster.h"

// The board's end of a pseudo-terminal: the program opens Path() as its
// serial port. The far end is held open here, so that the program's close
// never hangs the line up and CTS can stop the program's writes.
class DevicePort {
public:
    // Throws std::system_error.
    DevicePort();
    ~DevicePort();
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    const std::string& Path() const { return pty.SlavePath(); }
    // Poll these: bytes from the program, and the program's opens and closes.
    int Input() const { return pty.Fd(); }
    int Watch() const { return watch; }

    // Up to `most` bytes the program has written; none when there are none.
    std::size_t Read(std::uint8_t* into, std::size_t most);
    // Bytes to the program; false when the line cannot take them now.
    bool Write(std::uint8_t byte);
    // Drops what the board sent that nobody has read: a port that is not
    // open loses what comes in.
    void DropUnread();
    // CTS: while off, the program's further writes wait.
    void Hold(bool off);

    // What the watch has seen since the last call: opens of a closed line by
    // the program, and whether the program has its side open now.
    struct Opens {
        int opened = 0;
        bool open = false;
    };
    Opens TakeOpens();

private:
    PtyMaster pty;
    int own = -1;
    int watch = -1;
    int openCount = 0;
};
