#pragma once

class DeviceTransfer;

// While it lives, the signals that ask a command-line program to stop
// (SIGINT, SIGTERM, SIGHUP on POSIX; Ctrl+C, Ctrl+Break and the closing
// console on Windows) cancel the transfer instead of ending the process at
// once, so that the port is closed as on any teardown; and output to a closed
// pipe fails as a write instead of ending the process (SIGPIPE).
// One at a time per process. What was there before is put back at the end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on a stop cancels `transfer`; one that came before cancels it
    // now. Until then a stop is only kept.
    void Cancels(DeviceTransfer& transfer);
    // The signal that asked to stop, 0 if none has.
    int Caught() const;
    // The exit status of a program stopped by Caught(): 128 and its number.
    int ExitStatus() const;
};
