#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PortException.h"
#include "SerialLine.h"
#include "Wakeup.h"

// The connection to the device for one transfer: construction opens and sets
// up the line and starts a reader and a writer worker, destruction stops them
// and closes the line. All calls but WorkerError belong to the owner's thread.
class SerialPort {
public:
    // Write and Read wait at most this long for an idle worker.
    static constexpr std::chrono::milliseconds kHandOffLimit{250};
    // Teardown's wait for pending output: its line time and this much more.
    static constexpr std::chrono::milliseconds kDrainMargin{500};

    // Opens `device` (a path) on `line` exclusively, sets `timeouts` and
    // `settings`, starts the reader, then the writer. Throws PortException; a
    // setup that fails after the open has closed the device and stopped its workers.
    SerialPort(std::string device, const LineSettings& settings, const ReadTimeouts& timeouts,
               std::unique_ptr<SerialLine> line);
    // The same on this platform's line.
    SerialPort(std::string device, const LineSettings& settings, const ReadTimeouts& timeouts);
    // Teardown, as Close; never throws, never hangs.
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Hands the buffer to the writer once it is idle; waits at most `limit`
    // for that, returns whether the hand-off took place. The buffer must stay
    // valid until sent. Never throws.
    bool Write(const std::uint8_t* buffer, std::uint32_t length, std::chrono::milliseconds limit = kHandOffLimit);
    // Hands the buffer to the writer as Write does (waiting at most
    // kHandOffLimit), to be sent again `every` so long after each time it has
    // gone, until the next hand-off, Discard or teardown ends the repeating.
    bool Repeat(const std::uint8_t* buffer, std::uint32_t length, std::chrono::milliseconds every);
    // Arms the reader once it is idle (waiting at most kHandOffLimit): from
    // then on it polls the line, storing each read's bytes at the start of
    // `buffer` (later bytes overwrite earlier ones), until a read finds all
    // its bytes already waiting as it begins (the first read, or one right
    // after a read that brought bytes), or teardown.
    // Returns whether the hand-off took place. The buffer must stay valid
    // until teardown.
    bool Read(std::atomic<std::uint8_t>* buffer, std::uint32_t length);
    // Bytes the reader has stored so far, in all.
    std::uint64_t BytesReceived() const;
    // Waits at most `limit` until more than `seen` bytes have been received, or
    // the reader has ended; whether more came.
    bool WaitReceived(std::uint64_t seen, std::chrono::milliseconds limit);
    // From now on a worker gives `wakeup` whenever bytes are received, and when
    // it fails or ends: an owner who waits for it needs no wake of its own.
    // `wakeup` must outlive the port.
    void WakeOnNews(Wakeup& wakeup);
    // Waits at most `limit` until every buffer handed to the writer has been
    // written in full and the driver's output queue is empty; whether it was.
    bool WaitSent(std::chrono::milliseconds limit);
    // Bytes of the handed-over buffers that have left the program: written,
    // less what the driver still holds where the platform can tell.
    std::uint64_t BytesSent() const;
    // The part of BytesSent() that belongs to the buffer last handed over with
    // Write: a repeat still under way at the hand-off is not counted in it.
    std::uint64_t BytesSentOfLastWrite() const;
    // The most of BytesSent() that the line's driver may still hold unseen.
    std::size_t UnseenOutput() const;
    // Teardown, idempotent: a buffer already handed over goes out in full and
    // is drained, within its line time plus kDrainMargin; then
    // what is still pending is discarded and OutputDiscarded() turns true.
    // Both workers have ended and been joined before the device closes.
    void Close();
    // The first error a worker met, none (an empty one) if none; safe to call from any thread.
    PortException WorkerError() const;
    // Drops the output still pending (a blocked write cancelled, the driver's
    // queue flushed) and marks OutputDiscarded(), for a device that stopped
    // taking data, so that teardown need not wait for it.
    void Discard();
    // Whether output handed over was dropped instead of sent.
    bool OutputDiscarded() const;
    const std::string& Device() const;

private:
    // One buffer handed to a worker: the writer's bytes, or the reader's reply.
    struct Job {
        const std::uint8_t* bytes = nullptr;
        std::atomic<std::uint8_t>* reply = nullptr;
        std::uint32_t length = 0;
        std::chrono::milliseconds every{0};  // sent again so long after each send; 0: once
        std::uint64_t ticket = 0;  // the how-manieth job its worker took
    };
    using Transfer = PortException (SerialPort::*)(const Job& job);

    // A worker: its thread, and the state that it and the owner share, guarded by `mutex`.
    // Each has its own condition, so that one worker's news wakes no one who waits on the other.
    struct Worker {
        enum class State { Idle, Handed, Busy, Ended };
        explicit Worker(bool finishes) : finishesBeforeStop(finishes) {}

        State state = State::Idle;
        Job job;
        std::uint64_t taken = 0;   // jobs taken
        std::uint64_t handed = 0;  // bytes handed over in all
        bool repeating = false;    // the job runs on until this is cleared
        // Whether a job handed over before the stop request still runs.
        const bool finishesBeforeStop;
        std::thread thread;
        // Its state changed; the reader's also tells of bytes received.
        std::condition_variable changed;

        // Ready for a hand-off, or past taking one.
        bool Settled() const { return state == State::Idle || state == State::Ended; }
    };

    // The worker procedures; each ends once it finds the stop request.
    void WriterThread();
    void ReaderThread();
    void Work(Worker& worker, SystemError prepared, Transfer transfer);

    std::thread StartWorker(void (SerialPort::*procedure)());
    bool HandOff(Worker& worker, const Job& job, std::chrono::milliseconds limit);
    PortException Send(const Job& job);
    // The writer's pause before a repeat; false when the repeating has ended.
    bool PauseUntil(std::chrono::steady_clock::time_point due, const Job& job);
    PortException Poll(const Job& job);
    bool Stopping() const;
    void Record(const PortException& error);
    void TellNews();
    // With `mutex` held.
    void CancelWriting();

    std::string device;
    LineSettings line;
    std::unique_ptr<SerialLine> port;

    mutable std::mutex mutex;
    Worker writer{true};
    Worker reader{false};
    bool stopping = false;  // guarded by `mutex`
    PortException workerError;  // guarded by `mutex`

    // The writer drops the jobs up to this ticket.
    std::atomic<std::uint64_t> cancelledTicket{0};
    std::atomic<std::uint64_t> bytesWritten{0};
    std::atomic<std::uint64_t> bytesReceived{0};
    std::atomic<std::uint64_t> bytesDropped{0};
    // What had been written, less what was dropped, as the last Write handed its buffer over.
    std::atomic<std::uint64_t> sentBeforeLastWrite{0};
    std::atomic<bool> discarded{false};
    std::atomic<Wakeup*> news{nullptr};
    // Given when the writer's repeating ends.
    Wakeup repeatEnd;
    bool closed = false;
};
