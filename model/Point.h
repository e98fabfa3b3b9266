#pragma once

#include <cstdint>

// A vertex of the picture, in view client-area pixels (x to the right, y downward).
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(Point, Point) = default;
};
