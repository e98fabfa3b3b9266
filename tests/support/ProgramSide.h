#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's end of the simulator's line, opened as the program opens
// its serial port, but non-blocking so that a test can never hang on it.
class ProgramSide {
public:
    explicit ProgramSide(const std::string& path, bool raw = true);
    ~ProgramSide();
    ProgramSide(const ProgramSide&) = delete;
    ProgramSide& operator=(const ProgramSide&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // Writes all of `bytes`, waiting at most 2 s for room; false if it could not.
    bool Send(const std::vector<std::uint8_t>& bytes);
    // The next byte from the device, if one comes within `limit`.
    std::optional<std::uint8_t> Receive(std::chrono::milliseconds limit);
    // The bytes the device has sent that have not been read yet.
    std::vector<std::uint8_t> Drain();
    // Whether a write could go ahead within `limit`.
    bool Writable(std::chrono::milliseconds limit);
    // The errno of a one-byte write now (0 when it went through).
    int WriteError();
    void Close();

private:
    int fd = -1;
};
