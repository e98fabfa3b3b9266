#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSide.h"

// The harness on its own, with a firmware made to exercise it (probe/Probe.c):
// that firmware echoes what it gets, starts with '!', pulses the axes on
// X/x/Y/y, moves the pen on P/p, holds CTS off for 300 ms on H, is deaf for
// 10 ms on B, and on T reports the gaps between the last bytes it received.
namespace {

using namespace std::chrono_literals;

const std::string kProbe = ORVINDEL_PROBE_DIR "/probe.elf";
const std::string kSlowUartProbe = ORVINDEL_PROBE_DIR "/probe-4800.elf";
constexpr const char* kListening = "orvindel-avr: listening on ";

std::vector<std::string> Harness(std::vector<std::string> args)
{
    args.insert(args.begin(), ORVINDEL_AVR_PROGRAM);
    return args;
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string Receive(ProgramSide& line, std::size_t count, std::chrono::milliseconds limit = 3000ms)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        if (const auto byte = line.Receive(20ms))
            got.push_back(static_cast<char>(*byte));
    }
    return got;
}

unsigned Word(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

TEST(HarnessProbe, FeedsOneByteEachFrameOfA9600BitLine)
{
    const std::string link = testing::TempDir() + "orvindel-avr-probe-link";
    ChildProcess harness(Harness({"--firmware", kProbe, "--stay", "--link", link}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::read_symlink(link), *path);
    ProgramSide line(link);
    ASSERT_EQ(Receive(line, 1), "!") << "the firmware did not start when the line was opened";

    // Sent in one write, so the harness alone sets their pace. At 2 MHz a
    // 10-bit frame of 9600 bit/s is 2083.3 ticks of the probe's timer.
    ASSERT_TRUE(line.Send(Bytes(std::string(30, 'a') + "T")));
    const std::string echo = Receive(line, 35);
    ASSERT_EQ(echo.size(), 35u);
    EXPECT_EQ(echo.substr(0, 30), std::string(30, 'a'));
    EXPECT_GE(Word(echo, 30), 2082u);
    EXPECT_LE(Word(echo, 32), 2085u);
    EXPECT_EQ(echo.back(), 'T');

    harness.Signal(SIGTERM);
    EXPECT_EQ(harness.Exit(5000ms), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "link left behind";
    EXPECT_EQ(harness.RestOf(false),
              "orvindel-avr: unfinished: 0 handshake bytes, 0 step pairs, 0 x pulses, 0 y pulses, pen at 0,0, 0 CTS "
              "holds, longest 0 ms, 0 overruns, 0 steps lost\n");
}

TEST(HarnessProbe, CtsOffStopsBothTheFeedAndTheProgramsWrites)
{
    ChildProcess harness(Harness({"--firmware", kProbe, "--stay"}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    ProgramSide line(*path);
    ASSERT_EQ(Receive(line, 1), "!");

    ASSERT_TRUE(line.Send(Bytes("Habc")));
    // The probe counts the bytes that reach it during its hold, and sends the count first.
    EXPECT_EQ(Receive(line, 1), std::string(1, '\0')) << "bytes were fed while CTS was off";
    EXPECT_EQ(Receive(line, 4), "Habc");

    ASSERT_TRUE(line.Send(Bytes("H")));
    ASSERT_TRUE(Eventually([&] { return line.WriteError() == EAGAIN; }, 2000ms)) << "the program could still write";
    EXPECT_EQ(Receive(line, 2), std::string("\0H", 2));
    EXPECT_TRUE(Eventually([&] { return line.WriteError() == 0; }, 3000ms)) << "writes stayed stopped";

    harness.Signal(SIGTERM);
    EXPECT_EQ(harness.Exit(5000ms), 0);
    EXPECT_NE(harness.RestOf(false).find("2 CTS holds, longest 300 ms, 0 overruns"), std::string::npos);
}

TEST(HarnessProbe, CountsPulsesWithTheirDirectionAndEndsThePictureWithThePen)
{
    ChildProcess harness(Harness({"--firmware", kProbe, "--start", "10,20", "--pictures", "1"}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    ProgramSide line(*path);
    ASSERT_EQ(Receive(line, 1), "!");
    // B makes the firmware deaf for ten frames while the z's keep coming.
    const std::string commands = "PXXXxYYyy" "Y" "B" + std::string(20, 'z') + "p";
    ASSERT_TRUE(line.Send(Bytes(commands)));
    // Only up to B: the pen's rise ends the run, which may cut the rest short.
    EXPECT_EQ(Receive(line, 11), "PXXXxYYyyYB");

    const auto summary = harness.LineStarting("orvindel-avr: picture 1: ", 3000ms);
    ASSERT_TRUE(summary);
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(*summary, figures,
                                 std::regex("0 handshake bytes, 0 step pairs, 4 x pulses, 5 y pulses, pen at 12,21, "
                                            "0 CTS holds, longest 0 ms, ([0-9]+) overruns, 0 steps lost")))
        << *summary;
    EXPECT_GT(std::stoi(figures[1]), 0) << "ten frames without reading went unseen";
    EXPECT_EQ(harness.Exit(5000ms), 0) << "--pictures 1 did not end it";
}

TEST(HarnessProbe, OpeningTheLineResetsTheBoardAndABootloaderSwallowsWhatComesFirst)
{
    ChildProcess harness(Harness({"--firmware", kProbe, "--stay", "--boot-delay", "300"}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    for (int open = 0; open < 2; ++open) {
        ProgramSide line(*path);
        ASSERT_TRUE(line.Send(Bytes("X")));
        EXPECT_EQ(Receive(line, 1), "!") << "open " << open << ": no reset, or the bootloader let a byte through";
        ASSERT_TRUE(line.Send(Bytes("X")));
        EXPECT_EQ(Receive(line, 1), "X");
        EXPECT_EQ(Receive(line, 1, 100ms), "") << "open " << open;
    }
    harness.Signal(SIGTERM);
    EXPECT_EQ(harness.Exit(5000ms), 0);
    // Pulses with the pen up move it without drawing.
    EXPECT_NE(harness.RestOf(false).find("0 x pulses, 0 y pulses, pen at 2,0"), std::string::npos)
        << "the pen's position did not survive the reset";
}

TEST(HarnessProbe, OpeningTheLineWhileThePenIsDownCutsThePictureShort)
{
    ChildProcess harness(Harness({"--firmware", kProbe, "--pictures", "1"}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    {
        ProgramSide line(*path);
        ASSERT_EQ(Receive(line, 1), "!");
        ASSERT_TRUE(line.Send(Bytes("PX")));
        ASSERT_EQ(Receive(line, 2), "PX");
    }
    ProgramSide again(*path);
    EXPECT_EQ(harness.LineStarting("orvindel-avr: picture 1", 3000ms),
              " (cut short by a reset): 0 handshake bytes, 0 step pairs, 1 x pulses, 0 y pulses, pen at 1,0, 0 CTS "
              "holds, longest 0 ms, 0 overruns, 0 steps lost");
    EXPECT_EQ(harness.Exit(5000ms), 0);
}

TEST(HarnessProbe, SaysSoWhenTheFirmwaresUartCannotReadTheLine)
{
    ChildProcess harness(Harness({"--firmware", kSlowUartProbe, "--stay"}));
    const auto path = harness.LineStarting(kListening, 5000ms);
    ASSERT_TRUE(path);
    ProgramSide line(*path);
    ASSERT_EQ(Receive(line, 1), "!");
    ASSERT_TRUE(line.Send(Bytes("a")));
    Receive(line, 1);
    harness.Signal(SIGTERM);
    EXPECT_EQ(harness.Exit(5000ms), 0);
    // A busy machine may add a note that the simulation fell behind.
    EXPECT_EQ(harness.RestOf(true).rfind(
                  "orvindel-avr: the firmware's UART runs at 4808 bit/s (UBRR 207), more than 2 % from the line's 9600: "
                  "a real line would garble every byte\n",
                  0),
              0u);
}

TEST(HarnessProbe, RefusesAnImageItCannotRead)
{
    ChildProcess harness(Harness({"--firmware", "/nonexistent/image.elf"}));
    EXPECT_EQ(harness.Exit(5000ms), 1);
    EXPECT_EQ(harness.RestOf(true),
              "orvindel-avr: cannot read the firmware /nonexistent/image.elf: No such file or directory\n");
}

}  // namespace
