/*
 * Polls the queue against a steady-clock deadline, with sleeps sized by what is still queued.
 */
#include "OutputDrain.h"

#include <algorithm>
#include <thread>

#include "SerialLine.h"

bool DrainOutput(const SerialLine& line, const LineSettings& settings, std::chrono::milliseconds limit)
{
    using namespace std::chrono;
    using Clock = steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        // Looked at before the clock, so an empty queue gives true even at a limit of 0.
        const std::size_t queued = line.OutputQueued();
        if (queued == 0)
            return true;
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        // Look again when it should be out.
        const Clock::duration pause = std::clamp<Clock::duration>(settings.LineTime(queued), 1ms, 20ms);
        // With 5 ms left, a 20 ms pause becomes 5, then the queue gets a last look.
        std::this_thread::sleep_for(std::min(pause, left));
    }
}
