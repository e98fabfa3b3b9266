#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Point.h"
#include "DeviceProtocol.h"
#include "PtyMaster.h"
#include "orv_protocol.h"

class LinePace;

// One byte on the device's line, its frame at the line's rate, to the nearest microsecond.
inline constexpr std::chrono::microseconds kLineBytePace{(kFrameBits * 1'000'000 + kLineRate / 2) / kLineRate};

// The drawing device on a pseudo-terminal. The program opens SlavePath() as
// its serial port; the firmware, on a thread of its own, answers the
// handshake and follows the step pairs that come, at the pace of the line.
class DeviceSimulator {
public:
    enum class Mode {
        Normal,  // answers the handshake value with itself, then takes steps
        Silent,  // reads, never answers
        Zeros,   // answers every byte with 0
        Wrong,   // answers the handshake with kWrongAnswer, then takes steps
        Stall,   // answers, reads stallAfter more bytes, then stops reading and holds the line
        Unplug,  // answers, then closes its side once the program has read the answer
    };

    struct Options {
        Mode mode = Mode::Normal;
        // Mode::Stall: the bytes it reads after its answer before it stops.
        std::size_t stallAfter = 0;
        // A byte's time on the line; zero takes bytes as fast as they come.
        std::chrono::microseconds pace{kLineBytePace};
        // A transfer is over once the line has been quiet this long.
        std::chrono::milliseconds idle{1000};
        Point start;
        // After each transfer the pen goes back to where it began, as the
        // firmware does by default; otherwise the next starts where it ended.
        bool returnToStart = true;
        // Before the answer to a handshake.
        std::chrono::milliseconds answerDelay{0};
        // After the answer, the program's output is held (CTS off) this long,
        // as by a device whose motors catch up or that homes first.
        std::chrono::milliseconds holdAfterAnswer{0};
    };

    struct Step {
        int dx = 0;
        int dy = 0;

        friend bool operator==(Step, Step) = default;
    };

    // What came in one transfer: from the first byte on a quiet line until the
    // line has been quiet for `idle`, or the device stopped.
    struct Transfer {
        // Bytes equal to kHandshakeValue, before the answer and after it.
        std::size_t handshakeBytes = 0;
        // The device answered the handshake and took what followed as steps.
        bool answered = false;
        // Every byte read after the answer, in order, late handshake bytes included.
        std::vector<std::uint8_t> afterAnswer;
        std::vector<Step> steps;
        // The start point, then where each step took the pen.
        std::vector<Point> points;
        // Where the pen is once the transfer is over.
        Point rest;
    };

    // The reply of Mode::Wrong: not 0, and not the handshake value.
    static constexpr std::uint8_t kWrongAnswer = 0x55;

    // Makes the pseudo-terminal; throws std::system_error.
    explicit DeviceSimulator(Options options);
    DeviceSimulator() : DeviceSimulator(Options{}) {}
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // The device to pass to the program, e.g. /dev/pts/7.
    const std::string& SlavePath() const { return pty.SlavePath(); }

    // Starts the firmware thread; only the first call does anything. Throws
    // std::system_error when the thread cannot be made.
    void Start();
    // Ends the firmware thread, finishing a transfer in progress. Idempotent,
    // and returns promptly whatever the line is doing.
    void Stop();

    // The rest may be called from any thread at any time.

    // The transfer in progress, or else the last one; before any, one with
    // the start point alone.
    Transfer Latest() const;
    // Parts of Latest().
    std::size_t HandshakeBytes() const;
    std::vector<std::uint8_t> AfterAnswer() const;
    std::vector<Step> Steps() const;
    std::vector<Point> Drawn() const;

    // The transfers that are over, oldest first.
    std::vector<Transfer> Finished() const;
    std::size_t TransfersFinished() const;
    // Waits until `count` transfers are over, at most `limit`; true when they are.
    bool WaitForTransfers(std::size_t count, std::chrono::milliseconds limit) const;
    bool TransferInProgress() const;

    // The program has closed its side of the line and not opened it again.
    bool LineClosed() const;
    // Mode::Unplug has closed the device's side: the path is gone.
    bool Unplugged() const;

private:
    using Clock = std::chrono::steady_clock;

    enum class Firmware { Waiting, Stepping, Stalled, Gone };

    void Run();
    std::optional<short> Wait(short events, std::optional<Clock::time_point> deadline) const;
    void Take(std::uint8_t byte, LinePace& pace);
    void Follow(orv_step step);
    void Answer(LinePace& pace);
    void Send(std::uint8_t byte) const;
    void Hold() const;
    void Release() const;
    void Unplug();
    void WaitUntilAnswerRead() const;
    void FinishTransfer();
    void BeginTransfer();
    void NoteHangUp(short events);
    void CloseAll();

    Options options;
    PtyMaster pty;
    // Our own descriptor of the slave, in the modes that must see or stop the
    // program's side; it also keeps that side from ever looking closed.
    int own = -1;
    int wakeRead = -1;
    int wakeWrite = -1;

    std::mutex lifecycle;
    std::thread firmware;
    std::atomic<bool> stopping = false;

    // Touched by the firmware thread only.
    Firmware state = Firmware::Waiting;
    // The firmware's own decoder of the stream.
    orv_protocol protocol{};
    Clock::time_point lastByte;
    // While holdAfterAnswer holds the line: when it lets go.
    std::optional<Clock::time_point> holdUntil;

    mutable std::mutex mutex;
    mutable std::condition_variable transferOver;
    Transfer current;
    bool inTransfer = false;
    // Where the next transfer starts.
    Point home;
    std::vector<Transfer> finished;
    bool lineClosed = false;
    bool unplugged = false;
};
