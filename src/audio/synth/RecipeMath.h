// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>

// Small helpers shared by the recipes.

// The frequency nearest to frequency that fits whole cycles into a loop of loopSeconds
// (at least one cycle), so that the loop's end meets its start in phase.
inline float FitToLoop(float frequency, float loopSeconds)
{
	if(!(loopSeconds > 0.f))
		return frequency;
	const float cycles = std::max(1.f, std::round(frequency * loopSeconds));
	return cycles / loopSeconds;
}

// Frequency times 2^(semitones / 12).
inline float Transpose(float frequency, float semitones)
{
	return frequency * std::exp2(semitones / 12.f);
}

// 0 to 1 with zero slope at both ends.
inline float SmoothStep(float x)
{
	const float t = std::clamp(x, 0.f, 1.f);
	return t * t * (3.f - 2.f * t);
}

// A rational fit of tanh, within about 2 % and exactly odd and monotonic, clamped to +-1
// beyond 3: a saturator needs the shape, not the digits, and std::tanh on every sample of a
// two-minute piece costs more than the rest of the mix.
inline float FastTanh(float x)
{
	if(x >= 3.f)
		return 1.f;
	if(x <= -3.f)
		return -1.f;
	const float x2 = x * x;
	return x * (27.f + x2) / (27.f + 9.f * x2);
}
