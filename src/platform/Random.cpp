// SPDX-License-Identifier: MIT
#include "platform/Random.h"

#include <algorithm>

namespace {
	// The 64-bit LCG multiplier of the PCG reference implementation.
	constexpr uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;
	// splitmix64's Weyl step (the golden ratio in 64-bit fixed point).
	constexpr uint64_t SPLITMIX_GAMMA = 0x9E3779B97F4A7C15ULL;
	// 2^24 - 1: a float's mantissa holds 24 bits exactly, so every step of the unit draw is
	// representable and the largest one is exactly 1.
	constexpr float UNIT_STEPS = 16777215.f;

	// splitmix64 spreads any seed, including 0 and small neighbouring seeds, over the whole
	// state space; seeding PCG with the raw seed would make seeds 1 and 2 start alike.
	uint64_t SplitMix64(uint64_t &x)
	{
		x += SPLITMIX_GAMMA;
		uint64_t z = x;
		z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
		z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
		return z ^ (z >> 31);
	}
} // namespace

Random::Random(uint64_t seed)
{
	Seed(seed);
}

void Random::Seed(uint64_t seed)
{
	uint64_t mix = seed;
	const uint64_t initialState = SplitMix64(mix);
	const uint64_t stream = SplitMix64(mix);
	// The reference pcg32_srandom_r sequence: the stream picks the increment, and the two
	// steps around adding the initial state keep it from showing in the first output.
	state = 0;
	increment = (stream << 1) | 1;
	NextUInt();
	state += initialState;
	NextUInt();
}

uint32_t Random::NextUInt()
{
	const uint64_t old = state;
	state = old * PCG_MULTIPLIER + increment;
	const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
	const uint32_t rotation = static_cast<uint32_t>(old >> 59);
	return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

int Random::Range(int minInclusive, int maxExclusive)
{
	if(maxExclusive <= minInclusive)
		return minInclusive;
	// The span fits in 32 unsigned bits even for the full int range.
	const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
	// 2^32 mod span: draws below this would make the low values of r % span one more likely
	// than the others, so they are thrown away. Fewer than half of all draws are ever rejected.
	const uint32_t threshold = (0u - span) % span;
	uint32_t r = NextUInt();
	while(r < threshold)
		r = NextUInt();
	return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Range(float minInclusive, float maxInclusive)
{
	const double t = UnitFromBits(NextUInt());
	// Interpolating in double keeps the difference of the bounds exact for all but extreme
	// spans, so t == 1 lands on maxInclusive itself; the clamp guards those extremes, where
	// rounding could otherwise step one float outside the bounds.
	const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
	const float low = std::min(minInclusive, maxInclusive);
	const float high = std::max(minInclusive, maxInclusive);
	return std::clamp(static_cast<float>(value), low, high);
}

float Random::Value()
{
	return UnitFromBits(NextUInt());
}

float Random::UnitFromBits(uint32_t bits)
{
	return static_cast<float>(bits >> 8) / UNIT_STEPS;
}
