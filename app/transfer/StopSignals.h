#pragma once

class DeviceTransfer;

// While it lives, the signals that ask a command-line program to stop
// (SIGINT, SIGTERM, SIGHUP on POSIX; Ctrl+C, Ctrl+Break and the closing
// console on Windows) cancel the transfer instead of ending the process at
// once, so that the port is closed as on any teardown; and output to a closed
// pipe fails as a write instead of ending the process (SIGPIPE). A stop signal
// that the program was started to ignore (nohup) stays ignored.
// One at a time per process, made and ended on one thread. What was there
// before is put back at the end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The time in which a stop cancels a transfer. Its end waits for a stop
    // still cancelling, on whatever thread, so that the transfer may go right
    // after it.
    class Watch {
    public:
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class StopSignals;
        Watch() = default;
    };

    // While the watch lives a stop cancels `transfer`; one that came before
    // cancels it now. Before and after, a stop is only kept.
    [[nodiscard]] Watch Cancels(DeviceTransfer& transfer);
    // The signal that asked to stop, 0 if none has.
    int Caught() const;
    // The exit status of a program stopped by Caught(): 128 and its number.
    int ExitStatus() const;
};
