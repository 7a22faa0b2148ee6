// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

// The waveforms of the synthesiser's oscillators.
enum class Waveform { Sine, Triangle, Saw, Square };

// The waveform named "sine", "triangle", "saw" or "square"; false for any other name.
bool WaveformFromName(std::string_view name, Waveform &out);

// The table behind SineOfCycles: one cycle of a sine in SIZE steps (and the first again).
// 4096 points with linear interpolation keep the error near 1e-6 of full scale, far below
// what 16-bit output can show, at a fraction of the cost of std::sin per sample.
struct SineTable {
	static constexpr int SIZE = 4096;
	static std::array<float, SIZE + 1> Make();
	inline static const std::array<float, SIZE + 1> values = Make();
};

// sin(2 pi cycles) from a table: fast and accurate to about 1e-5, for any cycles. Inline,
// because the synthesiser calls it for nearly every sample it makes.
inline float SineOfCycles(double cycles)
{
	// Truncation and one correction instead of std::floor: several times cheaper without
	// SSE4.1, and exact for any phase the synthesiser makes (far below 2^53 cycles).
	double wrapped = cycles - static_cast<double>(static_cast<long long>(cycles));
	if(wrapped < 0.0)
		wrapped += 1.0;
	const double position = wrapped * SineTable::SIZE;
	const int index = static_cast<int>(position);
	const float fraction = static_cast<float>(position - index);
	const auto &table = SineTable::values;
	return table[index] + (table[index + 1] - table[index]) * fraction;
}

// One oscillator with a running phase (in cycles, 0-1). Saw and square are band-limited
// (polynomial steps at their jumps), so a high note does not alias into noise; the
// triangle's harmonics fall fast enough to need none. Output lies in about [-1, 1].
class Oscillator {
public:
	Waveform waveform = Waveform::Sine;
	float pulseWidth = 0.5f; // duty of the square wave, 0.05-0.95
	double phase = 0.0;      // cycles, kept in [0, 1)

	// The sample at the current phase, then the phase moves on by frequency / sampleRate.
	// A negative frequency runs the wave backwards; above half the sample rate gives silence
	// for saw and square (their steps cannot be band-limited there).
	float Next(float frequency, float sampleRate)
	{
		const double dt = std::abs(static_cast<double>(frequency)) / sampleRate;
		const double t = phase;
		float value = 0.f;
		switch(waveform)
		{
		case Waveform::Sine:
			value = SineOfCycles(t);
			break;
		case Waveform::Triangle:
			value = static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
			break;
		case Waveform::Saw:
			if(dt < 0.5)
				value = static_cast<float>(2.0 * t - 1.0) - PolyBlep(t, dt);
			break;
		case Waveform::Square:
			if(dt < 0.5)
			{
				const double width = std::clamp(static_cast<double>(pulseWidth), 0.05, 0.95);
				value = t < width ? 1.f : -1.f;
				value += PolyBlep(t, dt);
				double falling = t - width;
				if(falling < 0.0)
					falling += 1.0;
				value -= PolyBlep(falling, dt);
			}
			break;
		}
		phase += static_cast<double>(frequency) / sampleRate;
		if(phase >= 1.0 || phase < 0.0)
			phase -= std::floor(phase);
		return value;
	}

private:
	// The polynomial band-limited step: subtracted around each jump of a naive saw or square,
	// it rounds the corner over two samples and removes most of the aliasing.
	static float PolyBlep(double t, double dt)
	{
		if(t < dt)
		{
			const double x = t / dt;
			return static_cast<float>(x + x - x * x - 1.0);
		}
		if(t > 1.0 - dt)
		{
			const double x = (t - 1.0) / dt;
			return static_cast<float>(x * x + x + x + 1.0);
		}
		return 0.f;
	}
};
