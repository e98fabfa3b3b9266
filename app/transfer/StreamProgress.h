#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

// How much of a stream the device is likely to have taken: what has left the
// program (written, less what the driver still holds), but never faster than
// the line could carry it at its rate. A pseudo-terminal takes writes in bursts
// seconds apart and a UART's driver queue holds kilobytes, so what the kernel
// took runs far ahead of the device.
class StreamProgress {
public:
    using Clock = std::chrono::steady_clock;

    // `unseen`: the most that the line's driver may hold of what has left
    // without saying so (a pseudo-terminal's buffer). Each time more has left,
    // a silence is explained for as long as the line takes to carry that much.
    explicit StreamProgress(Clock::time_point start, std::uint64_t unseen = 0);

    // `left`: the bytes of the stream that have left the program by `now`.
    // Returns Taken().
    std::uint64_t Update(std::uint64_t left, Clock::time_point now);
    std::uint64_t Taken() const { return taken; }
    // How long Taken() had not grown, as of the last Update, less what the
    // line's pace explains.
    Clock::duration Quiet() const { return last - std::max(lastMove, std::min(explained, last)); }

    // The bytes the line carries in `time`.
    static std::uint64_t LineBytes(Clock::duration time);
    // The time the line takes to carry `bytes`.
    static Clock::duration LineTime(std::uint64_t bytes);

private:
    // Taken() grows from here at the line's rate, up to what has left.
    Clock::time_point anchor;
    std::uint64_t anchorTaken = 0;
    std::uint64_t taken = 0;
    Clock::time_point lastMove;
    Clock::time_point last;
    const std::uint64_t unseen;
    std::uint64_t leftBefore = 0;
    Clock::time_point explained;
};
