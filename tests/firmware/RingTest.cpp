/*
 * Checks the byte-pair ring between the receiving and the drawing side: order, refusal when full,
 * and the ready flag. The fixture gives each test a new ring over 8 bytes, room for four pairs,
 * with marks low enough to be crossed by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "orv_ring.h"

namespace {

class Ring : public testing::Test {
protected:
    // The marks count bytes, not pairs: ready drops at 6 and comes back at 2.
    void SetUp() override { orv_ring_init(&ring, storage.data(), storage.size(), 6, 2); }

    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    std::pair<int, int> Take()
    {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        EXPECT_TRUE(orv_ring_take(&ring, &a, &b));
        return {a, b};
    }

    std::array<std::uint8_t, 8> storage{};
    orv_ring ring{};
};

TEST_F(Ring, KeepsOrderAcrossTheWrap)
{
    std::vector<std::pair<int, int>> got;
    // Five rounds of three pairs pass 30 bytes through 8 bytes of storage, so the positions must
    // wrap several times.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(orv_ring_put(&ring, static_cast<std::uint8_t>(2 * round), static_cast<std::uint8_t>(2 * round + 1)));
        ASSERT_TRUE(orv_ring_put(&ring, static_cast<std::uint8_t>(100 + round), 7));
        ASSERT_TRUE(orv_ring_put(&ring, 9, 9));
        got.push_back(Take());
        got.push_back(Take());
        got.push_back(Take());
        EXPECT_EQ(got[got.size() - 3], (std::pair<int, int>{2 * round, 2 * round + 1}));
        EXPECT_EQ(got[got.size() - 2], (std::pair<int, int>{100 + round, 7}));
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    EXPECT_FALSE(orv_ring_take(&ring, &a, &b)) << "took from an empty ring";
}

TEST_F(Ring, FullRingRefusesAndKeepsWhatItHas)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(orv_ring_put(&ring, static_cast<std::uint8_t>(i), 0));
    EXPECT_FALSE(orv_ring_room(&ring));
    // The refused pair must not overwrite the oldest one: the takes below still expect 0 to 3.
    EXPECT_FALSE(orv_ring_put(&ring, 99, 99));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Take().first, i);
}

TEST_F(Ring, ReadyDropsAtTheHighMarkAndReturnsOnlyAtTheLowMark)
{
    const auto putReady = [this] {
        orv_ring_put(&ring, 1, 1);
        return ring.ready;
    };
    const auto takeReady = [this] {
        Take();
        return ring.ready;
    };
    EXPECT_EQ(ring.ready, 1);
    EXPECT_EQ(putReady(), 1);  // 2 bytes
    EXPECT_EQ(putReady(), 1);  // 4
    EXPECT_EQ(putReady(), 0);  // 6: the high mark
    // A dropped flag does not close the ring; the space above the high mark is for bytes still on
    // their way.
    EXPECT_EQ(putReady(), 0);  // 8
    EXPECT_EQ(takeReady(), 0); // 6
    EXPECT_EQ(takeReady(), 0); // 4: still above the low mark
    EXPECT_EQ(takeReady(), 1); // 2: the low mark
    EXPECT_EQ(putReady(), 1);  // 4: below the high mark again
}

}  // namespace
