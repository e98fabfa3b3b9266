/*
 * Turns one axis of a 64-bit picture extent into int scroll bar values and back, counting in steps
 * wide enough for the range to fit.
 */
#include "ScrollAxis.h"

#include <algorithm>
#include <limits>

ScrollAxis ScrollAxis::For(std::int64_t first, std::int64_t last, int page)
{
    ScrollAxis axis;
    axis.page = std::max(1, page);
    axis.low = std::min<std::int64_t>(first, 0);
    const std::int64_t end = std::max<std::int64_t>(last + 1, axis.page);
    axis.range = std::max<std::int64_t>(0, end - axis.page - axis.low);
    // A range of 4294967295 gives a step of 3 and a maximum of 1431655765.
    axis.step = 1 + axis.range / std::numeric_limits<int>::max();
    return axis;
}

int ScrollAxis::Page() const
{
    return static_cast<int>(std::max<std::int64_t>(1, page / step));
}

int ScrollAxis::Value(std::int64_t origin) const
{
    return static_cast<int>(std::clamp<std::int64_t>((origin - low) / step, 0, Maximum()));
}

std::int64_t ScrollAxis::Origin(int value) const
{
    return std::min(low + std::int64_t{value} * step, low + range);
}
