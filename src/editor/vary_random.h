// vary_random.h — the breeding's own seeded generator: the same seed gives the same numbers on every machine and
// standard library, so a page of variations is fixed by its seed (library distributions differ between vendors).
#pragma once
#include <cstdint>

struct VaryRandom {
    uint64_t State = 0;
};

// Called by the breeding for each page: a generator that starts from seed.
VaryRandom SeedVaryRandom(uint64_t seed);
// The next 64 random bits (SplitMix64).
uint64_t NextRandomBits(VaryRandom& r);
// Uniform in [0, 1).
double RandomUnit(VaryRandom& r);
// Uniform in [low, high).
double RandomBetween(VaryRandom& r, double low, double high);
// A whole number 0..n-1 (0 when n <= 0).
int RandomBelow(VaryRandom& r, int n);
// True with probability p.
bool RandomChance(VaryRandom& r, double p);
// About normally distributed, mean 0 and deviation 1, from plain arithmetic (the sum of four uniforms).
double RandomNormal(VaryRandom& r);
// -1 or +1.
int RandomSign(VaryRandom& r);
// The seed that follows seed in a session: each new page of the gallery takes the next.
uint32_t FollowingSeed(uint32_t seed);
// Reads a seed as --seed and VELMORA_SEED write it: plain digits, 0 to 4294967295; false for anything else.
bool ReadVarySeed(const char* text, uint32_t& seed);
// Called when a session of breeding starts (a visit of the variations, a --vary run without --seed): the
// seed VELMORA_SEED names (for tests and bug reports), else one drawn from the system.
uint32_t StartingVarySeed();
