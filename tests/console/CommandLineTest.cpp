/*
 * Checks how argument lists become a CommandLine, and what the help and version texts say. Most
 * parsing tests are tables: a row gives the arguments after the program name, the test puts
 * "orvindel" in front, calls ParseCommandLine and compares the fields. Error rows look for a part
 * of the message, so its wording can grow around that part. Two further functions are tested that
 * look at raw arguments: LostOption compares what was given with what Qt left, and
 * NamesHeadlessSend looks for a send without a window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using Action = CommandLine::Action;

// One row of the table; the name also becomes the test's name, so it must be unique and made of
// letters and digits.
struct ParseCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
    std::string file;
    std::string port;
    // A part of the error text, when action is Error.
    std::string error;
};

// GoogleTest finds this overload through the argument's type and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseArguments : public testing::TestWithParam<ParseCase> {};

// The file and port are compared for errors too, so a refused command line must leave both empty,
// even where a good file came first, as in "TwoFiles".
TEST_P(ParseArguments, GivesThisCommand)
{
    const ParseCase& c = GetParam();
    // The parser expects the program's name at index 0. No null pointer is added at the end, so
    // the count passed along is the sole limit of the array.
    std::vector<const char*> argv{"orvindel"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.port, c.port);
    if (c.action == Action::Error) {
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    } else {
        EXPECT_EQ(line.error, "");
    }
}

// Order matters in several rows. "--help --bogus" shows the help while "--bogus --help" is an
// error, so the first of the two decides. After "--", the text "--odd name.orv" is a file although
// it begins with dashes, and "-" by itself is a file as well.
INSTANTIATE_TEST_SUITE_P(Cases, ParseArguments,
    testing::Values(
        ParseCase{"Nothing", {}, Action::Run, "", "", ""},
        ParseCase{"File", {"star.orv"}, Action::Run, "star.orv", "", ""},
        ParseCase{"PortThenFile", {"--port", "/dev/ttyUSB0", "a.orv"}, Action::Run, "a.orv", "/dev/ttyUSB0", ""},
        ParseCase{"FileThenPortWithEquals", {"a.orv", "--port=/dev/pts/3"}, Action::Run, "a.orv", "/dev/pts/3", ""},
        ParseCase{"Version", {"--version"}, Action::ShowVersion, "", "", ""},
        ParseCase{"HelpWinsOverLaterMistake", {"--help", "--bogus"}, Action::ShowHelp, "", "", ""},
        ParseCase{"MistakeBeforeHelp", {"--bogus", "--help"}, Action::Error, "", "", "unknown option '--bogus'"},
        ParseCase{"SingleDashOption", {"-x"}, Action::Error, "", "", "unknown option '-x'"},
        ParseCase{"PortWithoutDevice", {"--port"}, Action::Error, "", "", "'--port' needs a DEVICE"},
        ParseCase{"PortWithEmptyDevice", {"--port="}, Action::Error, "", "", "'--port' needs a DEVICE"},
        ParseCase{"ValueForAFlag", {"--version=2"}, Action::Error, "", "", "'--version' takes no value"},
        ParseCase{"TwoFiles", {"a.orv", "b.orv"}, Action::Error, "", "", "only one FILE"},
        ParseCase{"DashDashEndsOptions", {"--", "--odd name.orv"}, Action::Run, "--odd name.orv", "", ""},
        ParseCase{"LoneDashIsAFile", {"-"}, Action::Run, "-", "", ""},
        ParseCase{"ListPortsTakesAPortToo", {"--list-ports", "--port", "COM2"}, Action::ListPorts, "", "COM2", ""},
        ParseCase{"ProgramWithoutFile", {"--program"}, Action::Error, "", "", "'--program' needs a FILE"},
        ParseCase{"ProgramAndAnotherFile", {"--program", "a.orv", "b.orv"}, Action::Error, "", "", "one more"},
        ParseCase{"ProgramTwice", {"--program", "a.orv", "--program=b.orv"}, Action::Error, "", "", "'a.orv' and 'b.orv' were given"}),
    [](const testing::TestParamInfo<ParseCase>& c) { return std::string(c.param.name); });

// The picture to send is kept in program, while file stays empty: that one is for a picture named
// without --program. Both spellings of a value, separate and after '=', must give the same result
// in either order.
TEST(ParseProgram, NamesThePictureAndAPortOnEitherSide)
{
    for (const std::vector<const char*>& argv : {std::vector<const char*>{"orvindel", "--program", "p.orv", "--port", "/dev/pts/4"},
             std::vector<const char*>{"orvindel", "--port=/dev/pts/4", "--program=p.orv"}}) {
        const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, Action::Program);
        EXPECT_EQ(line.program, "p.orv");
        EXPECT_EQ(line.port, "/dev/pts/4");
        EXPECT_EQ(line.file, "");
    }
}

struct TimeoutCase {
    const char* name;
    std::vector<const char*> arguments;
    std::optional<std::chrono::milliseconds> timeout;
    // A part of the error text; empty when the arguments are good.
    std::string error;
};

void PrintTo(const TimeoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseTimeout : public testing::TestWithParam<TimeoutCase> {};

// The rows add their arguments to a valid --program command, so an error can come from --timeout
// alone. The timeout is compared for good rows and ignored for those that expect an error.
TEST_P(ParseTimeout, GivesThisLimit)
{
    const TimeoutCase& c = GetParam();
    std::vector<const char*> argv{"orvindel", "--program", "p.orv"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (c.error.empty()) {
        EXPECT_EQ(line.action, Action::Program) << line.error;
        EXPECT_EQ(line.timeout, c.timeout);
    } else {
        EXPECT_EQ(line.action, Action::Error);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

using std::chrono::milliseconds;

// Seconds become whole milliseconds, rounded up: 0.0015 s is 1.5 ms and gives 2, so a tiny limit
// does not shrink towards zero. "1e400" is beyond the range of a double, and "nan" is something
// number parsers may accept, so both need their own refusal.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTimeout,
    testing::Values(
        TimeoutCase{"NoneByDefault", {}, std::nullopt, ""},
        TimeoutCase{"WholeSeconds", {"--timeout", "30"}, milliseconds(30000), ""},
        TimeoutCase{"FractionRoundsUp", {"--timeout=0.0015"}, milliseconds(2), ""},
        TimeoutCase{"Zero", {"--timeout", "0"}, std::nullopt, "'--timeout' takes a number of seconds above 0"},
        TimeoutCase{"Negative", {"--timeout", "-1"}, std::nullopt, "not '-1'"},
        TimeoutCase{"WithUnits", {"--timeout", "5s"}, std::nullopt, "not '5s'"},
        TimeoutCase{"NotANumber", {"--timeout", "nan"}, std::nullopt, "not 'nan'"},
        TimeoutCase{"Endless", {"--timeout", "1e400"}, std::nullopt, "not '1e400'"},
        TimeoutCase{"Missing", {"--timeout"}, std::nullopt, "'--timeout' needs a SECONDS"}),
    [](const testing::TestParamInfo<TimeoutCase>& c) { return std::string(c.param.name); });

// This shares its suite name with the fixture above, which works because the table's tests run as
// "Cases/ParseTimeout". The test names must still differ, since both macros build a class name
// from the suite and the test.
TEST(ParseTimeout, GoesOnlyWithProgram)
{
    const std::vector<const char*> argv{"orvindel", "--timeout", "5", "a.orv"};
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, Action::Error);
    EXPECT_NE(line.error.find("'--timeout' goes with '--program'"), std::string::npos) << line.error;
}

// given is what the user typed and left is what remains, both without the program's name; lost is
// the option expected back, or empty when none of ours is gone.
struct LostCase {
    const char* name;
    std::vector<std::string> given;
    std::vector<const char*> left;  // what Qt left of them
    std::string lost;
};

// Qt removes its own options together with their values, so "-style --port=B" loses the port as if
// it were a style. The function has to report that.
TEST(LostOption, IsAnOptionOfOursThatQtTookOut)
{
    // "OneOfTwoEqualOnes" needs counting and not a mere search: "--port" was given twice and is
    // left once, so one was taken. "-style" and "Fusion" may vanish unreported because they are
    // not ours, and what follows "--" is no option even when it looks like one.
    const LostCase cases[] = {
        {"NothingTaken", {"-style", "Fusion", "--port=B"}, {"--port=B"}, ""},
        {"TakenAsAValue", {"-style", "--port=B", "a.orv"}, {"a.orv"}, "--port=B"},
        {"OneOfTwoEqualOnes", {"--port", "A", "-style", "--port"}, {"--port", "A"}, "--port"},
        {"ProgramTaken", {"-session", "--program=p.orv"}, {}, "--program=p.orv"},
        {"FileIsNoOption", {"-style", "--odd.orv"}, {}, ""},
        {"AfterTheEndOfOptions", {"--", "--port=B"}, {"--"}, ""},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> argv{"orvindel"};
        argv.insert(argv.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(LostOption(c.given, static_cast<int>(argv.size()), argv.data()), c.lost);
    }
}

TEST(NamesHeadlessSend, SeesProgramAmongMistakesButNotAfterTheEndOfOptions)
{
    // Both lists are faulty command lines, one where "-style" could take "--program" as its value
    // and one with an unknown option. They must still count as sends.
    const std::vector<const char*> sends[] = {
        {"orvindel", "-style", "--program", "p.orv"}, {"orvindel", "--bogus", "--program=p.orv"}};
    for (const auto& argv : sends)
        EXPECT_TRUE(NamesHeadlessSend(static_cast<int>(argv.size()), argv.data())) << argv[2];
    // Here "--program" comes after "--", which makes it a file name, so this does not count as a
    // send.
    const std::vector<const char*> windows[] = {{"orvindel", "-style", "x"}, {"orvindel", "--", "--program"}};
    for (const auto& argv : windows)
        EXPECT_FALSE(NamesHeadlessSend(static_cast<int>(argv.size()), argv.data())) << argv[2];
}

TEST(CommandLineTexts, HelpNamesEveryOption)
{
    // A new option has to be added to this list by hand, with its placeholder, or its absence from
    // the help goes unnoticed.
    for (const ProgramKind kind : {ProgramKind::Window, ProgramKind::Console}) {
        const std::string help = UsageText(kind);
        for (const char* option : {"--port DEVICE", "--program FILE", "--timeout SECONDS", "--list-ports", "--help", "--version", "ORVINDEL_PORT"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineTexts, OnlyTheWindowProgramOpensAFileOrTakesQtOptions)
{
    // Finding the text at position 0 with rfind is a test for how the help starts; the search does
    // not run on through the rest.
    EXPECT_EQ(UsageText(ProgramKind::Window).rfind("Usage: orvindel [OPTION]... [FILE]\n", 0), 0u);
    EXPECT_NE(UsageText(ProgramKind::Window).find("-platform"), std::string::npos);
    EXPECT_EQ(UsageText(ProgramKind::Console).rfind("Usage: orvindel-cli [OPTION]...\n", 0), 0u);
    EXPECT_EQ(UsageText(ProgramKind::Console).find("FILE is a picture"), std::string::npos);
    EXPECT_EQ(UsageText(ProgramKind::Console).find("-platform"), std::string::npos);
}

// The facts of the Windows version block, which every system's --version prints.
TEST(CommandLineTexts, VersionGivesTheProjectVersionThenTheVersionBlock)
{
    // The whole text is compared, so the order of the lines and the lack of a newline at the end
    // count too.
    EXPECT_EQ(VersionText(),
        "orvindel 1.0.0.1\n"
        "FileDescription: Orvindel MFC Application\n"
        "FileVersion: 1, 0, 0, 1\n"
        "InternalName: Orvindel\n"
        "LegalCopyright: Copyright (C) the Orvindel developers\n"
        "OriginalFilename: Orvindel.EXE\n"
        "ProductName: Orvindel Application\n"
        "ProductVersion: 1, 0, 0, 1\n"
        "Translation: 0x0409, 0x04B0");
}

}  // namespace
