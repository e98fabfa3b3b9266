#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The device's end of a serial line: a pseudo-terminal whose master side the
// test drives, while the port under test opens the slave by its path. The
// terminal keeps a descriptor of the slave too, to look at its settings and
// its input queue, and so that the slave stays up after the port closes.
class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::system_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath; }
    int Slave() const { return slave; }

    // Sends bytes towards the port.
    void Send(const std::vector<std::uint8_t>& bytes);
    // What the port sent, until `count` bytes have come or `limit` has passed.
    std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds limit);
    // Whether the slave has input waiting within `limit`.
    bool InputWaiting(std::chrono::milliseconds limit) const;
    // The other side of the line goes away, as an unplugged adapter does.
    void CloseMaster();

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
};
