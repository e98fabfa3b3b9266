/*
 * Checks the parsing of option texts into whole numbers and points by running tables of texts
 * against expected values, where nullopt means refused. Each failure prints its text in quotes, so
 * stray spaces show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "OptionValues.h"

namespace {

TEST(WholeValue, TakesItsRangeWithBothEndsAndNothingButDigits)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // 61 and -61 lie one past the ends; the twenty nines exceed even 64 bits.
    const Case cases[] = {
        {"0", 0},          {"60", 60},          {"-60", -60},        {"61", std::nullopt}, {"-61", std::nullopt},
        {"", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeValue(c.text, -60, 60), c.value) << '"' << c.text << '"';
}

TEST(PointValue, TakesTwoNumbersThatAPointHolds)
{
    struct Case {
        const char* text;
        std::optional<Point> point;
    };
    // The lowest coordinate is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit a 32-bit int.
    const Case cases[] = {
        {"-5,10", Point{-5, 10}},
        {"2147483647,-2147483648", Point{2147483647, -2147483647 - 1}},
        {"2147483648,0", std::nullopt},
        {"0,-2147483649", std::nullopt},
        {",5", std::nullopt},
        {"5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1, 2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointValue(c.text), c.point) << '"' << c.text << '"';
}

}  // namespace
