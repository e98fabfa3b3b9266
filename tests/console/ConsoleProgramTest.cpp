/*
 * Runs the console program inside the test process, with string streams in place of its output and
 * error, and checks its exit status and texts. RunConsole does this for the tests that need a full
 * run; PortListLine is called directly, because the ports of a machine cannot be chosen by a test.
 * The sending tests name a port that does not exist, so they end with the error for a port that
 * cannot be opened and need no device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCommands.h"
#include "PictureFiles.h"
#include "SavedEnvironment.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

struct ConsoleRun {
    // Starts at a value that no row expects, so a status that was not filled in cannot pass for a
    // success.
    int status = -1;
    std::string out;
    std::string err;
};

// The list is taken by value because the program's name is put in front. The pointers are
// collected after that insertion, which may move the strings, and they stay valid during the call
// because the list is not changed again.
ConsoleRun RunConsole(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "orvindel-cli");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    ConsoleRun run;
    run.status = RunConsoleProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// One run and its answer. An empty err demands silence on standard error, while an empty out puts
// no condition on standard output, since any text starts with an empty one.
struct ConsoleCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // The start of standard output and a part of standard error.
    std::string out;
    std::string err;
};

void PrintTo(const ConsoleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConsoleProgram : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleProgram, AnswersWithThisStatusAndText)
{
    const ConsoleCase& c = GetParam();
    const ConsoleRun run = RunConsole(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Status 2 stands for a mistake in the arguments and 1 for a well-formed command that failed, as
// when the picture cannot be opened.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleProgram,
    testing::Values(
        ConsoleCase{"Version", {"--version"}, 0, "orvindel 1.0.0.1\nFileDescription: ", ""},
        ConsoleCase{"HelpOfTheConsoleProgram", {"--help"}, 0, "Usage: orvindel-cli [OPTION]...\n", ""},
        ConsoleCase{"NothingToDoIsAMistake", {}, 2, "", "orvindel-cli: this program has no window"},
        ConsoleCase{"AFileAloneIsAMistake", {"star.orv"}, 2, "", "send a picture with --program FILE"},
        ConsoleCase{"UnknownOption", {"--bogus"}, 2, "", "orvindel-cli: unknown option '--bogus'\nTry 'orvindel-cli --help'"},
        ConsoleCase{"MissingPicture", {"--program", "no-such-picture.orv"}, 1, "",
            "orvindel: cannot open no-such-picture.orv"}),
    [](const testing::TestParamInfo<ConsoleCase>& c) { return std::string(c.param.name); });

// Which ports exist depends on the machine, so the test asks for some output and leaves its
// content open.
TEST(ConsoleProgramPorts, ListingSucceedsWithOrWithoutPorts)
{
    const ConsoleRun run = RunConsole({"--list-ports"});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.out.empty());
    EXPECT_EQ(run.err, "");
}

// byOption says whether --port or the environment names the missing port; advice is the part of
// the error that must point to that source.
struct NamedPortCase {
    const char* name;
    bool byOption;
    const char* advice;
};

class ConsoleProgramNamedPort : public testing::TestWithParam<NamedPortCase> {};

// A name may hold any byte but '/' and 0: one per line must stay one per line.
TEST(ConsoleProgramPorts, EachPortIsOneLineWhateverItsName)
{
    // A tab separates the columns and a newline ends the line, so either inside a name is written
    // as an escape. A backslash is doubled, which keeps a real one apart from an escape. Bytes
    // 0x07 and 0x7F become \x07 and \x7f, but the two bytes of the UTF-8 é pass unchanged.
    const std::pair<PortInfo, std::string> cases[] = {
        {{"/dev/ttyUSB0", "FT232R USB UART"}, "/dev/ttyUSB0\tFT232R USB UART\n"},
        {{"/dev/odd\nname", "two\nlines"}, "/dev/odd\\nname\ttwo\\nlines\n"},
        {{"/dev/tab\there", "back\\slash"}, "/dev/tab\\there\tback\\\\slash\n"},
        {{"/dev/bell\a\x7f", "caf\xC3\xA9"}, "/dev/bell\\x07\\x7f\tcaf\xC3\xA9\n"},
        {{"/dev/ttyS0", "serial", {}, true}, "/dev/ttyS0\tserial\tsystem console\n"},
    };
    for (const auto& [port, line] : cases)
        EXPECT_EQ(PortListLine(port), line);
}

// The port named must reach the transfer, and a missing one is met with advice
// on what named it.
TEST_P(ConsoleProgramNamedPort, SendsToItAndAdvisesOnItsSourceWhenItIsMissing)
{
    const NamedPortCase& c = GetParam();
    const TemporaryFolder folder("orvindel-console");
    const fs::path picture = folder / "two.orv";
    // The picture is valid, so the run gets past reading it and fails at the port.
    ASSERT_TRUE(WritePicture(picture, {{0, 0}, {1, 1}}));
    const std::string port = (folder / "no-such-port").string();
    const SavedEnvironment environment("ORVINDEL_PORT");
    // With --port the variable names another missing device. The error must show the option's
    // device, which proves that the option wins over the environment.
    SetEnvironment("ORVINDEL_PORT", c.byOption ? "/nonexistent/elsewhere" : port.c_str());
    std::vector<std::string> arguments{"--program", picture.string()};
    if (c.byOption)
        arguments.insert(arguments.end(), {"--port", port});
    const ConsoleRun run = RunConsole(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Could not get Port Handle\n", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Device: " + port), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.advice), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Sources, ConsoleProgramNamedPort,
    testing::Values(NamedPortCase{"Option", true, "The device was named with --port"},
        NamedPortCase{"Environment", false, "The device was named in ORVINDEL_PORT"}),
    [](const testing::TestParamInfo<NamedPortCase>& p) { return std::string(p.param.name); });

}  // namespace
