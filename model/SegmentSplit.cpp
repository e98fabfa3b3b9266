#include "SegmentSplit.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Delta {
    std::int64_t x;
    std::int64_t y;
};

Delta Between(Point from, Point to)
{
    return {std::int64_t{to.x} - from.x, std::int64_t{to.y} - from.y};
}

bool WithinOneStep(Delta d)
{
    return std::llabs(d.x) <= kMaxStep && std::llabs(d.y) <= kMaxStep;
}

// The intermediate point of one level of the split. The major axis is x only
// when its distance is strictly larger; the computation always runs from the
// end that is lower on the major axis, so full steps come first going forward
// and the remainder comes first going back.
Point Intermediate(Point end, Point target)
{
    const Delta d = Between(end, target);
    const bool majorIsX = std::llabs(d.x) > std::llabs(d.y);
    const std::int64_t majorDelta = majorIsX ? d.x : d.y;
    const Point start = majorDelta > 0 ? end : target;
    const Delta run = majorDelta > 0 ? d : Delta{-d.x, -d.y};
    const std::int64_t major = majorIsX ? run.x : run.y;
    const std::int64_t minor = majorIsX ? run.y : run.x;
    // Double precision and truncation toward zero, so the rounding of one step
    // is made up by the next.
    const auto step = minor == 0
        ? std::int32_t{0}
        : static_cast<std::int32_t>(static_cast<double>(minor) / static_cast<double>(major) * kMaxStep);
    if (majorIsX)
        return {start.x + kMaxStep, start.y + step};
    return {start.x + step, start.y + kMaxStep};
}

}  // namespace

std::vector<Point> SplitSegment(Point from, Point to)
{
    std::vector<Point> chain;
    if (from == to)
        return chain;
    chain.reserve(static_cast<std::size_t>(SplitCount(from, to)));

    // Splitting E..P yields E..M then M..P. Going forward M..P is still to be
    // split; going back M is one step short of P, so P waits on a stack until
    // the chain has reached M.
    std::vector<Point> pending;
    Point end = from;
    Point target = to;
    for (;;) {
        if (WithinOneStep(Between(end, target))) {
            chain.push_back(target);
            end = target;
            if (pending.empty())
                return chain;
            target = pending.back();
            pending.pop_back();
            continue;
        }
        const Point middle = Intermediate(end, target);
        const Delta d = Between(end, target);
        const bool forward = std::llabs(d.x) > std::llabs(d.y) ? d.x > 0 : d.y > 0;
        if (forward) {
            chain.push_back(middle);
            end = middle;
        } else {
            pending.push_back(target);
            target = middle;
        }
    }
}

std::int64_t SplitCount(Point from, Point to)
{
    const Delta d = Between(from, to);
    const std::int64_t distance = std::max(std::llabs(d.x), std::llabs(d.y));
    return (distance + kMaxStep - 1) / kMaxStep;
}
