/*
 * Sends random pictures to a device that answers with noise, and checks that each run ends in time
 * and reports completion only for a stream that arrived whole. NoisyDevice holds the master end of
 * a pseudo-terminal, where its thread reads and writes while the transfer opens the slave path.
 * What the thread reads is kept under a mutex, and the test compares the end of it with the
 * encoded steps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "DeviceProtocol.h"
#include "DeviceTransfer.h"
#include "OrvindelDoc.h"
#include "RecordingReport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A device that babbles: random bytes at random moments, during and after the
// handshake, while it takes in everything it is sent.
class NoisyDevice {
public:
    explicit NoisyDevice(unsigned seed) : random(seed)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The slave end can be opened only after grantpt and unlockpt, so these come before the
        // open below.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            std::abort();
        path = ptsname(master);
        // Held open so the line never looks hung up between runs.
        own = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        worker = std::thread([this] { Run(); });
    }

    ~NoisyDevice()
    {
        // The thread must have ended before the descriptors close, or it would go on using numbers
        // that may by then name other files. It sees `stop` after at most one short poll.
        stop = true;
        worker.join();
        close(own);
        close(master);
    }

    std::vector<std::uint8_t> Received()
    {
        const std::lock_guard lock(mutex);
        return received;
    }

    std::string path;

private:
    void Run()
    {
        // Half the noise is the handshake value, so that many runs get as far as sending.
        std::uniform_int_distribution<int> byte(0, 511);
        std::uniform_int_distribution<int> burst(0, 6);
        std::uniform_int_distribution<int> pause(0, 4);
        while (!stop) {
            pollfd wait{master, POLLIN, 0};
            poll(&wait, 1, pause(random));
            std::uint8_t in[4096];
            const ssize_t got = read(master, in, sizeof in);
            if (got > 0) {
                const std::lock_guard lock(mutex);
                received.insert(received.end(), in, in + got);
            }
            for (int i = burst(random); i > 0; --i) {
                const int pick = byte(random);
                const auto out = pick > 255 ? kHandshakeValue : static_cast<std::uint8_t>(pick);
                // The result is dropped on purpose: the master does not block, and a byte that
                // finds the line full is merely noise less.
                [[maybe_unused]] const ssize_t sent = write(master, &out, 1);
            }
        }
    }

    std::mt19937 random;
    int master = -1;
    int own = -1;
    std::atomic<bool> stop = false;
    std::thread worker;
    std::mutex mutex;
    std::vector<std::uint8_t> received;
};

TEST(NoisyDevice, NeverHangsCrashesOrClaimsAStreamThatDidNotGoOut)
{
    DeviceTransfer::Limits limits;
    limits.handshake = 400ms;
    limits.stall = 200ms;
    limits.giveUp = 500ms;
    int sent = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        NoisyDevice device(seed);
        COrvindelDoc doc;
        doc.OnNewDocument();
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> coordinate(-400, 400);
        // Gives 0, 40, 80, 120 or 160 points; seeds 5, 10, 15 and 20 send an empty picture.
        const int points = static_cast<int>(seed % 5) * 40;
        for (int i = 0; i < points; ++i)
            doc.points->Push({coordinate(random), coordinate(random)});
        const DeviceStream stream = doc.EncodeForDevice();
        const std::vector<std::uint8_t> steps(stream.bytes.begin(), stream.bytes.begin() + stream.StepBytes());

        RecordingReport report;
        DeviceTransfer transfer(device.path, report, limits);
        const auto start = Clock::now();
        const auto outcome = transfer.Run([&doc] { return doc.EncodeForDevice(); });
        EXPECT_LT(Clock::now() - start, 3s) << "seed " << seed;

        const bool completed = std::count(report.statuses.begin(), report.statuses.end(), "Sending Completed") > 0;
        // Checked both ways: a completion without the Sent outcome fails, and so does a Sent
        // outcome that was never reported.
        EXPECT_EQ(completed, outcome == DeviceTransfer::Outcome::Sent) << "seed " << seed;
        if (completed) {
            ++sent;
            std::this_thread::sleep_for(50ms);  // let the device take in the last bytes
            const std::vector<std::uint8_t> got = device.Received();
            ASSERT_GE(got.size(), steps.size()) << "seed " << seed;
            // Compared from the end, because handshake bytes may come before the steps. A byte too
            // many after the last step would shift the comparison and fail it; the size check
            // above keeps the start inside `got`.
            EXPECT_TRUE(std::equal(steps.begin(), steps.end(), got.end() - static_cast<long>(steps.size())))
                << "seed " << seed << ": the stream did not arrive whole";
        }
    }
    // Some runs must get as far as sending, or the check above proved nothing.
    EXPECT_GT(sent, 0);
}

}  // namespace
