/*
 * Checks which port wins when several are named: the option, then the environment variable, then
 * the kept choice, then COM1's device. One table runs through both forms of ChoosePort, the one
 * handed all three names and the one that looks up the environment and the settings itself, so a
 * difference between them shows up as a failed case.
 */
#include <gtest/gtest.h>

#include <string>

#include "MemorySettings.h"
#include "PortChoice.h"
#include "SavedEnvironment.h"

namespace {

using Source = PortChoice::Source;

// The device that a COM name stands for on this system.
constexpr const char* ComDevice([[maybe_unused]] const char* posix, [[maybe_unused]] const char* windows)
{
#ifdef _WIN32
    return windows;
#else
    return posix;
#endif
}

struct ChoiceCase {
    const char* name;
    const char* option;
    const char* environment;  // null: ORVINDEL_PORT unset
    const char* kept;         // null: no choice kept
    const char* device;
    Source source;
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortChoiceOrder : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PortChoiceOrder, StrongestNameWins)
{
    const ChoiceCase& c = GetParam();
    // This form takes the kept choice as text, so a null one is passed as empty. Only the test
    // below, through the settings store, tells a missing entry from an empty one.
    const PortChoice choice = ChoosePort(c.option, c.environment, c.kept == nullptr ? "" : c.kept);
    EXPECT_EQ(choice.device, c.device);
    EXPECT_EQ(choice.source, c.source);
}

// What a front end asks: this process's environment and the kept choice in
// its settings. The headless send used to skip the kept choice.
TEST_P(PortChoiceOrder, FromTheEnvironmentAndTheSettingsStore)
{
    const ChoiceCase& c = GetParam();
    // Has to come before SetEnvironment, so that it sees the value from before the test.
    const SavedEnvironment saved(kPortVariable);
    SetEnvironment(kPortVariable, c.environment);
    MemorySettings settings;
    if (c.kept != nullptr)
        settings.values[{kPortSection, kPortKey}] = c.kept;
    const PortChoice choice = ChoosePort(c.option, &settings);
    EXPECT_EQ(choice.device, c.device);
    EXPECT_EQ(choice.source, c.source);
}

// COM names count from 1 and ttyS devices from 0, so COM3 is /dev/ttyS2 and COM1 is /dev/ttyS0.
// Names already starting with /dev/ come through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PortChoiceOrder,
    testing::Values(
        ChoiceCase{"OptionOverAll", "/dev/pts/3", "/dev/pts/4", "/dev/ttyUSB0", "/dev/pts/3", Source::Option},
        ChoiceCase{"EnvironmentOverTheKeptChoice", "", "/dev/pts/4", "/dev/ttyUSB0", "/dev/pts/4", Source::Environment},
        ChoiceCase{"EmptyEnvironmentIsNone", "", "", "/dev/ttyUSB0", "/dev/ttyUSB0", Source::Settings},
        ChoiceCase{"UnsetEnvironmentIsNone", "", nullptr, "COM3", ComDevice("/dev/ttyS2", R"(\\.\COM3)"),
            Source::Settings},
        ChoiceCase{"ComNameInTheEnvironment", "", "COM2", nullptr, ComDevice("/dev/ttyS1", R"(\\.\COM2)"),
            Source::Environment},
        ChoiceCase{"EmptyKeptChoiceIsNone", "", nullptr, "", ComDevice("/dev/ttyS0", R"(\\.\COM1)"), Source::Default},
        ChoiceCase{"NothingGivenIsCom1", "", nullptr, nullptr, ComDevice("/dev/ttyS0", R"(\\.\COM1)"),
            Source::Default}),
    [](const testing::TestParamInfo<ChoiceCase>& c) { return std::string(c.param.name); });

TEST(PortChoiceWithoutSettings, TakesTheEnvironmentOrCom1)
{
    const SavedEnvironment saved(kPortVariable);
    SetEnvironment(kPortVariable, "/dev/ttyUSB3");
    // A null store means there is no kept choice to look up, which leaves the environment and then
    // the default.
    EXPECT_EQ(ChoosePort("", nullptr).device, "/dev/ttyUSB3");
    SetEnvironment(kPortVariable, nullptr);
    EXPECT_EQ(ChoosePort("", nullptr).source, Source::Default);
}

}  // namespace
