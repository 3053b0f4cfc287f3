/*
 * Pins the program's random source to fixed numbers: known outputs for seeds 1, 0 and 0xFFFFFFFF,
 * the bounded draws a run starts with, and seeding from the clock. Each test seeds first, because
 * the generator's state is shared across calls and across tests.
 */
#include "RandomSource.h"

#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Collects the next count outputs in draw order; the vector is empty when count is zero or
// negative.
std::vector<std::int32_t> Draw(int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(NextRandom());
    return values;
}

TEST(RandomSource, SeedOneGivesTheKnownSequence) {
    SetRandomSeed(1);
    EXPECT_EQ(Draw(6), (std::vector<std::int32_t>{346, 13854878, 1621890440, 816282396, 1778554774,
                                                  821126358}));
}

// Seed 0 yields 0 first and then the values seed 1 yields, so its first step lands on the state
// that seed 1 starts from.
TEST(RandomSource, SeedZeroStepsIntoTheSequenceOfSeedOne) {
    SetRandomSeed(0);
    EXPECT_EQ(NextRandom(), 0);
    EXPECT_EQ(Draw(2), (std::vector<std::int32_t>{346, 13854878}));
}

TEST(RandomSource, HighSeedsUseTheWholeSixtyFourBitProductAndDropTheTopBit) {
    // From seed 0xFFFFFFFF a multiplier of 0x4E35 alone would give 20020 first. The third and
    // fourth states have bit 63 set (0xA5C09B40931EC5A2, 0xD7C4EE25D596468B), which the output
    // leaves out.
    SetRandomSeed(0xFFFFFFFF);
    EXPECT_EQ(Draw(4), (std::vector<std::int32_t>{19674, 386986254, 633379648, 1472523813}));
    for (std::int32_t value : Draw(1000))
        ASSERT_GE(value, 0);
}

// Seeded with 1, the draws take the first three outputs in turn: 346 % 100 = 46, 13854878 % 457 =
// 9, and 1621890440 % 16777215 = 11277800, which is 0xAC15E8.
TEST(RandomSource, BoundedDrawsOfTheRunStartFromTheKnownValues) {
    SetRandomSeed(1);
    EXPECT_EQ(RandomBelow(100), 46);
    EXPECT_EQ(RandomBelow(457), 9);
    EXPECT_EQ(RandomBelow(16777215), 0xAC15E8);
}

TEST(RandomSource, BoundZeroTakesNoStepAndNegativeBoundsActAsPositive) {
    SetRandomSeed(1);
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-100), 46);
    EXPECT_EQ(NextRandom(), 13854878);
}

TEST(RandomSource, SeedsFromTheClockInWholeSeconds) {
    // Retried when the second changes in between.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        SeedRandom();
        const auto first = Draw(3);
        SeedRandom();
        const auto second = Draw(3);
        const std::time_t after = std::time(nullptr);
        // Equal readings prove both SeedRandom calls saw the same second, so both draws and the
        // explicit seed with that second must agree.
        if (before != after)
            continue;
        EXPECT_EQ(first, second);
        SetRandomSeed(static_cast<std::uint32_t>(before));
        EXPECT_EQ(Draw(3), first);
        return;
    }
    FAIL() << "the clock never stayed within one second";
}

} // namespace
