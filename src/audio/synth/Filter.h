// SPDX-License-Identifier: MIT
#pragma once

// A one-pole filter: a gentle 6 dB per octave low-pass (or the high-pass that is its
// complement). Cheap enough to run per sample on every voice.
class OnePoleFilter {
public:
	// cutoff in Hz, clamped to (0, sampleRate / 2).
	void SetLowPass(float cutoff, float sampleRate);
	float LowPass(float in) { return state += coefficient * (in - state); }
	float HighPass(float in) { return in - LowPass(in); }
	void Reset(float value = 0.f) { state = value; }

private:
	float coefficient = 1.f;
	float state = 0.f;
};

// A state-variable filter (trapezoidal, stable under fast sweeps) giving low-pass,
// band-pass and high-pass outputs of one input at once, 12 dB per octave. resonance is
// the Q: 0.5 is soft, 0.707 flat, 5 and above rings.
class StateVariableFilter {
public:
	struct Output {
		float low = 0.f;
		float band = 0.f;
		float high = 0.f;
	};
	// cutoff in Hz, clamped to [10 Hz, 0.49 x sampleRate]; resonance clamped to [0.3, 40].
	void Set(float cutoff, float resonance, float sampleRate);
	Output Process(float in)
	{
		const float v1 = a1 * (band + g * (in - low));
		const float v2 = low + g * v1;
		band = 2.f * v1 - band;
		low = 2.f * v2 - low;
		return {v2, v1, in - k * v1 - v2};
	}
	void Reset() { low = band = 0.f; }

private:
	float g = 0.1f;
	float k = 1.4f;
	float a1 = 1.f;
	float low = 0.f;
	float band = 0.f;
};
