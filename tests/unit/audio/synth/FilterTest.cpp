// SPDX-License-Identifier: MIT
#include "audio/synth/Filter.h"

#include "audio/synth/Oscillator.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
	// Measures filters by playing sines through them and comparing the peak of the output with the
	// gain expected from theory. GainAt does this for a filter with one output, while the state
	// variable test has its own loop because Process returns low, band and high together. Both run
	// for half a second and measure the second half. A last test sweeps the cutoff hard to see
	// that the filter stays bounded.
	constexpr float RATE = 44100.f;

	// The steady-state gain of a filter for a sine of frequency (after its start-up).
	template <class Filter> float GainAt(Filter &&filter, float frequency)
	{
		Oscillator sine;
		const int frames = static_cast<int>(RATE / 2);
		float peak = 0.f;
		for(int i = 0; i < frames; ++i)
		{
			const float out = filter(sine.Next(frequency, RATE));
			// The filter starts from rest, so the first quarter second may hold a start-up swing.
			// The sine has a peak of 1, which makes the output's peak the gain itself.
			if(i > frames / 2)
				peak = std::max(peak, std::abs(out));
		}
		return peak;
	}
} // namespace

TEST(OnePoleFilter, LowPassIsHalfPowerAtItsCutoffAndHighPassIsTheRest)
{
	struct Case {
		float frequency;
		float lowGain;
		const char *why;
	};
	// A one-pole low-pass has a gain of 1 / sqrt(1 + (f / cutoff)^2): at ten times the cutoff, 1 /
	// sqrt(101) is about 0.1.
	const Case cases[] = {
	    {50.f, 1.f, "far below the cutoff: passes"},
	    {1000.f, 0.707f, "at the cutoff: -3 dB"},
	    {10000.f, 0.1f, "a decade above: -20 dB"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		OnePoleFilter low;
		low.SetLowPass(1000.f, RATE);
		EXPECT_NEAR(GainAt([&](float x) { return low.LowPass(x); }, c.frequency), c.lowGain, 0.03f);
	}
	OnePoleFilter high;
	// SetLowPass sets the cutoff for HighPass as well. At 30 Hz the high-pass gain is about 30 /
	// 1000 = 0.03.
	high.SetLowPass(1000.f, RATE);
	EXPECT_LT(GainAt([&](float x) { return high.HighPass(x); }, 30.f), 0.05f);
	EXPECT_GT(GainAt([&](float x) { return high.HighPass(x); }, 15000.f), 0.9f);
}

TEST(StateVariableFilter, SplitsTheSpectrumAroundItsCutoff)
{
	auto gains = [](float frequency) {
		StateVariableFilter filter;
		// With this resonance the low output at the cutoff has a gain equal to the resonance,
		// which is the 0.707 expected below.
		filter.Set(1000.f, 0.707f, RATE);
		StateVariableFilter::Output out;
		float low = 0.f;
		float band = 0.f;
		float high = 0.f;
		Oscillator sine;
		for(int i = 0; i < 22050; ++i)
		{
			out = filter.Process(sine.Next(frequency, RATE));
			if(i > 11025)
			{
				low = std::max(low, std::abs(out.low));
				band = std::max(band, std::abs(out.band));
				high = std::max(high, std::abs(out.high));
			}
		}
		return std::array<float, 3>{low, band, high};
	};
	const std::array<float, 3> below = gains(100.f);
	const std::array<float, 3> at = gains(1000.f);
	const std::array<float, 3> above = gains(10000.f);
	// Two poles square the distance from the cutoff: a decade away the gain is about 0.1 * 0.1 =
	// 0.01, under the 0.02 limit.
	EXPECT_NEAR(below[0], 1.f, 0.02f);
	EXPECT_LT(below[2], 0.02f);
	EXPECT_LT(above[0], 0.02f) << "12 dB per octave: two decades down in one decade";
	EXPECT_NEAR(above[2], 1.f, 0.02f);
	EXPECT_NEAR(at[0], 0.707f, 0.03f);
	EXPECT_GT(at[1], below[1] * 3.f) << "the band output peaks at the cutoff";
	EXPECT_GT(at[1], above[1] * 3.f);
}

TEST(StateVariableFilter, StaysStableWhenSweptHardAndRingingHigh)
{
	StateVariableFilter filter;
	Oscillator saw;
	// A saw has many harmonics, so the moving resonance keeps meeting something to excite.
	saw.waveform = Waveform::Saw;
	float peak = 0.f;
	for(int i = 0; i < 44100; ++i)
	{
		// Every sample a new cutoff between 20 Hz and 20 kHz, at a resonance that rings.
		filter.Set(20.f + 19980.f * (0.5f + 0.5f * SineOfCycles(i / 300.0)), 20.f, RATE);
		const float out = filter.Process(saw.Next(220.f, RATE)).low;
		// This check cannot be left to the peak: std::max(peak, NaN) returns peak, so a NaN would
		// go unnoticed.
		ASSERT_TRUE(std::isfinite(out)) << "at frame " << i;
		peak = std::max(peak, std::abs(out));
	}
	// The limit is loose because a ringing filter rightly exceeds its input; it is there to catch
	// runaway growth.
	EXPECT_LT(peak, 100.f);
}
