#include "Points.h"

// Items are value-initialised, so an empty list answers (0, 0) every time.
Points::Points() : items(std::make_unique<Point[]>(kCapacity)) {}

Points::~Points() = default;

bool Points::Push(Point point)
{
    if (count == kCapacity)
        return false;
    items[count++] = point;
    return true;
}

Point Points::Next()
{
    if (cursor < count)
        return items[cursor++];
    return Current();
}

Point Points::Current() const
{
    return items[cursor == 0 ? 0 : cursor - 1];
}
