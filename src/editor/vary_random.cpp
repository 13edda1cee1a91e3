// vary_random.cpp — SplitMix64 and the few distributions the breeding draws from.
#include "editor/vary_random.h"

#include <cstdlib>
#include <random>

// The distributions here all come down to NextRandomBits, which advances the State the caller
// holds, so the order and number of draws decide the later results. Seeds are spread by an odd
// multiplier, which keeps different seeds at different starting states.
VaryRandom SeedVaryRandom(uint64_t seed) { return VaryRandom{seed * 0x2545F4914F6CDD1DULL + 0x632BE59BD9B4E019ULL}; }

uint64_t NextRandomBits(VaryRandom& r) {
    uint64_t z = (r.State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
// never rounds up to 1.
double RandomUnit(VaryRandom& r) { return static_cast<double>(NextRandomBits(r) >> 11) * 0x1.0p-53; }

double RandomBetween(VaryRandom& r, double low, double high) { return low + (high - low) * RandomUnit(r); }

int RandomBelow(VaryRandom& r, int n) { return n <= 0 ? 0 : static_cast<int>(RandomUnit(r) * n); }

bool RandomChance(VaryRandom& r, double p) { return RandomUnit(r) < p; }

double RandomNormal(VaryRandom& r) {
    // Four uniforms have variance 4/12; scaled by sqrt(3) the deviation is 1.
    const double sum = RandomUnit(r) + RandomUnit(r) + RandomUnit(r) + RandomUnit(r);
    return (sum - 2.0) * 1.7320508075688772;
}

int RandomSign(VaryRandom& r) { return RandomChance(r, 0.5) ? 1 : -1; }

uint32_t FollowingSeed(uint32_t seed) {
    VaryRandom r = SeedVaryRandom(seed);
    return static_cast<uint32_t>(NextRandomBits(r) >> 32);
}

bool ReadVarySeed(const char* text, uint32_t& seed) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    for (const char* c = text; *c; ++c) {
        // At most ten digits keep value below 10^10, so it cannot overflow before the 32-bit
        // check; 4294967296 gets that far and is refused.
        if (*c < '0' || *c > '9' || c - text >= 10) return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

uint32_t StartingVarySeed() {
    uint32_t seed = 0;
    if (ReadVarySeed(std::getenv("VELMORA_SEED"), seed)) return seed;
    return std::random_device{}();
}
