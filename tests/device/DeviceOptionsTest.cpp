/*
 * Checks how the device simulator's arguments become a DeviceCommand, or an error text when they
 * are refused. Good rows state their expected command as changes to a default one, and ExpectSame
 * compares the two field by field. Bad rows give a part of the message that must come back. Two
 * plain tests cover what the tables leave open: the mapping of the mode names, and the mention of
 * the options in the usage text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceOptions.h"

namespace {

using namespace std::chrono_literals;
using Mode = DeviceSimulator::Mode;
using Args = std::vector<std::string>;

// Value initialization, so the fields hold the defaults their types declare.
DeviceCommand Defaults()
{
    return {};
}

// Compared field by field, so a failure names the field that differs. A field added to
// DeviceCommand needs a line here, or a wrong value in it passes unnoticed.
void ExpectSame(const DeviceCommand& got, const DeviceCommand& want)
{
    EXPECT_EQ(got.device.mode, want.device.mode);
    EXPECT_EQ(got.device.stallAfter, want.device.stallAfter);
    EXPECT_EQ(got.device.pace, want.device.pace);
    EXPECT_EQ(got.device.idle, want.device.idle);
    EXPECT_EQ(got.device.start, want.device.start);
    EXPECT_EQ(got.device.answerDelay, want.device.answerDelay);
    EXPECT_EQ(got.device.holdAfterAnswer, want.device.holdAfterAnswer);
    EXPECT_EQ(got.device.returnToStart, want.device.returnToStart);
    EXPECT_EQ(got.link, want.link);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.once, want.once);
    EXPECT_EQ(got.stay, want.stay);
    EXPECT_EQ(got.help, want.help);
}

// The wanted command is complete, not just the changed part, so an option that also disturbs
// another compared field fails its row.
struct GoodCase {
    const char* name;
    Args args;
    DeviceCommand want;

    // Defined as a friend inside the struct, it is found through the argument's type, and failures
    // show the row's name.
    friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
};

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
DeviceCommand With(void (*change)(DeviceCommand&))
{
    DeviceCommand command = Defaults();
    change(command);
    return command;
}

class GoodOptions : public testing::TestWithParam<GoodCase> {};

// The error is asserted first: when the parser refuses the row, its message is reported and the
// fields are not compared.
TEST_P(GoodOptions, GiveThisCommand)
{
    const ParsedDeviceCommand parsed = ParseDeviceOptions(GetParam().args);
    ASSERT_EQ(parsed.error, "");
    ExpectSame(parsed.command, GetParam().want);
}

// In "EveryModeByName" the mode is given four times and the last one, unplug, counts. "--help"
// ends the reading, so the unknown option after it raises no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodOptions,
    testing::Values(
        GoodCase{"NoneGiveANormalDeviceAtTheLineRate", {}, With([](DeviceCommand& c) {
                     // The other rows take over whatever the defaults are, so this one spells out
                     // the pace and the idle time to notice when they change.
                     c.device.pace = kLineBytePace;
                     c.device.idle = 1000ms;
                 })},
        GoodCase{"StallWithItsCount", {"--mode", "stall", "--stall-after", "12"}, With([](DeviceCommand& c) {
                     c.device.mode = Mode::Stall;
                     c.device.stallAfter = 12;
                 })},
        GoodCase{"AttachedValuesInAnyOrder", {"--stall-after=3", "--mode=stall"}, With([](DeviceCommand& c) {
                     // The count comes before the mode it depends on and is still accepted, so the
                     // two can be checked against each other only once the arguments have been
                     // read.
                     c.device.mode = Mode::Stall;
                     c.device.stallAfter = 3;
                 })},
        GoodCase{"NegativeStartIsAValueNotAnOption", {"--start", "-5,10"},
                 With([](DeviceCommand& c) { c.device.start = {-5, 10}; })},
        GoodCase{"Timings", {"--pace-us", "0", "--idle", "50", "--answer-delay", "250", "--hold", "3500"},
                 With([](DeviceCommand& c) {
                     c.device.pace = 0us;
                     c.device.idle = 50ms;
                     c.device.answerDelay = 250ms;
                     c.device.holdAfterAnswer = 3500ms;
                 })},
        GoodCase{"FilesAndFlags", {"--link", "/tmp/dev", "--out", "pic.svg", "--once", "--stay"},
                 With([](DeviceCommand& c) {
                     c.link = "/tmp/dev";
                     c.out = "pic.svg";
                     c.once = true;
                     c.stay = true;
                 })},
        GoodCase{"NoReturn", {"--no-return"}, With([](DeviceCommand& c) { c.device.returnToStart = false; })},
        GoodCase{"EveryModeByName", {"--mode", "silent", "--mode", "zeros", "--mode", "wrong", "--mode", "unplug"},
                 With([](DeviceCommand& c) { c.device.mode = Mode::Unplug; })},
        GoodCase{"HelpWinsOverWhatFollows", {"--help", "--bogus"}, With([](DeviceCommand& c) { c.help = true; })},
        GoodCase{"ShortHelp", {"-h"}, With([](DeviceCommand& c) { c.help = true; })}),
    [](const testing::TestParamInfo<GoodCase>& c) { return std::string(c.param.name); });

// The table's row with several modes shows just the last of them, so here the names are parsed one
// at a time.
TEST(GoodOptions, EachModeNameMapsToItsMode)
{
    const std::pair<const char*, Mode> names[] = {{"normal", Mode::Normal}, {"silent", Mode::Silent},
                                                  {"zeros", Mode::Zeros},   {"wrong", Mode::Wrong},
                                                  {"stall", Mode::Stall},   {"unplug", Mode::Unplug}};
    for (const auto& [name, mode] : names)
        EXPECT_EQ(ParseDeviceOptions({"--mode", name}).command.device.mode, mode) << name;
}

// says is a part of the expected message, chosen to name the option or the offending value.
struct BadCase {
    const char* name;
    Args args;
    const char* says;

    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadOptions : public testing::TestWithParam<BadCase> {};

// An accepted row fails as well: its error would be empty, and no part in the table is found in an
// empty text.
TEST_P(BadOptions, AreRefusedWithAClearMessage)
{
    const ParsedDeviceCommand parsed = ParseDeviceOptions(GetParam().args);
    EXPECT_NE(parsed.error.find(GetParam().says), std::string::npos) << parsed.error;
}

// Numbers must be whole and in range: "12ms" and "1e3" begin with valid digits, yet are refused
// and not cut to 12 or 1. 99999999999999999999 does not fit into 64 bits, and 3000000000 is above
// 2147483647, the largest signed 32-bit value. An idle time of 0 is refused, although a pace of 0
// is a good value in the table above.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    testing::Values(BadCase{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
                    BadCase{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
                    BadCase{"StrayArgument", {"pic.orv"}, "unexpected argument 'pic.orv'"},
                    BadCase{"MissingValue", {"--idle"}, "option '--idle' needs a value"},
                    BadCase{"ZeroIdle", {"--idle", "0"}, "'--idle' takes milliseconds"},
                    BadCase{"UnitsAfterANumber", {"--idle", "12ms"}, "not '12ms'"},
                    BadCase{"NegativePace", {"--pace-us", "-1"}, "'--pace-us'"},
                    BadCase{"HugeAnswerDelay", {"--answer-delay", "99999999999999999999"}, "'--answer-delay'"},
                    BadCase{"NegativeHold", {"--hold", "-1"}, "'--hold' takes milliseconds"},
                    BadCase{"StartWithOneNumber", {"--start", "5"}, "X,Y"},
                    BadCase{"StartWithAnEmptyY", {"--start", "5,"}, "X,Y"},
                    BadCase{"StartWithThreeNumbers", {"--start", "1,2,3"}, "X,Y"},
                    BadCase{"StartBeyondThePlane", {"--start", "3000000000,0"}, "X,Y"},
                    BadCase{"UnknownMode", {"--mode", "loud"}, "not 'loud'"},
                    BadCase{"StallCountWithoutStall", {"--stall-after", "5"}, "goes with '--mode stall'"},
                    BadCase{"StallCountInExponentForm", {"--mode", "stall", "--stall-after", "1e3"}, "'--stall-after'"},
                    BadCase{"ValueForAFlag", {"--once=yes"}, "'--once' takes no value"},
                    BadCase{"ValueForNoReturn", {"--no-return=1"}, "'--no-return' takes no value"},
                    BadCase{"EmptyPath", {"--out", ""}, "'--out' needs a path"}),
    [](const testing::TestParamInfo<BadCase>& c) { return std::string(c.param.name); });

// The list is kept by hand, so a new option has to be added here for its place in the usage text
// to be checked.
TEST(DeviceUsage, ListsEveryOption)
{
    const std::string usage = DeviceUsage();
    for (const char* option : {"--link", "--out", "--start", "--idle", "--pace-us", "--mode", "--stall-after",
                               "--answer-delay", "--hold", "--once", "--stay", "--no-return", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
