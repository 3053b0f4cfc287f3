/*
 * One thread-local linear congruential state, seeded directly or from the clock, steps on each
 * draw; RandomBelow reduces a draw by modulo.
 */
#include "RandomSource.h"

#include <ctime>

namespace {
constexpr std::uint64_t Multiplier = 0x0000015A00004E35ULL;
constexpr std::uint64_t Increment = 1;

// Per thread: a thread that never seeds starts from 1.
thread_local std::uint64_t State = 1;
} // namespace

void SetRandomSeed(std::uint32_t seed) {
    State = seed;
}

std::int32_t NextRandom() {
    State = State * Multiplier + Increment;
    return static_cast<std::int32_t>((State >> 32) & 0x7FFFFFFF);
}

void SeedRandom() {
    SetRandomSeed(static_cast<std::uint32_t>(std::time(nullptr)));
}

std::int32_t RandomBelow(std::int32_t bound) {
    if (bound == 0)
        return 0;
    return NextRandom() % bound;
}
