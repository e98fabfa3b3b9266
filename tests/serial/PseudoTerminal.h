#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#ifdef _WIN32
#include <mutex>
#endif
#include <string>
#include <vector>

// The device's end of a serial line: a pseudo-terminal whose master side the
// test drives, while the port under test opens the slave by its path. The
// terminal keeps a descriptor of the slave too, to look at its settings and
// its input queue, and so that the slave stays up after the port closes.
// On Windows the terminal is line_peer.py's, on the Linux side of wine, and
// the slave is COM1, which wine maps to the peer's link.
class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::system_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath; }
#ifndef _WIN32
    int Slave() const { return slave; }
#else
    // The slave's settings as the peer reads them, e.g. "9600 cs8 -parenb -cstopb crtscts".
    std::string SlaveSettings() const;
#endif

    // Sends bytes towards the port.
    void Send(const std::vector<std::uint8_t>& bytes);
    // What the port sent, until `count` bytes have come or `limit` has passed.
    std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds limit);
    // Whether the slave has input waiting within `limit`.
    bool InputWaiting(std::chrono::milliseconds limit) const;
    // The other side of the line goes away, as an unplugged adapter does.
    void CloseMaster();

private:
#ifndef _WIN32
    int master = -1;
    int slave = -1;
#else
    // One request to the peer, and the rest of its "ok" answer.
    std::string Ask(const std::string& request) const;

    std::uintptr_t peer = ~std::uintptr_t{0};  // the socket to line_peer.py
    mutable std::mutex asking;
#endif
    std::string slavePath;
};
