#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <termios.h>
#endif

#include "DeviceLine.h"
#include "Eventually.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

#ifdef _WIN32
// What wine reports once the far end of its terminal has closed; Windows'
// drivers each report an unplugged adapter in their own way.
constexpr const char* kLostWriteText = "WriteFile failed";
constexpr int kLostWriteError = 21;  // ERROR_NOT_READY
constexpr const char* kLostReadText = "GetOverlappedResult failed";
constexpr int kLostReadError = 109;  // ERROR_BROKEN_PIPE
#else
constexpr const char* kLostWriteText = "WriteFile failed";
constexpr int kLostWriteError = EIO;
constexpr const char* kLostReadText = "ReadFile failed";
constexpr int kLostReadError = EIO;
#endif

template <typename F>
Clock::duration Took(F&& action)
{
    const Clock::time_point start = Clock::now();
    action();
    return Clock::now() - start;
}

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// The port on one end of a pseudo-terminal, the test on the other.
class PortOnPty : public testing::Test {
protected:
    // Hands over a copy that lives as long as the port, as the port requires.
    bool Write(const Bytes& bytes)
    {
        const Bytes& kept = handedOver.emplace_back(bytes);
        return port.Write(kept.data(), static_cast<std::uint32_t>(kept.size()));
    }

    // Repeats a copy that lives as long as the port: the writer may still be
    // sending it while the port is torn down, after the test's own locals are gone.
    bool Repeat(std::uint8_t value, std::chrono::milliseconds every)
    {
        const Bytes& kept = handedOver.emplace_back(Bytes{value});
        return port.Repeat(kept.data(), 1, every);
    }

    // Nothing further comes after what the test has received.
    void ExpectSilence() { EXPECT_EQ(pty.Receive(1, 100ms), Bytes{}) << "a buffer went out more than once"; }

    PseudoTerminal pty;
    std::deque<Bytes> handedOver;
    std::array<std::atomic<std::uint8_t>, 16> got{};  // what the reader fills
    SerialPort port{pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts};
};

TEST_F(PortOnPty, WriteRightAfterSetupArrivesOnce)
{
    const Bytes hello{'h', 'e', 'l', 'l', 'o'};
    EXPECT_TRUE(Write(hello));
    EXPECT_EQ(pty.Receive(hello.size(), kPatience), hello);
    ExpectSilence();
}

TEST_F(PortOnPty, SameBufferTwiceArrivesTwice)
{
    const Bytes& bytes = handedOver.emplace_back(Bytes{1, 2, 3});
    EXPECT_TRUE(port.Write(bytes.data(), 3));
    EXPECT_TRUE(port.Write(bytes.data(), 3));
    EXPECT_EQ(pty.Receive(6, kPatience), (Bytes{1, 2, 3, 1, 2, 3}));
    ExpectSilence();
}

// Handed over back to back, as the handshake does: none skipped, none twice.
TEST_F(PortOnPty, EveryBufferArrivesOnceAndInOrder)
{
    Bytes values(256);
    std::iota(values.begin(), values.end(), 0);
    for (const std::uint8_t value : values)
        ASSERT_TRUE(Write({value}));
    EXPECT_EQ(pty.Receive(values.size(), kPatience), values);
    ExpectSilence();
}

// A repeated buffer goes out again and again until something ends it; then
// nothing of it follows what the writer is handed next.
struct RepeatEnd {
    const char* name;
    enum class By { HandOff, Discard, Close } by;
};

class RepeatedBuffer : public PortOnPty, public testing::WithParamInterface<RepeatEnd> {};

TEST_P(RepeatedBuffer, GoesOutUntilEndedAndNeverAfter)
{
    const std::uint8_t value = 0xfc;
    ASSERT_TRUE(Repeat(value, 5ms));
    EXPECT_EQ(pty.Receive(3, kPatience), (Bytes{value, value, value})) << "the buffer was not sent again";

    const Bytes next{1, 2, 3};
    switch (GetParam().by) {
    case RepeatEnd::By::HandOff:
        ASSERT_TRUE(Write(next));
        EXPECT_TRUE(port.WaitSent(kPatience)) << "the repeats upset the count of what was handed over";
        break;
    case RepeatEnd::By::Discard:
        port.Discard();
        break;
    case RepeatEnd::By::Close:
        port.Close();
        break;
    }
    Bytes after = pty.Receive(1000, 100ms);
    if (GetParam().by == RepeatEnd::By::HandOff) {
        ASSERT_GE(after.size(), next.size());
        EXPECT_EQ(Bytes(after.end() - 3, after.end()), next) << "the next buffer did not come last";
        after.resize(after.size() - next.size());
    }
    EXPECT_EQ(std::count(after.begin(), after.end(), value), static_cast<long>(after.size()));
    // Silence for longer than many repeats: the repeating has ended.
    ExpectSilence();
    port.Close();
    EXPECT_EQ(port.OutputDiscarded(), GetParam().by == RepeatEnd::By::Discard);
}

INSTANTIATE_TEST_SUITE_P(Ends, RepeatedBuffer,
                         testing::Values(RepeatEnd{"NextHandOff", RepeatEnd::By::HandOff},
                                         RepeatEnd{"Discard", RepeatEnd::By::Discard},
                                         RepeatEnd{"Close", RepeatEnd::By::Close}),
                         [](const testing::TestParamInfo<RepeatEnd>& p) { return p.param.name; });

// A discard wakes the writer's pause, if there is one; a wake left over from
// it must not send the next repeated buffer before its interval has passed.
TEST_F(PortOnPty, ARepeatNeverComesSoonerThanItsInterval)
{
    // A Discard after a write that has arrived leaves the writer's wake-up
    // given: the repeat's first pause must not end on it. The byte is taken
    // first, so that only the repeat's bytes are looked at.
    ASSERT_TRUE(Write({1}));
    ASSERT_EQ(pty.Receive(1, kPatience), Bytes{1});
    port.Discard();
    const std::uint8_t value = 0xfd;
    constexpr auto every = 200ms;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(Repeat(value, every));
    const Bytes sent = pty.Receive(1000, every / 2);
    // A machine so loaded that the look took the interval tells nothing.
    if (Clock::now() - start < every) {
        EXPECT_EQ(sent, Bytes{value}) << "repeated before its interval";
    }
    EXPECT_EQ(pty.Receive(1, kPatience), Bytes{value}) << "not repeated";
}

#ifndef _WIN32
// A device that held the line past the interval gets the next repeat an
// interval after it let the held one go, not at once behind it.
TEST_F(PortOnPty, ARepeatHeldUpByTheLineKeepsItsIntervalAfterward)
{
    const std::uint8_t value = 0xfc;
    constexpr auto every = 200ms;
    ASSERT_EQ(tcflow(pty.Slave(), TCOOFF), 0);
    ASSERT_TRUE(Repeat(value, every));
    std::this_thread::sleep_for(every + every / 2);
    ASSERT_EQ(tcflow(pty.Slave(), TCOON), 0);
    const Clock::time_point released = Clock::now();
    EXPECT_EQ(pty.Receive(1, kPatience), Bytes{value}) << "the held byte never went";
    const Bytes next = pty.Receive(1000, every / 2);
    // A machine so loaded that the look took the interval tells nothing.
    if (Clock::now() - released < every) {
        EXPECT_EQ(next, Bytes{}) << "repeated at once behind the held byte";
    }
    EXPECT_EQ(pty.Receive(1, kPatience), Bytes{value}) << "not repeated";
}

// The device holds the line (CTS off) while a repeated handshake byte is on
// its way, and lets it go only once the stream waits for the writer: that
// byte goes out during the hand-off, and must not be counted as the stream's.
TEST_F(PortOnPty, LastWriteCountsNoneOfARepeatThatWentDuringItsHandOff)
{
    ASSERT_EQ(tcflow(pty.Slave(), TCOOFF), 0);
    const std::uint8_t value = 0xfc;
    ASSERT_TRUE(Repeat(value, 1h));
    const Bytes& next = handedOver.emplace_back(Bytes{1, 2, 3});
    auto handed = std::async(std::launch::async,
        [&] { return port.Write(next.data(), static_cast<std::uint32_t>(next.size()), 10s); });
    // Let the hand-off begin its wait before the held byte can go.
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(tcflow(pty.Slave(), TCOON), 0);
    ASSERT_TRUE(handed.get());
    ASSERT_TRUE(port.WaitSent(kPatience));
    EXPECT_EQ(pty.Receive(4, kPatience), (Bytes{value, 1, 2, 3}));
    EXPECT_EQ(port.BytesSent(), 4u);
    EXPECT_EQ(port.BytesSentOfLastWrite(), next.size()) << "the handshake byte was counted as the stream's";
}
#endif

TEST_F(PortOnPty, WaitSentCountsEveryByte)
{
    const Bytes bytes = Pattern(1000);
    ASSERT_TRUE(Write(bytes));
    EXPECT_TRUE(port.WaitSent(kPatience));
    EXPECT_EQ(port.BytesSent(), bytes.size());
    EXPECT_EQ(pty.Receive(bytes.size(), kPatience), bytes);
}

// No translation either way: line ends, control characters and zeros pass.
TEST_F(PortOnPty, LineIsRawBothWays)
{
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);
    ASSERT_TRUE(Write(all));
    EXPECT_EQ(pty.Receive(all.size(), kPatience), all);

    const Bytes special{'\r', '\n', 0x03, 0x11, 0x13, 0x00, 0x04, 0x7f, 0xff};
    pty.Send(special);
    ASSERT_TRUE(pty.InputWaiting(kPatience));
    ASSERT_TRUE(port.Read(got.data(), static_cast<std::uint32_t>(special.size())));
    EXPECT_TRUE(Eventually([&] { return got[special.size() - 1] == 0xff; }));
    for (std::size_t i = 0; i < special.size(); ++i)
        EXPECT_EQ(got[i], special[i]) << "byte " << i;
}

TEST_F(PortOnPty, ByteAlreadyWaitingCompletesTheRead)
{
    std::atomic<std::uint8_t>& reply = got[0];
    pty.Send({'A'});
    ASSERT_TRUE(pty.InputWaiting(kPatience));
    ASSERT_TRUE(port.Read(&reply, 1));
    EXPECT_TRUE(Eventually([&] { return reply == 'A'; }));

    // The reader has stopped: a later byte waits for the next Read.
    pty.Send({'B'});
    ASSERT_TRUE(pty.InputWaiting(kPatience));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reply, 'A');
    EXPECT_TRUE(port.Read(&reply, 1));
    EXPECT_TRUE(Eventually([&] { return reply == 'B'; }));
}

// After a Read with nothing waiting, the reader keeps polling. The pauses let
// it run into a read that ends empty, so that the next byte comes while it
// waits and not in the moment between two reads.
TEST_F(PortOnPty, PollingStoresEveryLaterByteIncludingZero)
{
    std::atomic<std::uint8_t>& reply = got[0];
    reply = 0xee;
    ASSERT_TRUE(port.Read(&reply, 1));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(reply, 0xee) << "a read that brought nothing changed the buffer";
    for (const std::uint8_t byte : {'X', 'Y', '\0'}) {
        pty.Send({byte});
        EXPECT_TRUE(Eventually([&] { return reply == byte; })) << "byte " << int(byte);
        std::this_thread::sleep_for(20ms);
    }
}

TEST_F(PortOnPty, WaitReceivedTellsWhetherMoreThanTheBytesSeenCame)
{
    ASSERT_TRUE(port.Read(&got[0], 1));
    EXPECT_FALSE(port.WaitReceived(0, 30ms)) << "nothing came, yet the wait says it did";
    EXPECT_EQ(port.BytesReceived(), 0u);

    // A zero byte is news too: the caller decides what an answer is.
    auto later = std::async(std::launch::async, [this] {
        std::this_thread::sleep_for(20ms);
        pty.Send({'\0'});
    });
    EXPECT_TRUE(port.WaitReceived(0, kPatience));
    later.get();
    EXPECT_EQ(port.BytesReceived(), 1u);

    // One byte: had two come together before the reader's next read began,
    // that read would end the polling with the first of them.
    pty.Send({'a'});
    ASSERT_TRUE(Eventually([this] { return port.BytesReceived() == 2; }));
    EXPECT_TRUE(port.WaitReceived(1, 0ms)) << "bytes already counted must not be waited for";
    EXPECT_FALSE(port.WaitReceived(2, 30ms));
}

TEST_F(PortOnPty, NewsIsGivenForEveryByteThatComes)
{
    Wakeup news;
    port.WakeOnNews(news);
    EXPECT_TRUE(port.Read(&got[0], 1));
    EXPECT_FALSE(news.WaitUntil(Clock::now() + 30ms)) << "nothing came, yet the owner was woken";
    // A zero byte is news too: the caller decides what an answer is.
    for (const std::uint8_t byte : {'\0', 'a'}) {
        pty.Send({byte});
        EXPECT_TRUE(news.WaitUntil(Clock::now() + kPatience)) << "byte " << int(byte);
    }
    // Before `news` goes.
    port.Close();
}

TEST_F(PortOnPty, EachReadFillsTheBufferFromItsStart)
{
    ASSERT_TRUE(port.Read(got.data(), 4));
    std::this_thread::sleep_for(20ms);
    pty.Send({'a', 'b', 'c', 'd'});
    EXPECT_TRUE(Eventually([&] { return got[3] == 'd'; }));
    std::this_thread::sleep_for(20ms);
    pty.Send({'e', 'f'});
    EXPECT_TRUE(Eventually([&] { return got[1] == 'f'; }));
    EXPECT_EQ(got[0], 'e');
    EXPECT_EQ(got[2], 'c');
    EXPECT_EQ(got[3], 'd');
}

TEST_F(PortOnPty, SecondReadWhilePollingIsRefusedAfterTheBound)
{
    std::atomic<std::uint8_t>& first = got[0];
    std::atomic<std::uint8_t>& second = got[1];
    ASSERT_TRUE(port.Read(&first, 1));
    EXPECT_FALSE(port.Read(&second, 1));
    std::this_thread::sleep_for(20ms);
    pty.Send({'Z'});
    EXPECT_TRUE(Eventually([&] { return first == 'Z'; }));
    EXPECT_EQ(second, 0);
}

TEST(PortTeardown, IdlePortEndsItsWorkersAndFreesTheDevice)
{
    PseudoTerminal pty;
    std::optional<SerialPort> port(std::in_place, pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    EXPECT_LT(Took([&] { port.reset(); }), kPatience);
    EXPECT_NO_THROW((SerialPort{pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts}));
}

TEST(PortTeardown, CloseIsIdempotentAndHandOffsAfterItAreRefused)
{
    PseudoTerminal pty;
    SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    const std::uint8_t byte = 1;
    std::atomic<std::uint8_t> reply{0};
    port.Close();
    port.Close();
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_FALSE(port.Read(&reply, 1));
    EXPECT_FALSE(port.OutputDiscarded());
}

// The picture is handed over and the port destroyed straight away.
TEST(PortTeardown, StreamHandedOverJustBeforeItArrivesWhole)
{
    PseudoTerminal pty;
    const Bytes stream = Pattern(60000);  // more than the terminal holds at once
    auto received = std::async(std::launch::async, [&] { return pty.Receive(stream.size(), 20s); });
    {
        SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
        ASSERT_TRUE(port.Write(stream.data(), static_cast<std::uint32_t>(stream.size())));
        port.Close();
        EXPECT_FALSE(port.OutputDiscarded());
        EXPECT_FALSE(port.WorkerError());
        EXPECT_EQ(port.BytesSent(), stream.size());
    }
    const Bytes got = received.get();
    EXPECT_EQ(got.size(), stream.size());
    EXPECT_TRUE(got == stream) << "the stream arrived changed";
}

// Nobody reads the other side, as with a device whose CTS never comes.
class BlockedWriter : public PortOnPty {
protected:
    // Waits until the writer has stuck partway through what it was handed.
    void WaitUntilStuck()
    {
        std::uint64_t sent = 0;
        ASSERT_TRUE(Eventually([&] {
            const std::uint64_t now = port.BytesSent();
            const bool still = now > 0 && now == sent;
            sent = now;
            std::this_thread::sleep_for(20ms);
            return still;
        }));
    }

    // Teardown's bound for what is still pending.
    std::chrono::milliseconds DrainBound(std::uint64_t handed) const
    {
        const std::uint64_t pending = handed - port.BytesSent();
        return std::chrono::ceil<std::chrono::milliseconds>(kDeviceLine.LineTime(pending)) + SerialPort::kDrainMargin;
    }
};

TEST_F(BlockedWriter, CostsTheOwnerNoMoreThanTheBoundAndTeardownReturns)
{
    const Bytes chunk = Pattern(512);
    std::uint64_t handed = 0;
    Clock::duration lastTook{};
    // The pseudo-terminal holds some kilobytes; the hand-off after that fails.
    for (bool took = true; took; handed += took ? chunk.size() : 0) {
        ASSERT_LT(handed, 1'000'000u) << "the line never filled up";
        lastTook = Took([&] { took = Write(chunk); });
    }
    EXPECT_LT(lastTook, SerialPort::kHandOffLimit + kPatience);
    EXPECT_FALSE(port.WaitSent(50ms));
    WaitUntilStuck();
    EXPECT_LT(port.BytesSent(), handed);

    const auto bound = DrainBound(handed);
    EXPECT_LT(Took([&] { port.Close(); }), bound + kPatience);
    EXPECT_TRUE(port.OutputDiscarded());
    EXPECT_FALSE(port.WorkerError());
}

TEST_F(BlockedWriter, DiscardSparesTeardownTheWait)
{
    const Bytes stream = Pattern(60000);
    ASSERT_TRUE(Write(stream));
    WaitUntilStuck();
    ASSERT_GT(DrainBound(stream.size()), 2 * kPatience);
    port.Discard();
    EXPECT_TRUE(port.OutputDiscarded());
    EXPECT_FALSE(port.WaitSent(10ms));
    EXPECT_LT(Took([&] { port.Close(); }), kPatience);
}

// The other side goes away, as an unplugged USB adapter does.
TEST_F(PortOnPty, LostLineIsAWriteFailureAndNoHang)
{
    pty.CloseMaster();
    const Bytes bytes{1, 2, 3};
    EXPECT_TRUE(Write(bytes));
    EXPECT_FALSE(port.WaitSent(kPatience));
    const auto error = port.WorkerError();
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, kLostWriteText);
    EXPECT_EQ(error.systemError.code, kLostWriteError);
    EXPECT_FALSE(Write(bytes)) << "the failed writer took another buffer";
    EXPECT_LT(Took([&] { port.Close(); }), kPatience);
}

TEST_F(PortOnPty, LostLineIsAReadFailure)
{
    ASSERT_TRUE(port.Read(got.data(), 1));
    std::this_thread::sleep_for(20ms);
    pty.CloseMaster();
    ASSERT_TRUE(Eventually([&] { return static_cast<bool>(port.WorkerError()); }));
    EXPECT_STREQ(port.WorkerError().message, kLostReadText);
    EXPECT_EQ(port.WorkerError().systemError.code, kLostReadError);
    EXPECT_LT(Took([&] { port.Close(); }), kPatience);
}

}  // namespace
