// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Deterministic noise for the synthesiser: the same seed gives the same numbers on every
// platform and compiler (a 32-bit xorshift, no standard distributions), so the sound bank
// is bit-for-bit the same on every run. Not the game's random generator: synthesis may run
// on a worker thread and must not touch the World.
class Noise {
public:
	explicit Noise(uint32_t seed = 1) { Reseed(seed); }

	// Restarts the sequence; seed 0 is mapped to a fixed non-zero state.
	void Reseed(uint32_t seed)
	{
		// Mixing the seed spreads neighbouring seeds (1, 2, 3 ...) into unrelated sequences.
		uint32_t mixed = seed * 0x9E3779B9u;
		mixed ^= mixed >> 16;
		state = mixed ? mixed : 0x6D2B79F5u;
	}

	uint32_t NextBits()
	{
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	}
	// Uniform in [0, 1).
	float Unit() { return static_cast<float>(NextBits() >> 8) * (1.f / 16777216.f); }
	// Uniform in [-1, 1): white noise.
	float Next() { return Unit() * 2.f - 1.f; }
	// Uniform in [low, high).
	float Range(float low, float high) { return low + (high - low) * Unit(); }
	// Whole number from 0 up to but excluding count (count > 0).
	int Index(int count) { return static_cast<int>(NextBits() % static_cast<uint32_t>(count)); }

private:
	uint32_t state = 1;
};
