/*
 * Turns option text into range-checked numbers and points, with nullopt for text that does not
 * fit, and words the refusal.
 */
#include "OptionValues.h"

#include <charconv>
#include <limits>

std::optional<std::int64_t> WholeValue(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so '12ms' parses as 12 with stop
    // short of end and is refused here.
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<Point> PointValue(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // These bounds make the narrowing casts below lossless. A second comma, as in '1,2,3', lands
    // in the y part and is refused there.
    const auto x = WholeValue(text.substr(0, comma), low, high);
    const auto y = WholeValue(text.substr(comma + 1), low, high);
    if (!x || !y)
        return std::nullopt;
    return Point{static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y)};
}

std::string RangeRefusal(const std::string& name, const std::string& what, std::int64_t lowest, std::int64_t highest,
                         const std::string& value)
{
    return "option '" + name + "' takes " + what + ", a whole number from " + std::to_string(lowest) + " to "
        + std::to_string(highest) + ", not '" + value + "'";
}
