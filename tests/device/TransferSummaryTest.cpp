/*
 * Checks the line of text that TransferSummary builds from a transfer. The cases give the two
 * counts and the whole expected line, so even a changed space fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "TransferSummary.h"

namespace {

struct SummaryCase {
    std::size_t handshakeBytes;
    std::size_t steps;
    const char* line;

    friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.line; }
};

class TransferSummaryLine : public testing::TestWithParam<SummaryCase> {};

TEST_P(TransferSummaryLine, CountsHandshakeBytesAndStepPairsAndSaysWhereThePenRests)
{
    DeviceSimulator::Transfer transfer;
    transfer.handshakeBytes = GetParam().handshakeBytes;
    transfer.steps.resize(GetParam().steps);
    transfer.rest = {-3, 40};
    EXPECT_EQ(TransferSummary(transfer), GetParam().line);
}

// The singular belongs to a count of exactly 1; 0 takes the plural as 3 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferSummaryLine,
    testing::Values(SummaryCase{3, 999, "orvindel-device: received 3 handshake bytes, 999 step pairs, pen at -3,40"},
                    SummaryCase{1, 1, "orvindel-device: received 1 handshake byte, 1 step pair, pen at -3,40"},
                    SummaryCase{0, 0, "orvindel-device: received 0 handshake bytes, 0 step pairs, pen at -3,40"}),
    [](const testing::TestParamInfo<SummaryCase>& c) {
        // GoogleTest needs unique names here, so two cases must not share both counts.
        return "Bytes" + std::to_string(c.param.handshakeBytes) + "Pairs" + std::to_string(c.param.steps);
    });

}  // namespace
