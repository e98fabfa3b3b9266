#include "SegmentSplit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

struct Delta {
    std::int64_t x;
    std::int64_t y;

    friend bool operator==(Delta, Delta) = default;
};

Delta Between(Point from, Point to)
{
    return {std::int64_t{to.x} - from.x, std::int64_t{to.y} - from.y};
}

Point Moved(Point p, Delta d, std::int64_t times)
{
    return {static_cast<std::int32_t>(p.x + d.x * times), static_cast<std::int32_t>(p.y + d.y * times)};
}

bool WithinOneStep(Point from, Point to)
{
    const Delta d = Between(from, to);
    return std::llabs(d.x) <= kMaxStep && std::llabs(d.y) <= kMaxStep;
}

bool MajorIsX(Delta d)
{
    return std::llabs(d.x) > std::llabs(d.y);
}

// Whether the target lies above the end on the major axis: then the split's
// first point is a full step from the end, else a full step back from the target.
bool Forward(Point end, Point target)
{
    const Delta d = Between(end, target);
    return MajorIsX(d) ? d.x > 0 : d.y > 0;
}

// The intermediate point of one level of the split; the same for either order
// of the ends. The computation always runs from the end that is lower on the
// major axis, so full steps come first going forward and the remainder comes
// first going back.
Point Intermediate(Point end, Point target)
{
    const Delta d = Between(end, target);
    const bool majorIsX = MajorIsX(d);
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

// Whether a level from `at` toward `target` puts its point a full step from `at`.
bool Advances(Point at, Point target)
{
    return !WithinOneStep(at, target) && Forward(at, target);
}

// Steps from `at` toward `target` while each level advances, at most
// `maxSteps` times; returns where it stops and how many steps it took. A run
// of equal steps is skipped over in one go: along it the minor part of the
// remaining distance over the major part moves one way only, so the step that
// every level computes stays the same on a prefix of the run, found by
// bisection. This keeps a split across the whole coordinate range cheap.
std::pair<Point, std::int64_t> Advance(Point at, Point target, std::int64_t maxSteps)
{
    std::int64_t taken = 0;
    while (taken < maxSteps && Advances(at, target)) {
        const Delta move = Between(at, Intermediate(at, target));
        const Delta d = Between(at, target);
        const std::int64_t majorDistance = std::max(std::llabs(d.x), std::llabs(d.y));
        // Past this many steps the run would reach the target.
        std::int64_t high = std::min(maxSteps - taken, (majorDistance - 1) / kMaxStep);
        const auto same = [&](std::int64_t j) {
            const Point p = Moved(at, move, j);
            return Advances(p, target) && Between(p, Intermediate(p, target)) == move;
        };
        std::int64_t low = 1;
        while (low < high) {
            const std::int64_t middle = low + (high - low) / 2;
            if (same(middle))
                low = middle + 1;
            else
                high = middle;
        }
        at = Moved(at, move, low);
        taken += low;
    }
    return {at, taken};
}

// The points still due, after the chain has reached the point `count` steps
// from `target` toward `end`: those steps' points in reverse, `target` last.
struct Return {
    Point target;
    Point end;
    std::int64_t count;
};

}  // namespace

std::vector<Point> SplitSegment(Point from, Point to, std::size_t limit)
{
    std::vector<Point> chain;
    if (from == to || limit == 0)
        return chain;
    chain.reserve(std::min(static_cast<std::size_t>(SplitCount(from, to)), limit));
    const auto full = [&] { return chain.size() >= limit; };

    // Splitting E..P yields E..M then M..P. Going forward M is a step from E
    // and comes next. Going back M is a step short of P, and so is each point
    // of the levels below it, down to the first level that goes forward or
    // ends: the chain starts there, and the points above it follow in reverse.
    std::vector<Return> returns;
    Point end = from;
    Point target = to;
    while (!full()) {
        if (WithinOneStep(end, target)) {
            chain.push_back(target);
            break;
        }
        if (Forward(end, target)) {
            end = Intermediate(end, target);
            chain.push_back(end);
            continue;
        }
        const auto [bottom, count] = Advance(target, end, std::numeric_limits<std::int64_t>::max());
        returns.push_back({target, end, count});
        target = bottom;
    }

    while (!returns.empty() && !full()) {
        const Return r = returns.back();
        returns.pop_back();
        // Only the points that still fit are worked out.
        const auto room = static_cast<std::int64_t>(
            std::min<std::size_t>(limit - chain.size(), std::numeric_limits<std::int64_t>::max()));
        const std::int64_t skipped = std::max<std::int64_t>(0, r.count - room);
        std::vector<Point> due{Advance(r.target, r.end, skipped).first};
        for (std::int64_t i = skipped + 1; i < r.count; ++i)
            due.push_back(Intermediate(due.back(), r.end));
        chain.insert(chain.end(), due.rbegin(), due.rend());
    }
    return chain;
}

std::int64_t SplitCount(Point from, Point to)
{
    const Delta d = Between(from, to);
    const std::int64_t distance = std::max(std::llabs(d.x), std::llabs(d.y));
    return (distance + kMaxStep - 1) / kMaxStep;
}
