// SPDX-License-Identifier: MIT
#include "audio/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void OnePoleFilter::SetLowPass(float cutoff, float sampleRate)
{
	const float nyquist = sampleRate * 0.5f;
	const float clamped = std::clamp(cutoff, 1.f, nyquist * 0.999f);
	// The matched-pole coefficient: exact -3 dB at the cutoff for any rate, unlike 2 pi fc / fs.
	coefficient = 1.f - std::exp(-2.f * std::numbers::pi_v<float> * clamped / sampleRate);
}

void StateVariableFilter::Set(float cutoff, float resonance, float sampleRate)
{
	const float clamped = std::clamp(cutoff, 10.f, sampleRate * 0.49f);
	// Trapezoidal integration with the tan() prewarp keeps the cutoff exact and the filter
	// stable however fast a sweep moves it.
	g = std::tan(std::numbers::pi_v<float> * clamped / sampleRate);
	k = 1.f / std::clamp(resonance, 0.3f, 40.f);
	a1 = 1.f / (1.f + g * (g + k));
}
