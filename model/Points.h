#pragma once

#include <cstdint>
#include <memory>

#include "Point.h"

// The picture's polyline: a list of fixed capacity that only grows, read back
// through one cursor shared by every caller.
class Points {
public:
    static constexpr std::int32_t kCapacity = 1000;

    Points();
    virtual ~Points();
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;

    std::int32_t Capacity() const { return kCapacity; }
    std::int32_t Count() const { return count; }

    // Stores the point after the last one; false, changing nothing, when full.
    bool Push(Point point);
    // The point under the cursor, stepping past it; at the end, Current() again.
    Point Next();
    // The point that the last forward step of Next returned (item 0 before any).
    Point Current() const;
    void Rewind() { cursor = 0; }

private:
    std::int32_t count = 0;
    std::int32_t cursor = 0;
    std::unique_ptr<Point[]> items;
};
