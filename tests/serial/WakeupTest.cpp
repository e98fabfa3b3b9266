/*
 * Checks the contract of Wakeup: Give ends a wait, a give without a waiter is kept for the next
 * one, and WaitUntil tells by its result whether it was woken or reached its deadline. Gives come
 * from the waiting thread itself, from a second thread and, outside Windows, from a signal
 * handler. The last test takes away the descriptors while the object is built, to reach its way of
 * waiting without a pipe.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "Eventually.h"
#include "Wakeup.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Wakeup, AGiveBeforeTheWaitIsKeptAndSeveralAreOne)
{
    Wakeup wakeup;
    wakeup.Give();
    wakeup.Give();
    EXPECT_TRUE(wakeup.WaitUntil(Clock::now() + kPatience)) << "a give before the wait was lost";
    // The first wait used up both gives, so this one must run to its deadline.
    EXPECT_FALSE(wakeup.WaitUntil(Clock::now() + 20ms)) << "the second give woke a second wait";
}

TEST(Wakeup, WithoutAGiveTheWaitEndsAtItsDeadlineNotBefore)
{
    Wakeup wakeup;
    const Clock::time_point deadline = Clock::now() + 30ms;
    EXPECT_FALSE(wakeup.WaitUntil(deadline));
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_FALSE(wakeup.WaitUntil(Clock::now() - 1s)) << "a deadline gone by must not wait";
}

TEST(Wakeup, AGiveFromAnotherThreadEndsTheWait)
{
    Wakeup wakeup;
    std::thread giver([&wakeup] {
        std::this_thread::sleep_for(20ms);
        wakeup.Give();
    });
    // The deadline lies far beyond the give's 20 ms, so a lost give shows as a false result, not
    // as a lucky time-out.
    EXPECT_TRUE(wakeup.WaitUntil(Clock::now() + 60s));
    giver.join();
}

#ifndef _WIN32
// A handler receives only the signal's number, so it finds its wake-up here; set before the
// handler is installed and cleared after the old one is back.
Wakeup* signalled = nullptr;

extern "C" void GiveOnSignal(int)
{
    signalled->Give();
}

// The stop signals cancel a transfer through a handler: the handler's give
// must end the wait of the very thread that it interrupted.
TEST(Wakeup, AGiveFromASignalHandlerOnTheWaitingThreadEndsTheWait)
{
    Wakeup wakeup;
    signalled = &wakeup;
    struct sigaction give {};
    give.sa_handler = GiveOnSignal;
    give.sa_flags = SA_RESTART;
    sigemptyset(&give.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGUSR1, &give, &saved), 0);
    // Taken here because pthread_self inside the lambda would name the sender.
    const pthread_t waiter = pthread_self();
    std::thread sender([waiter] {
        std::this_thread::sleep_for(20ms);
        pthread_kill(waiter, SIGUSR1);
    });
    EXPECT_TRUE(wakeup.WaitUntil(Clock::now() + 60s));
    // Joined before the old action returns: a late SIGUSR1 under the default action would end the
    // process.
    sender.join();
    sigaction(SIGUSR1, &saved, nullptr);
    signalled = nullptr;
}

// With no descriptor left for its pipe, a wake-up still ends its waits in
// slices, so that a waiter who looks again loses no give.
TEST(Wakeup, WithoutADescriptorTheWaitsEndInSlices)
{
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // open gives the lowest free number, and the limit is one above the highest number allowed. If
    // the probe gets 5, a limit of 5 leaves only 0 to 4, all taken, so no new descriptor can be
    // had.
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    Wakeup wakeup;
    // Restored right after construction, so only the wake-up has to do without.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    wakeup.Give();
    const Clock::time_point far = Clock::now() + 60s;
    EXPECT_TRUE(wakeup.WaitUntil(far)) << "a wait without its pipe must end within its slice";
    EXPECT_LT(Clock::now(), far);
    // Here the deadline comes before the slice ends, so the result is false, and not early.
    const Clock::time_point near = Clock::now() + 10ms;
    EXPECT_FALSE(wakeup.WaitUntil(near));
    EXPECT_GE(Clock::now(), near);
}
#endif

}  // namespace
