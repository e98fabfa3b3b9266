/*
 * Checks the divisor and the double-speed bit that the macros choose for a CPU clock and a baud
 * rate, against fixed values.
 */
#include <gtest/gtest.h>

#include "DeviceProtocol.h"
#include "orv_baud.h"

namespace {

struct BaudCase {
    const char* name;
    unsigned long cpu;
    unsigned long baud;
    unsigned long ubrr;
    int u2x;

    friend void PrintTo(const BaudCase& c, std::ostream* os) { *os << c.name; }
};

class Baud : public testing::TestWithParam<BaudCase> {};

TEST_P(Baud, TakesTheNearerOfTheTwoSpeeds)
{
    const BaudCase& c = GetParam();
    EXPECT_EQ(ORV_BAUD_UBRR(c.cpu, c.baud), c.ubrr);
    EXPECT_EQ(ORV_BAUD_U2X(c.cpu, c.baud), c.u2x);
}

// In the last case normal speed gives 16000000 / (16 * 9) = 111111 baud and double speed 16000000
// / (8 * 17) = 117647, which is nearer to 115200.
INSTANTIATE_TEST_SUITE_P(
    Cases, Baud,
    testing::Values(BaudCase{"SixteenMegahertzTieKeepsNormalSpeed", 16000000, ORV_LINE_RATE, 103, 0},
                    BaudCase{"BaudCrystalIsExact", 14745600, ORV_LINE_RATE, 95, 0},
                    BaudCase{"OneMegahertzNeedsDoubleSpeed", 1000000, ORV_LINE_RATE, 12, 1},
                    BaudCase{"FastLineNearerWithDoubleSpeed", 16000000, 115200, 16, 1}),
    [](const testing::TestParamInfo<BaudCase>& c) { return std::string(c.param.name); });

}  // namespace
