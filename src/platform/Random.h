// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The game's one seeded generator: a PCG32 stream (XSH-RR output) seeded through
// splitmix64. Every draw is computed from integer arithmetic written out here, never from
// the standard library's distributions, so one seed replays the same ride on every platform.
class Random {
public:
	explicit Random(uint64_t seed = 1);

	// Restarts the stream: after Seed(s) the draws are those of a fresh Random(s).
	void Seed(uint64_t seed);

	// The whole state of the stream: after Restore(Saved()) the draws repeat from here (a
	// ride's replay starts its ride from the state its level was built with).
	struct State {
		uint64_t state = 0;
		uint64_t increment = 1; // odd
		bool operator==(const State &) const = default;
	};
	State Saved() const { return {state, increment}; }
	// An even increment is made odd, as every stream's is.
	void Restore(State saved)
	{
		state = saved.state;
		increment = saved.increment | 1u;
	}

	// The next 32 random bits; every value is equally likely.
	uint32_t NextUInt();
	// A whole number from minInclusive up to but excluding maxExclusive, every value equally
	// likely (no modulo bias). Returns minInclusive, and draws nothing, when maxExclusive <= minInclusive.
	int Range(int minInclusive, int maxExclusive);
	// A float between the two bounds, both included; the bounds may come in either order.
	// One draw, 2^24 evenly spaced steps from minInclusive to maxInclusive.
	float Range(float minInclusive, float maxInclusive);
	// A float in [0, 1], both ends included; the same as Range(0.f, 1.f).
	float Value();

	// How Value() turns the 32 bits of one draw into [0, 1]: the top 24 bits divided by
	// 2^24 - 1, so 0 maps to exactly 0 and all ones to exactly 1. Public so tests can pin the ends.
	static float UnitFromBits(uint32_t bits);

private:
	uint64_t state = 0;
	uint64_t increment = 1; // odd: selects one of the 2^63 PCG streams
};
