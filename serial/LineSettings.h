#pragma once

#include <chrono>
#include <cstdint>

// How a serial line frames its bytes and what may hold it up.
struct LineSettings {
    enum class Parity { None, Odd, Even };
    enum class StopBits { One, Two };
    enum class FlowControl { None, RtsCts };

    std::uint32_t rate = 0;  // bit/s
    int dataBits = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    FlowControl flowControl = FlowControl::None;
    bool dtr = false;  // on while the device is open

    // The bits of one byte on the line: start, data, parity and stop.
    constexpr int FrameBits() const
    {
        return 1 + dataBits + (parity == Parity::None ? 0 : 1) + (stopBits == StopBits::One ? 1 : 2);
    }
    // How long `bytes` take on the line.
    constexpr std::chrono::microseconds LineTime(std::uint64_t bytes) const
    {
        if (rate == 0)
            return std::chrono::microseconds::zero();
        return std::chrono::microseconds(bytes * static_cast<std::uint64_t>(FrameBits()) * 1'000'000 / rate);
    }
};

// When a Read ends: once `length` bytes have come, once more than `interval`
// passes between two bytes, or `perByte` x length + `constant` after it began.
struct ReadTimeouts {
    std::chrono::milliseconds interval{0};
    std::chrono::milliseconds perByte{0};
    std::chrono::milliseconds constant{0};

    // Whether a line takes them: an interval, and nothing negative.
    bool Usable() const
    {
        return interval > std::chrono::milliseconds::zero() && perByte >= std::chrono::milliseconds::zero()
            && constant >= std::chrono::milliseconds::zero();
    }
};
