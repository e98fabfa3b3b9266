/*
 * Tests the parts of the AVR harness on their own, with hand-picked pin levels, pulse totals,
 * register values and times in place of a running simulation. PulseCounter turns pin levels into a
 * position and a pulse count, and StepTrace uses running pulse totals to tell which expected steps
 * are complete. The pacing test passes in the current time itself, so nothing sleeps. Option
 * errors and report lines are compared as exact text, so a change of wording has to be made here
 * too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AvrOptions.h"
#include "LineRate.h"
#include "PictureReport.h"
#include "PulseCounter.h"
#include "StepTrace.h"
#include "WallClockPace.h"

namespace {

using namespace std::chrono_literals;

// Position is the net movement and Pulses the gross count. From 10 the pen goes to 11, then back
// to 10 and 9, which makes three pulses.
TEST(PulseCounter, CountsRisingEdgesInTheDirectionDirShowsThen)
{
    PulseCounter axis(10);
    axis.Dir(true);
    EXPECT_TRUE(axis.Step(true));
    EXPECT_FALSE(axis.Step(true)) << "a level that stays high is one pulse";
    EXPECT_FALSE(axis.Step(false)) << "a falling edge is no pulse";
    axis.Dir(false);
    EXPECT_TRUE(axis.Step(true));
    // The level has to fall before the next rise can count as a new pulse.
    axis.Step(false);
    EXPECT_TRUE(axis.Step(true));
    EXPECT_EQ(axis.Position(), 9);
    EXPECT_EQ(axis.Pulses(), 3u);

    axis.ClearPulses();
    EXPECT_EQ(axis.Pulses(), 0u);
    EXPECT_EQ(axis.Position(), 9) << "clearing the count moved the pen";

    // After a reset STEP was let go while high: its next rise is a pulse.
    axis.Release();
    // STEP was last seen high, so without the release this call would be no edge. The position
    // goes from 9 to 8.
    EXPECT_TRUE(axis.Step(true));
    EXPECT_EQ(axis.Position(), 8) << "a released DIR reads low, the negative direction";
}

// Expect queues signed steps, while Made takes the unsigned pulse totals so far and returns how
// many steps they newly complete. The totals needed here add up to 3,2 for the first step, then
// 4,2 for the second and, as the third is empty, 4,2 again.
TEST(StepTrace, AStepIsMadeOnceBothAxesHaveHadItsPulses)
{
    StepTrace trace;
    trace.Expect(3, -2);
    trace.Expect(-1, 0);
    trace.Expect(0, 0);
    EXPECT_EQ(trace.Made(3, 1), 0u) << "y still owes a pulse";
    EXPECT_EQ(trace.Made(3, 2), 1u);
    EXPECT_EQ(trace.Made(3, 2), 0u) << "a step was counted twice";
    EXPECT_EQ(trace.Made(4, 2), 2u) << "the empty step after the last pulse is made with it";
    EXPECT_EQ(trace.Waiting(), 0u);
}

TEST(StepTrace, PulsesOfTheNextStepDoNotFinishTheOneBefore)
{
    // A firmware that ran x ahead into the next step before y was done.
    StepTrace trace;
    // The steps need totals of 2,2 and 4,2. Four x pulses would do for both, but with one y pulse
    // the first is unfinished and holds back the second.
    trace.Expect(2, 2);
    trace.Expect(2, 0);
    EXPECT_EQ(trace.Made(4, 1), 0u);
    EXPECT_EQ(trace.Made(4, 2), 2u);

    // After Clear the needed totals start from zero again, so the caller's pulse totals must
    // restart too. Had the old 4,2 stayed, this step would need 5,2 and Made(1, 0) would return 0.
    trace.Clear();
    trace.Expect(1, 0);
    EXPECT_EQ(trace.Made(0, 0), 0u) << "Clear left the old totals behind";
    EXPECT_EQ(trace.Made(1, 0), 1u);
}

// The rate is clock / (16 * (UBRR + 1)), with 8 in place of 16 under U2X: 16,000,000 / (16 * 104)
// = 9615. It is judged against 9600 bit/s, and the cases put the limit between 1.7 % and 2.1 %
// off.
TEST(LineRate, TheUsualRegisterValuesReadTheLine)
{
    struct Case {
        std::uint32_t clock;
        std::uint16_t ubrr;
        bool u2x;
        bool reads;
    };
    const Case cases[] = {
        {16'000'000, 103, false, true},  // 9615 bit/s, 0.2 % fast
        {16'000'000, 207, true, true},   // the same with U2X
        {16'000'000, 207, false, false}, // 4808: the 4800 setting
        {8'000'000, 103, false, false},  // a 16 MHz build on an 8 MHz board
        {16'000'000, 16, false, false},  // 58824: the 57600 setting
        {16'000'000, 102, false, true},  // 9709 bit/s, 1.1 % fast
        {16'000'000, 101, false, false}, // 9804 bit/s, 2.1 % fast: just outside
        {16'000'000, 211, true, true},   // 9434 bit/s, 1.7 % slow
    };
    for (const Case& c : cases) {
        const double rate = UartBitRate(c.clock, c.ubrr, c.u2x);
        EXPECT_EQ(ReadsTheLine(rate), c.reads) << c.clock << " Hz, UBRR " << c.ubrr << ": " << rate;
    }
    EXPECT_NEAR(UartBitRate(16'000'000, 103, false), 9615.4, 0.1);
}

TEST(WallClockPace, WaitsWhileAheadAndStartsAfreshWhenFarBehind)
{
    using Clock = WallClockPace::Clock;
    // At 16 MHz, 16,000 cycles last 1 ms. The 50 ms is the lag that is still caught up before the
    // pace gives up and anchors afresh.
    WallClockPace pace(16'000'000, 50ms);
    const Clock::time_point start{};
    pace.Anchor(1000, start);
    EXPECT_EQ(pace.Ahead(1000 + 16'000, start), 1ms);
    EXPECT_EQ(pace.Ahead(1000 + 16'000, start + 1ms), Clock::duration::zero());
    EXPECT_EQ(pace.Ahead(1000 + 16'000, start + 40ms), Clock::duration::zero()) << "a small lag is caught up";
    EXPECT_EQ(pace.Slips(), 0u);
    // The simulation is due at 1 ms but the clock shows 100 ms, a lag of 99 ms. That is over the
    // limit, so cycle 17,000 is now tied to start + 100 ms.
    EXPECT_EQ(pace.Ahead(1000 + 16'000, start + 100ms), Clock::duration::zero());
    EXPECT_EQ(pace.Slips(), 1u);
    EXPECT_EQ(pace.Ahead(1000 + 32'000, start + 100ms), 1ms) << "not anchored afresh at the slip";
    // This is 16,000,000 cycles after the new anchor at cycle 17,000, so exactly one second later.
    EXPECT_EQ(pace.WallTime(1000 + 16'000 * 1000 + 16'000), start + 100ms + 1s);
}

TEST(AvrOptions, ReadsEveryOptionAndRefusesWhatItDoesNotKnow)
{
    // Covers both spellings, `--name value` and `--name=value`, and a value that itself begins
    // with a dash. `--stay` is left out because it is refused together with `--pictures`.
    const ParsedAvrCommand all = ParseAvrOptions({"--mcu", "atmega2560", "--firmware=f.elf", "--link", "/tmp/l",
                                                  "--trace", "t.txt", "--out", "o.svg", "--start", "-5,7",
                                                  "--boot-delay", "1500", "--pictures", "2", "--timing",
                                                  "--no-reset", "--drop-answers", "3", "--bad-frame", "41"});
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.command.mcu, "atmega2560");
    EXPECT_EQ(all.command.firmware, "f.elf");
    EXPECT_EQ(all.command.link, "/tmp/l");
    EXPECT_EQ(all.command.trace, "t.txt");
    EXPECT_EQ(all.command.out, "o.svg");
    EXPECT_EQ(all.command.start, (Point{-5, 7}));
    EXPECT_EQ(all.command.bootDelay, 1500ms);
    EXPECT_EQ(all.command.pictures, 2);
    EXPECT_TRUE(all.command.timing);
    EXPECT_FALSE(all.command.stay);
    EXPECT_TRUE(all.command.mcuGiven);
    EXPECT_TRUE(all.command.noReset);
    EXPECT_EQ(all.command.dropAnswers, 3);
    EXPECT_EQ(all.command.badFrame, 41);

    // With no arguments the defaults show. The options refuse 0 for pictures and the bad frame, so
    // 0 there can only mean not given; `mcuGiven` likewise tells the default chip from one that
    // was asked for.
    const ParsedAvrCommand none = ParseAvrOptions({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.command.timing);
    EXPECT_EQ(none.command.mcu, "atmega328p");
    EXPECT_EQ(none.command.pictures, 0);
    EXPECT_FALSE(none.command.mcuGiven);
    EXPECT_FALSE(none.command.noReset);
    EXPECT_EQ(none.command.dropAnswers, 0);
    EXPECT_EQ(none.command.badFrame, 0);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case bad[] = {
        {{"--mcu", "attiny85"}, "option '--mcu' takes atmega328p or atmega2560, not 'attiny85'"},
        {{"--start", "5"}, "option '--start' takes X,Y in whole numbers, not '5'"},
        {{"--boot-delay", "-1"}, "option '--boot-delay' takes milliseconds, a whole number from 0 to 60000, not '-1'"},
        {{"--pictures", "0"}, "option '--pictures' takes a count, a whole number from 1 to 1000000, not '0'"},
        {{"--trace"}, "option '--trace' needs a value"},
        {{"--out="}, "option '--out' needs a path"},
        {{"--stay=1"}, "option '--stay' takes no value"},
        {{"--no-reset=1"}, "option '--no-reset' takes no value"},
        {{"--drop-answers", "-1"}, "option '--drop-answers' takes a count, a whole number from 0 to 1000000, not '-1'"},
        {{"--bad-frame", "0"}, "option '--bad-frame' takes a byte's number, a whole number from 1 to 1000000000, not '0'"},
        {{"--timing=yes"}, "option '--timing' takes no value"},
        {{"--stay", "--pictures", "1"}, "options '--stay' and '--pictures' do not go together"},
        {{"--speed", "2"}, "unknown option '--speed'"},
        {{"picture.orv"}, "unexpected argument 'picture.orv'"},
    };
    // The first argument names the failing case, so each case needs at least one: front() on an
    // empty vector is undefined.
    for (const Case& c : bad)
        EXPECT_EQ(ParseAvrOptions(c.args).error, c.error) << c.args.front();
}

TEST(PictureReport, OneLineWithEveryFigure)
{
    PictureReport report;
    report.handshakeBytes = 3;
    report.stepPairs = 999;
    report.xPulses = 4021;
    report.yPulses = 377;
    report.x = 12;
    report.y = -40;
    report.holds = 2;
    report.longestHoldMs = 41.6;
    report.overruns = 0;
    // `lost` has not been set yet, so the line also relies on its default of 0. The hold of 41.6
    // ms is rounded to 42, not cut off.
    EXPECT_EQ(ReportLine("picture 1", report),
              "orvindel-avr: picture 1: 3 handshake bytes, 999 step pairs, 4021 x pulses, 377 y pulses, pen at 12,-40, "
              "2 CTS holds, longest 42 ms, 0 overruns, 0 steps lost");
    report.handshakeBytes = 1;
    report.lost = 1;
    // The first 46 characters end just after the handshake count, enough to show the singular
    // "byte" before its comma.
    EXPECT_EQ(ReportLine("picture 1", report).substr(0, 46), "orvindel-avr: picture 1: 1 handshake byte, 999");
    EXPECT_TRUE(ReportLine("picture 1", report).ends_with(", 1 step lost"));

    // The times are printed in a fixed order, bytes before steps and pulses, not sorted: the last
    // byte at 14.5 comes after the first step at 12.01. Six decimals turn 20.0000004 into
    // 20.000000.
    EXPECT_EQ(TimingLine("picture 2", {12.0001, 14.5, 12.01, 12.25, 20.0000004}),
              "orvindel-avr: picture 2 timing: first byte 12.000100, last byte 14.500000, first step 12.010000, "
              "first pulse 12.250000, last pulse 20.000000");
}

}  // namespace
