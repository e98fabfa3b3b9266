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

// The refusal of an option's value that is no whole number in its range:
// "option 'NAME' takes WHAT, a whole number from LOWEST to HIGHEST, not 'VALUE'".
std::string RangeRefusal(const std::string& name, const std::string& what, std::int64_t lowest, std::int64_t highest,
                         const std::string& value);
