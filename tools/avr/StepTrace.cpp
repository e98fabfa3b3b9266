/*
 * Keeps a queue of cumulative pulse needs, one for each step not yet made, and compares its front
 * with the pulses so far.
 */
#include "StepTrace.h"

#include <cstdlib>

void StepTrace::Expect(int dx, int dy)
{
    // Steps 3,-2 and 1,4 queue the needs 3,2 and 4,6.
    total.x += static_cast<std::uint64_t>(std::abs(dx));
    total.y += static_cast<std::uint64_t>(std::abs(dy));
    waiting.push_back(total);
}

std::size_t StepTrace::Made(std::uint64_t xPulses, std::uint64_t yPulses)
{
    std::size_t made = 0;
    while (!waiting.empty() && waiting.front().x <= xPulses && waiting.front().y <= yPulses) {
        waiting.pop_front();
        ++made;
    }
    return made;
}

void StepTrace::Clear()
{
    waiting.clear();
    total = {};
}

void StepTrace::DropNewest(std::size_t count, std::uint64_t xPulses, std::uint64_t yPulses)
{
    // The next step must build on the last need still queued, or on the pulses really made when
    // none is left.
    for (; count > 0 && !waiting.empty(); --count)
        waiting.pop_back();
    // A step broken off half drawn leaves its pulses behind.
    total = waiting.empty() ? Need{xPulses, yPulses} : waiting.back();
}
