/*
 * Checks with real signals how StopSignals takes over the stops while it lives, cancels a watched
 * DeviceTransfer when one arrives and puts the earlier state back when it ends. SignalState takes
 * snapshots before, during and after that life, which the tests compare. Dispositions belong to
 * the whole process, so the fixture saves them and the thread's mask before each test and restores
 * them afterwards. A signal sent to the process may be handled on another thread, so the tests
 * wait with Eventually for its effect before they read the rest.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "DeviceTransfer.h"
#include "Eventually.h"
#include "RecordingReport.h"
#include "StopSignals.h"

namespace {

constexpr int kStopsAndPipe[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The dispositions of the stops and of SIGPIPE, and this thread's mask.
struct SignalState {
    void (*handlers[std::size(kStopsAndPipe)])(int);
    sigset_t mask;

    static SignalState Now()
    {
        // The handlers are stored in the order of kStopsAndPipe, and HandlerOf finds them again by
        // the same index.
        SignalState state{};
        for (std::size_t i = 0; i < std::size(kStopsAndPipe); ++i) {
            struct sigaction now {};
            // A null new action makes sigaction only report the present one.
            sigaction(kStopsAndPipe[i], nullptr, &now);
            state.handlers[i] = now.sa_handler;
        }
        // With a null new set the mask is only read, and SIG_SETMASK has no effect.
        pthread_sigmask(SIG_SETMASK, nullptr, &state.mask);
        return state;
    }
    bool Blocks(int signal) const { return sigismember(&mask, signal) == 1; }
    // A const method that takes a signal and returns a pointer to its handler. Ask only for
    // signals in kStopsAndPipe: the nullptr for others is, on common systems, the same value as
    // SIG_DFL.
    void (*HandlerOf(int signal) const)(int)
    {
        for (std::size_t i = 0; i < std::size(kStopsAndPipe); ++i) {
            if (kStopsAndPipe[i] == signal)
                return handlers[i];
        }
        return nullptr;
    }
};

// Puts back what a test changed of the process's signals.
class StopSignalsOnPosix : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole sigaction is kept, with its flags and its own mask, not just the handler.
        for (std::size_t i = 0; i < std::size(kStopsAndPipe); ++i)
            sigaction(kStopsAndPipe[i], nullptr, &before[i]);
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    }
    void TearDown() override
    {
        // The dispositions go back before the mask, so that a signal let through by the old mask
        // meets the old action.
        for (std::size_t i = 0; i < std::size(kStopsAndPipe); ++i)
            sigaction(kStopsAndPipe[i], &before[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }

    struct sigaction before[std::size(kStopsAndPipe)] {};
    sigset_t mask{};
    // Declared before the transfer that is built with it, and so destroyed after it.
    RecordingReport report;
    DeviceTransfer transfer{"orvindel-unopened-device", report};
};

// Does nothing; its address differs from SIG_DFL and SIG_IGN, so a snapshot can tell that this
// very handler was put back.
extern "C" void Unused(int) {}

// What the process has set up before StopSignals is made.
struct FoundCase {
    const char* name;
    bool hangUpIgnored;
    bool interruptBlocked;
    bool pipeHandled;
};

class FoundSignals : public StopSignalsOnPosix, public testing::WithParamInterface<FoundCase> {};

TEST_P(FoundSignals, ArePutBackAsTheyWereAndTheStopsTakenWhileItLives)
{
    const FoundCase& c = GetParam();
    if (c.hangUpIgnored)
        signal(SIGHUP, SIG_IGN);
    if (c.pipeHandled)
        signal(SIGPIPE, Unused);
    if (c.interruptBlocked) {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        // SIG_BLOCK adds the interrupt to the mask and leaves the other signals in it as they
        // were.
        pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    }
    // Taken after the case's own changes, so the comparison at the end is with these and not with
    // the state the test began in.
    const SignalState found = SignalState::Now();
    {
        // The inner scope ends the life of StopSignals before the last snapshot is taken.
        StopSignals stop;
        const SignalState during = SignalState::Now();
        // This holds even where the case had installed a handler; with SIGPIPE ignored, a write to
        // a broken pipe fails with EPIPE instead of raising the signal.
        EXPECT_EQ(during.HandlerOf(SIGPIPE), SIG_IGN);
        // The port's workers and any other thread made now leave the stops to StopSignals.
        SignalState ofAThread{};
        // A new thread inherits the mask of the thread that makes it. The join comes before the
        // snapshot is read, so the two threads never touch it at once.
        std::thread([&ofAThread] { ofAThread = SignalState::Now(); }).join();
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(signal);
            // Ignored on purpose (nohup): left so.
            if (found.HandlerOf(signal) == SIG_IGN) {
                EXPECT_EQ(during.HandlerOf(signal), SIG_IGN);
                continue;
            }
            EXPECT_NE(during.HandlerOf(signal), SIG_DFL);
            EXPECT_NE(during.HandlerOf(signal), SIG_IGN);
            EXPECT_TRUE(ofAThread.Blocks(signal));
        }
    }
    const SignalState after = SignalState::Now();
    for (const int signal : kStopsAndPipe) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(after.HandlerOf(signal), found.HandlerOf(signal));
        EXPECT_EQ(after.Blocks(signal), found.Blocks(signal));
    }
}

INSTANTIATE_TEST_SUITE_P(Before, FoundSignals,
                         testing::Values(FoundCase{"TheDefaults", false, false, false},
                                         FoundCase{"HangUpIgnoredInterruptBlockedPipeHandled", true, true, true}),
                         [](const testing::TestParamInfo<FoundCase>& p) { return std::string(p.param.name); });

struct SignalCase {
    const char* name;
    int signal;
};

class ProcessStop : public StopSignalsOnPosix, public testing::WithParamInterface<SignalCase> {};

TEST_P(ProcessStop, CancelsTheWatchedTransferAndIsTheExitStatus)
{
    const int signal = GetParam().signal;
    StopSignals stop;
    // The watch has to be kept in a variable: a temporary would end with this statement, and a
    // stop cancels a transfer only while its watch lives.
    const StopSignals::Watch watch = stop.Cancels(transfer);
    ASSERT_EQ(kill(getpid(), signal), 0);
    EXPECT_TRUE(Eventually([this] { return transfer.CancelRequested(); }));
    EXPECT_EQ(stop.Caught(), signal);
    // Shells report a death by signal in the same way: 128 + 15 gives 143 for SIGTERM.
    EXPECT_EQ(stop.ExitStatus(), 128 + signal);
}

TEST_P(ProcessStop, BeforeTheWatchIsKeptAndCancelsAtOnce)
{
    const int signal = GetParam().signal;
    StopSignals stop;
    ASSERT_EQ(kill(getpid(), signal), 0);
    // Once the stop is recorded, no later signal can do the cancelling, so Cancels itself must do
    // it and the check below needs no waiting.
    ASSERT_TRUE(Eventually([&stop] { return stop.Caught() != 0; }));
    const StopSignals::Watch watch = stop.Cancels(transfer);
    EXPECT_TRUE(transfer.CancelRequested());
    EXPECT_EQ(stop.Caught(), signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProcessStop,
                         testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"HangUp", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& p) { return std::string(p.param.name); });

// As under nohup: the hang-up goes by without ending the process, and the
// other stops still cancel.
TEST_F(StopSignalsOnPosix, AHangUpIgnoredBeforehandLeavesTheOtherStopsWorking)
{
    signal(SIGHUP, SIG_IGN);
    StopSignals stop;
    const StopSignals::Watch watch = stop.Cancels(transfer);
    // An ignored signal is discarded when it is sent, so SIGTERM is the one that Caught must name.
    ASSERT_EQ(kill(getpid(), SIGHUP), 0);
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(Eventually([this] { return transfer.CancelRequested(); }));
    EXPECT_EQ(stop.Caught(), SIGTERM);
}

// A stop for this thread alone waits, blocked, for StopSignals' end: it is
// kept there, not left to end the process once the default is back.
TEST_F(StopSignalsOnPosix, AStopLeftForItsEndDoesNotEndTheProcess)
{
    {
        StopSignals stop;
        ASSERT_EQ(raise(SIGTERM), 0);
    }
    sigset_t pending;
    sigpending(&pending);
    // sigpending covers signals waiting for this thread as well as for the process. One still
    // pending would be delivered as soon as the mask let it through.
    EXPECT_EQ(sigismember(&pending, SIGTERM), 0);
}

}  // namespace
