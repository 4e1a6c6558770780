#include <gtest/gtest.h>
#include <vector>
#include "mapgen/rng.h"
#include "fresh_fixture.h"

namespace {

std::vector<int> draws(unsigned int seed, int n) {
    rng::seed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; i++) out.push_back(rng::rand());
    return out;
}

using Rng = Fresh;

TEST_F(Rng, KnownSequences) {
    EXPECT_EQ(draws(1, 3), (std::vector<int>{1211418192, 953702656, 1848206159}));
    EXPECT_EQ(draws(7, 1), (std::vector<int>{2037422400}));
}

TEST_F(Rng, NegativeSeedIsItsUnsignedEquivalent) {
    rng::seed(static_cast<unsigned int>(-4793));
    EXPECT_EQ(rng::m_z, 4294962503u);
    EXPECT_EQ(rng::m_w, 4294962504u);
    EXPECT_EQ(draws(static_cast<unsigned int>(-4793), 3),
              (std::vector<int>{1101359935, 1602814318, 1832821717}));
}

TEST_F(Rng, ReseedingRestartsTheSequence) {
    std::vector<int> first = draws(600, 50);
    draws(3115, 17);  // whatever came before
    EXPECT_EQ(draws(600, 50), first);
}

TEST_F(Rng, ZeroSeedIsReplacedByAFixedValue) {
    rng::seed(0);
    EXPECT_EQ(rng::m_z, 0x2545F491u);
    EXPECT_EQ(rng::m_w, 0x2545F492u);
    std::vector<int> first = draws(0, 20);
    EXPECT_EQ(draws(0, 20), first);
    EXPECT_NE(first, std::vector<int>(20, first[0]));
}

// The top bit of the 32-bit sum is dropped, so no result is negative; the
// sum's high bits are set often enough that this would catch a missing shift.
TEST_F(Rng, ResultsStayWithin31Bits) {
    for (unsigned int seed : {1u, 7u, 0xFFFFFFFFu, 0x80000000u, 123456789u}) {
        rng::seed(seed);
        for (int i = 0; i < 100000; i++) ASSERT_GE(rng::rand(), 0) << "seed " << seed;
    }
}

}  // namespace
