// SPDX-License-Identifier: MIT
#include "audio/synth/SoundBuffer.h"

#include "SignalProbe.h"
#include "audio/synth/Oscillator.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace signal_probe;

namespace {
	// Checks the sample-buffer helpers against results small enough to work out by hand: the pan
	// law, mixing at an offset with and without wrap, the loop-seam measure, and the level and
	// edge shaping. The mixing and shaping helpers change a buffer in place, so those tests call
	// them and read the samples back. Mono gives literal samples where exact values matter, and an
	// oscillator fills the buffers where the seam has to sit inside a real wave.
	constexpr int RATE = 44100;

	SoundBuffer Mono(std::initializer_list<float> samples)
	{
		SoundBuffer buffer(1, RATE, samples.size());
		buffer.samples.assign(samples);
		return buffer;
	}
} // namespace

TEST(EqualPowerPan, KeepsLoudnessAndPutsTheSoundOnItsSide)
{
	struct Case {
		float pan;
		float left;
		float right;
		const char *why;
	};
	// The gains are the cosine and sine of (pan + 1) * 45 degrees: -0.5 gives 22.5 degrees, so
	// 0.9239 and 0.3827.
	const Case cases[] = {
	    {-1.f, 1.f, 0.f, "hard left"},
	    {0.f, 0.7071f, 0.7071f, "centre: -3 dB each side"},
	    {1.f, 0.f, 1.f, "hard right"},
	    {-0.5f, 0.9239f, 0.3827f, "half left"},
	    {-7.f, 1.f, 0.f, "beyond the left is the left"},
	    {NAN, 0.7071f, 0.7071f, "nonsense is the centre"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const PanGains gains = EqualPowerPan(c.pan);
		EXPECT_NEAR(gains.left, c.left, 1e-4f);
		EXPECT_NEAR(gains.right, c.right, 1e-4f);
		EXPECT_NEAR(gains.left * gains.left + gains.right * gains.right, 1.f, 1e-5f);
	}
}

TEST(SoundBuffer, MixingPlacesPansAndWrapsRoundTheLoop)
{
	SoundBuffer stereo(2, RATE, 4);
	const SoundBuffer note = Mono({1.f, 2.f, 3.f});
	MixPanned(stereo, note, 2, 0.5f, -1.f, true);
	// Frames 2 and 3, then the third sample wraps to frame 0; all left.
	EXPECT_FLOAT_EQ(stereo.At(2, 0), 0.5f);
	EXPECT_FLOAT_EQ(stereo.At(3, 0), 1.f);
	EXPECT_FLOAT_EQ(stereo.At(0, 0), 1.5f);
	EXPECT_NEAR(stereo.At(0, 1), 0.f, 1e-6f);
	// Three samples from frame 2 cover frames 2, 3 and 0, so frame 1 is never written and must be
	// exactly zero.
	EXPECT_EQ(stereo.At(1, 0), 0.f);

	SoundBuffer cut(1, RATE, 4);
	MixInto(cut, note, 2, 1.f, false);
	EXPECT_EQ(cut.samples, (std::vector<float>{0.f, 0.f, 1.f, 2.f})) << "without wrap the tail is dropped";
	SoundBuffer early(1, RATE, 4);
	// Sample i lands on frame i - 1: the 1 falls before the start and is dropped, 2 and 3 reach
	// frames 0 and 1.
	MixInto(early, note, -1, 1.f, false);
	EXPECT_EQ(early.samples, (std::vector<float>{2.f, 3.f, 0.f, 0.f}))
	    << "a note before the start keeps its end";
	SoundBuffer wrapped(1, RATE, 4);
	MixInto(wrapped, note, -1, 1.f, true);
	EXPECT_EQ(wrapped.samples, (std::vector<float>{2.f, 3.f, 0.f, 1.f}))
	    << "and with wrap its start goes to the end";
	SoundBuffer longNote(1, RATE, 2);
	// The third sample lands on frame 2 % 2 = 0 and adds to the first, 1 + 3 = 4, rather than
	// replacing it.
	MixInto(longNote, note, 0, 1.f, true);
	EXPECT_EQ(longNote.samples, (std::vector<float>{4.f, 2.f}))
	    << "a note longer than the loop goes round again";
}

TEST(SoundBuffer, LoopSeamRatioSeesAClickInEitherChannel)
{
	SoundBuffer stereo(2, RATE, RATE / 10);
	Oscillator sine;
	for(size_t i = 0; i < stereo.Frames(); ++i)
	{
		// 440 Hz fits 44 whole cycles into a tenth of a second: seamless on its own.
		const float x = sine.Next(440.f, static_cast<float>(RATE));
		stereo.At(i, 0) = x;
		stereo.At(i, 1) = x;
	}
	EXPECT_LT(LoopSeamRatio(stereo), 1.2f);
	// A 440 Hz sine moves at most 2 * pi * 440 / 44100 = 0.063 per frame, so 0.5 is about eight
	// ordinary steps.
	stereo.At(stereo.Frames() - 1, 1) += 0.5f;
	EXPECT_GT(LoopSeamRatio(stereo), 5.f) << "a jump in the right channel alone is a click";

	// Half a cycle too many: the loop ends at zero where it starts, but going down, not up.
	SoundBuffer kinked(1, RATE, RATE / 10);
	Oscillator half;
	for(float &sample : kinked.samples)
		sample = half.Next(445.f, static_cast<float>(RATE));
	// At 445 Hz an ordinary step is up to 0.063, so a check of the jump alone would pass this
	// seam; the slope has to count too.
	EXPECT_LT(std::abs(kinked.samples.back() - kinked.samples.front()), 0.07f) << "no jump to speak of";
	EXPECT_GT(LoopSeamRatio(kinked), 5.f) << "yet the wave turns back on itself at the seam";
}

TEST(SoundBuffer, LevelsAndShapes)
{
	SoundBuffer buffer = Mono({0.1f, -0.4f, 0.2f, 0.f});
	EXPECT_FLOAT_EQ(Peak(buffer), 0.4f);
	Normalize(buffer, 0.8f);
	EXPECT_FLOAT_EQ(buffer.samples[1], -0.8f);
	EXPECT_FLOAT_EQ(buffer.samples[0], 0.2f);

	SoundBuffer silent(1, RATE, 8);
	// Scaling by target / peak would be 1 / 0 here, and infinity times a zero sample is NaN.
	Normalize(silent, 1.f);
	SaturateToPeak(silent, 2.f, 0.5f);
	EXPECT_EQ(Peak(silent), 0.f) << "silence stays silence, no NaN";

	SoundBuffer loud = Mono({0.05f, -2.f, 1.f, 0.5f});
	SaturateToPeak(loud, 2.f, 0.6f);
	EXPECT_NEAR(Peak(loud), 0.6f, 1e-6f);
	// A plain gain would keep 1 / 0.05 = 20, so a ratio under 19 shows that the curve bends.
	EXPECT_GT(loud.samples[2] / loud.samples[0], 4.f) << "saturation squeezes: the ratio 20 shrinks";
	EXPECT_LT(loud.samples[2] / loud.samples[0], 19.f);

	SoundBuffer faded(1, RATE, 441);
	for(float &sample : faded.samples)
		sample = 1.f;
	// Each fade covers about 44 of the 441 frames, so frame 220 lies outside both and keeps its
	// full level.
	FadeEdges(faded, 0.001f, 0.001f);
	EXPECT_EQ(faded.samples.front(), 0.f);
	EXPECT_EQ(faded.samples.back(), 0.f);
	EXPECT_EQ(faded.samples[220], 1.f);
	EXPECT_EQ(FramesOf(0.5, RATE), 22050u);
	EXPECT_EQ(FramesOf(-1.0, RATE), 0u);
}
