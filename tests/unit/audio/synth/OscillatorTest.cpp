// SPDX-License-Identifier: MIT
#include "audio/synth/Oscillator.h"

#include "audio/synth/Noise.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {
	// Checks the sound sources of the synth: oscillator pitch, level and aliasing, the sine
	// lookup, waveform names and the noise generator. Play renders a wave into a plain vector, and
	// RisingCrossingsPerSecond and LevelAt measure that vector. The expected values come from the
	// standard library's sine, from a naive saw built in the test or from a second generator with
	// the same seed.
	constexpr float RATE = 44100.f;

	std::vector<float> Play(Waveform waveform, float frequency, int frames)
	{
		// One oscillator serves the whole run, as Next carries its phase from sample to sample.
		Oscillator oscillator;
		oscillator.waveform = waveform;
		std::vector<float> samples(static_cast<size_t>(frames));
		for(float &sample : samples)
			sample = oscillator.Next(frequency, RATE);
		return samples;
	}

	// Upward zero crossings per second: the frequency of a wave with one rise per cycle.
	float RisingCrossingsPerSecond(const std::vector<float> &samples)
	{
		int crossings = 0;
		// Counting just the step from below zero to zero or above gives one hit per cycle, even if
		// a sample lands exactly on zero.
		for(size_t i = 1; i < samples.size(); ++i)
			crossings += samples[i - 1] < 0.f && samples[i] >= 0.f;
		return static_cast<float>(crossings) * RATE / static_cast<float>(samples.size());
	}

	// The energy of the signal at one frequency (a single DFT bin), relative to full scale.
	float LevelAt(const std::vector<float> &samples, float frequency)
	{
		double re = 0.0;
		double im = 0.0;
		for(size_t i = 0; i < samples.size(); ++i)
		{
			const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / RATE;
			re += samples[i] * std::cos(angle);
			im += samples[i] * std::sin(angle);
		}
		// Combining the cosine and sine sums makes the result independent of phase. The factor 2 /
		// N scales a sine of amplitude 1 to about 1.
		return static_cast<float>(2.0 * std::sqrt(re * re + im * im) / static_cast<double>(samples.size()));
	}
} // namespace

TEST(Oscillator, EveryWaveformRunsAtItsFrequencyWithinFullScale)
{
	struct Case {
		Waveform waveform;
		float frequency;
		const char *why;
	};
	const Case cases[] = {
	    {Waveform::Sine, 440.f, "the plain tone"},
	    {Waveform::Triangle, 55.f, "a low bass note"},
	    {Waveform::Saw, 1000.f, "band-limited saw, mid range"},
	    {Waveform::Square, 3520.f, "band-limited square, high lead"},
	    {Waveform::Saw, 110.f, "the engine's register"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const std::vector<float> samples = Play(c.waveform, c.frequency, static_cast<int>(RATE));
		// One second of samples gives a whole number of crossings, which may be off by one at the
		// ends; the added 1 covers this for low notes such as 55 Hz.
		EXPECT_NEAR(RisingCrossingsPerSecond(samples), c.frequency, c.frequency * 0.01f + 1.f);
		float peak = 0.f;
		for(float sample : samples)
			peak = std::max(peak, std::abs(sample));
		EXPECT_GT(peak, 0.9f);
		EXPECT_LT(peak, 1.15f) << "a band-limited step may overshoot a little, never a lot";
	}
}

TEST(Oscillator, SineTableMatchesTheSine)
{
	// The list includes a negative value and one far beyond a single cycle, so wrapping into the
	// table is tested too.
	for(double cycles : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0, -0.3, 12345.678})
	{
		SCOPED_TRACE(cycles);
		EXPECT_NEAR(SineOfCycles(cycles), std::sin(2.0 * std::numbers::pi * cycles), 2e-5);
	}
}

TEST(Oscillator, BandLimitedSawAliasesFarLessThanANaiveOne)
{
	// 3 kHz at 44.1 kHz: the naive saw's 8th harmonic (24 kHz) folds back to 20.1 kHz,
	// its 15th (45 kHz) to 900 Hz; the band-limited one must keep those folds far weaker.
	const float frequency = 3000.f;
	const std::vector<float> blep = Play(Waveform::Saw, frequency, 8192);
	std::vector<float> naive(blep.size());
	double phase = 0.0;
	for(float &sample : naive)
	{
		sample = static_cast<float>(2.0 * phase - 1.0);
		phase += frequency / RATE;
		// Keeps the phase in [0, 1), so the saw falls from near 1 back to -1 once per cycle.
		phase -= std::floor(phase);
	}
	const float fold = 45000.f - RATE; // 900 Hz
	EXPECT_LT(LevelAt(blep, fold), LevelAt(naive, fold) * 0.5f);
	// Less aliasing must not come from a quieter wave. A full-scale saw has a fundamental of 2 /
	// pi, about 0.64, and both versions should be near it.
	EXPECT_NEAR(LevelAt(blep, frequency), LevelAt(naive, frequency), 0.1f) << "the fundamental is kept";
}

TEST(Oscillator, WaveformNamesAreTheContentWords)
{
	Waveform waveform = Waveform::Sine;
	EXPECT_TRUE(WaveformFromName("square", waveform));
	EXPECT_EQ(waveform, Waveform::Square);
	EXPECT_TRUE(WaveformFromName("triangle", waveform));
	EXPECT_EQ(waveform, Waveform::Triangle);
	// Names are case-sensitive.
	EXPECT_FALSE(WaveformFromName("Square", waveform));
	EXPECT_FALSE(WaveformFromName("", waveform));
	EXPECT_EQ(waveform, Waveform::Triangle) << "a refused name leaves the waveform alone";
}

TEST(Noise, SameSeedSameSequenceOtherSeedOtherSequence)
{
	Noise a(42);
	Noise b(42);
	Noise c(43);
	int differences = 0;
	float low = 1.f;
	float high = -1.f;
	double sum = 0.0;
	for(int i = 0; i < 10000; ++i)
	{
		// The three generators advance together, one draw each per round, so values at the same
		// position are compared.
		const float x = a.Next();
		EXPECT_EQ(x, b.Next());
		differences += x != c.Next();
		low = std::min(low, x);
		high = std::max(high, x);
		sum += x;
	}
	EXPECT_GT(differences, 9900);
	// The range is [-1, 1): -1 may occur, 1 may not. The next two checks make sure that the range
	// is also filled nearly to its ends.
	EXPECT_GE(low, -1.f);
	EXPECT_LT(high, 1.f);
	EXPECT_LT(low, -0.99f);
	EXPECT_GT(high, 0.99f);
	// The mean of 10000 uniform values has a standard deviation of about 0.577 / 100 = 0.006, so
	// 0.03 leaves room of five times that.
	EXPECT_NEAR(sum / 10000.0, 0.0, 0.03) << "white noise has no offset";

	Noise zero(0);
	EXPECT_NE(zero.NextBits(), 0u) << "seed 0 must not stick at zero";
	// By now a has made 10000 draws, so a match with fresh shows that nothing of its old position
	// is left.
	a.Reseed(42);
	Noise fresh(42);
	EXPECT_EQ(a.NextBits(), fresh.NextBits()) << "Reseed restarts the sequence";
}
