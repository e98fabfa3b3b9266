#pragma once

#include <cstdint>

// One scroll bar of the Actual Size view, in picture units: the view's top-left
// may be anywhere from the picture's first unit (or 0) to where the page shows
// its last (or the page's own end). A bar counts in steps of several units
// where the picture spans more than its int range.
class ScrollAxis {
public:
    static ScrollAxis For(std::int64_t first, std::int64_t last, int page);

    bool Needed() const { return range > 0; }
    int Maximum() const { return static_cast<int>(range / step); }
    int Page() const;
    int Value(std::int64_t origin) const;
    std::int64_t Origin(int value) const;

private:
    std::int64_t low = 0;
    std::int64_t range = 0;
    std::int64_t step = 1;
    int page = 1;
};
