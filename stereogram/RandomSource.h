#pragma once

// The program's one source of chance: a 64-bit linear congruential generator whose output is
// bits 32 to 62 of the state after each step.

#include <cstdint>

void SetRandomSeed(std::uint32_t seed);

// One step; the result lies in 0 to 0x7FFFFFFF.
std::int32_t NextRandom();

// Seeds from the clock in whole seconds since 1970, cut to 32 bits, so runs started within the
// same second draw the same values.
void SeedRandom();

// 0 for a bound of 0 without a step; otherwise one step's value modulo |bound|.
std::int32_t RandomBelow(std::int32_t bound);
