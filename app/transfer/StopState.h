#pragma once

class DeviceTransfer;

// What a platform's stop handler shares with StopSignals. Both may run in a
// signal handler or on a thread of the system's own: they touch lock-free
// atomics alone.
namespace stop_state {

// Keeps `signal` as the one that asked to stop, and cancels the watched transfer.
void Stop(int signal);
// Forgets any stop, and the transfer.
void Reset();
// Stops are kept only, cancelling nothing; returns once no stop uses the
// transfer any more.
void Unwatch();

}  // namespace stop_state
