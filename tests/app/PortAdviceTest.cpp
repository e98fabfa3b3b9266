/*
 * Checks the wording a user gets when a port is missing or must not be used. The first part builds
 * the error detail for each pairing of reader and port source, then requires one phrase and
 * forbids another, so that the advice fits both who reads it and where the port was named. The
 * second part holds ports against a list of system consoles, where an empty answer from
 * ConsoleRefusal means the port may be used.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "DeviceTransfer.h"
#include "PortAdvice.h"
#include "PortChoice.h"
#include "PortException.h"

namespace {

using Reader = DeviceTransfer::Reader;

struct SourceCase {
    const char* name;
    Reader reader;
    PortChoice::Source source;
    const char* says;
    // A phrase the detail must not hold, such as the menu hint for a port named with --port, which
    // a choice in the menu would not change.
    const char* never;
};

class MissingDevice : public testing::TestWithParam<SourceCase> {};

// A device named in ORVINDEL_PORT used to be met with "Choose the device with
// File > Serial Port...", whose choice that variable overrides.
TEST_P(MissingDevice, AdviceNamesWhereThePortCameFromAndWhatToChange)
{
    const SourceCase& c = GetParam();
    // Built by hand without opening a port; ENOENT is the system's error for a device that does
    // not exist.
    const PortException missing(PortException::kNoPortHandle, SystemError{ENOENT});
    const std::string detail
        = DeviceTransfer::Detail("/nonexistent/ttyUSB9", missing, c.reader, MissingPortAdvice(c.reader, c.source));
    EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
    EXPECT_EQ(detail.find(c.never), std::string::npos) << detail;
}

using Source = PortChoice::Source;
// For a kept choice read on the command line, the menu may be named as the place where the choice
// was made, but not as something to do now.
INSTANTIATE_TEST_SUITE_P(
    Sources, MissingDevice,
    testing::Values(
        SourceCase{"OptionInTheWindow", Reader::Window, Source::Option, "named with --port", "Choose the device"},
        SourceCase{"EnvironmentInTheWindow", Reader::Window, Source::Environment,
                   "set ORVINDEL_PORT to the right device, or unset it", "Choose the device"},
        SourceCase{"KeptChoiceInTheWindow", Reader::Window, Source::Settings,
                   "Choose the device with File > Serial Port...", "ORVINDEL_PORT"},
        SourceCase{"DefaultInTheWindow", Reader::Window, Source::Default, "COM1", "--port"},
        SourceCase{"OptionOnTheCommandLine", Reader::CommandLine, Source::Option,
                   "named with --port: name another device with --port DEVICE", "File >"},
        SourceCase{"EnvironmentOnTheCommandLine", Reader::CommandLine, Source::Environment, "named in ORVINDEL_PORT",
                   "File >"},
        SourceCase{"DefaultOnTheCommandLine", Reader::CommandLine, Source::Default,
                   "No port was named, so COM1's device was tried", "File >"},
        SourceCase{"KeptChoiceOnTheCommandLine", Reader::CommandLine, Source::Settings,
                   "chosen in the window's File > Serial Port...", "Choose the device with"}),
    [](const testing::TestParamInfo<SourceCase>& p) { return std::string(p.param.name); });

TEST(ConsoleRefusal, OpensTheConsoleHeadlessOnlyWhenNamedWithPort)
{
    // The list has the bare name while the ports below carry /dev/, so the comparison has to
    // bridge the two.
    const std::vector<std::string> consoles{"ttyS0"};
    const struct {
        PortChoice port;
        bool refused;
    } cases[] = {
        {{"/dev/ttyS0", Source::Option}, false},
        {{"/dev/ttyS0", Source::Environment}, true},
        {{"/dev/ttyS0", Source::Settings}, true},
        {{"/dev/ttyS0", Source::Default}, true},
        {{"/dev/ttyUSB0", Source::Default}, false},
    };
    for (const auto& c : cases) {
        const std::string refusal = ConsoleRefusal(c.port, consoles);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.port.device << " " << static_cast<int>(c.port.source);
        if (c.refused) {
            EXPECT_NE(refusal.find("system console"), std::string::npos) << refusal;
            // The refusal has to offer the way that works: the same device named with --port,
            // which the first case accepts.
            EXPECT_NE(refusal.find("--port /dev/ttyS0"), std::string::npos) << refusal;
        }
    }
}

}  // namespace
