#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Point.h"

// A whole number in decimal from `lowest` to `highest`, and nothing else: no
// '+', no space, no unit.
std::optional<std::int64_t> WholeValue(std::string_view text, std::int64_t lowest, std::int64_t highest);

// "X,Y" in whole numbers that a Point holds.
std::optional<Point> PointValue(std::string_view text);

// "a whole number from LOWEST to HIGHEST", for the message about a value out of range.
std::string RangeText(std::int64_t lowest, std::int64_t highest);
