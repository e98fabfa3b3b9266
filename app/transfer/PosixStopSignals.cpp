#include "StopSignals.h"

#include <csignal>
#include <iterator>

#include <signal.h>

#include "StopState.h"

namespace {

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};

struct Saved {
    struct sigaction stops[std::size(kStops)];
    struct sigaction pipe;
};
Saved saved;

extern "C" void OnStop(int signal)
{
    stop_state::Stop(signal);
}

}  // namespace

StopSignals::StopSignals()
{
    stop_state::Reset();
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (std::size_t i = 0; i < std::size(kStops); ++i)
        sigaction(kStops[i], &stop, &saved.stops[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved.pipe);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(kStops); ++i)
        sigaction(kStops[i], &saved.stops[i], nullptr);
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    stop_state::Unwatch();
}
