// SPDX-License-Identifier: MIT
#include "audio/synth/VehicleSounds.h"

#include "SignalProbe.h"

#include <gtest/gtest.h>

using namespace signal_probe;

namespace {
	// Renders engines, horns, a siren and a passing bus from parameter sets and measures the
	// result with signal probes, so the tests describe what is heard rather than stored samples.
	// Loop and OneShot build the request; both fix the rate at 44100 and differ only in the last
	// flag. That flag decides whether a renderer may move a frequency so that whole cycles fit the
	// length, or has to keep the one it was given. Where a test compares or counts a tone, noise
	// and other extras are turned down first.
	RenderRequest Loop(float duration)
	{
		return {duration, 44100, true};
	}
	RenderRequest OneShot(float duration)
	{
		return {duration, 44100, false};
	}
} // namespace

TEST(RenderEngine, LoopsWithoutASeamWhateverItsFiringFrequency)
{
	struct Case {
		float firing;
		float duration;
		const char *why;
	};
	// In one second 97 Hz makes whole cycles but its half makes 48.5. In 0.37 s, 61 Hz makes 22.57
	// cycles and its half 11.29, so neither closes the loop.
	const Case cases[] = {
	    {110.f, 1.f, "the game's engine: whole cycles already"},
	    {97.f, 1.f, "an odd firing: whole cycles, but its half-order rumble would not fit"},
	    {61.f, 0.37f, "an odd loop length"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EngineParams params;
		params.firing = c.firing;
		const SoundBuffer engine = RenderEngine(params, Loop(c.duration));
		// The length stays as asked, so the fit has to come from the pitch. The assert stops the
		// case before the seam of a wrong-sized buffer is judged.
		ASSERT_EQ(engine.Frames(), FramesOf(c.duration, 44100));
		EXPECT_TRUE(AllFinite(engine));
		EXPECT_LT(LoopSeamRatio(engine), 2.f);
		EXPECT_NEAR(Peak(engine), params.peak, 1e-4f);
	}
}

TEST(RenderEngine, FiringThatDoesNotFitTheLoopMovesToTheNearestThatDoes)
{
	EngineParams params;
	params.firing = 97.3f;
	// The two frequencies compared are only 0.7 Hz apart and overlap within one second, so noise
	// is removed and the margin is a modest 2.
	params.combustionNoise = 0.f;
	const SoundBuffer engine = RenderEngine(params, Loop(1.f));
	// 98 Hz is the nearest firing with whole cycles of its half (49) in one second.
	EXPECT_GT(LevelAt(engine, 98.f, 0.f, 1.f), LevelAt(engine, 97.3f, 0.f, 1.f) * 2.f);
	params.firing = 97.3f;
	const SoundBuffer oneShot = RenderEngine(params, OneShot(1.f));
	EXPECT_GT(LevelAt(oneShot, 97.3f, 0.f, 1.f), LevelAt(oneShot, 98.f, 0.f, 1.f) * 2.f)
	    << "a one-shot keeps the firing it was given";
}

TEST(RenderEngine, SoundsAtItsFiringFrequencyAndItsHarmonics)
{
	EngineParams params;
	params.firing = 110.f;
	const SoundBuffer engine = RenderEngine(params, Loop(1.f));
	// 150.7 Hz lies between the multiples of 55 Hz (110 and 165), so it reads the background that
	// the real tones must rise above.
	const float off = LevelAt(engine, 110.f * 1.37f, 0.f, 1.f);
	EXPECT_GT(LevelAt(engine, 110.f, 0.f, 1.f), off * 5.f);
	EXPECT_GT(LevelAt(engine, 220.f, 0.f, 1.f), off * 3.f);
	EXPECT_GT(LevelAt(engine, 55.f, 0.f, 1.f), off) << "the half-order rumble of uneven cylinders";
}

TEST(RenderEngine, IsTheSameForTheSameSeedAndDiffersForAnother)
{
	EngineParams params;
	const SoundBuffer a = RenderEngine(params, Loop(0.5f));
	// Compared sample for sample with the first, so a random generator that carried its state from
	// one call to the next would fail here.
	const SoundBuffer b = RenderEngine(params, Loop(0.5f));
	params.seed = 2;
	const SoundBuffer c = RenderEngine(params, Loop(0.5f));
	EXPECT_EQ(a.samples, b.samples);
	EXPECT_NE(a.samples, c.samples);
}

TEST(RenderHorn, BlastsSoundAndTheGapsBetweenThemAreSilent)
{
	HornParams params;
	// Each pair is a start and a length. The first blast ends at 0.2 and its release at 0.24, the
	// second at 0.6 and 0.64, so the silent windows begin just after, at 0.245 and 0.65.
	params.blasts = {{0.02f, 0.18f}, {0.3f, 0.3f}};
	params.release = 0.04f;
	const SoundBuffer horn = RenderHorn(params, OneShot(0.7f));
	EXPECT_GT(RmsBetween(horn, 0.05f, 0.18f), 0.1f);
	EXPECT_LT(RmsBetween(horn, 0.245f, 0.295f), 1e-4f) << "between the blasts";
	EXPECT_GT(RmsBetween(horn, 0.35f, 0.55f), 0.1f);
	EXPECT_LT(RmsBetween(horn, 0.65f, 0.7f), 1e-4f) << "after the last release";
	EXPECT_NEAR(Peak(horn), params.peak, 1e-4f);
}

TEST(RenderHorn, HeldHornLoopsSeamlesslyAtItsTones)
{
	HornParams params;
	params.tones = {413.f, 521.f}; // moved to whole cycles of the 0.6 s loop
	const SoundBuffer horn = RenderHorn(params, Loop(0.6f));
	EXPECT_LT(LoopSeamRatio(horn), 2.f);
	EXPECT_GT(RmsBetween(horn, 0.f, 0.6f), 0.1f);
	const float off = LevelAt(horn, 466.f, 0.f, 0.6f);
	// 413 * 0.6 = 247.8 cycles, rounded to 248, gives 413.33 Hz; 521 * 0.6 = 312.6, rounded to
	// 313, gives 521.67.
	EXPECT_GT(LevelAt(horn, 413.33f, 0.f, 0.6f), off * 3.f);
	EXPECT_GT(LevelAt(horn, 521.67f, 0.f, 0.6f), off * 3.f);
}

TEST(RenderSiren, FollowsItsSweepAndLoopsWithoutASeam)
{
	SirenParams params;
	params.cycle = 1.f;
	// Pairs of time and frequency. The last point repeats the first so that one cycle runs into
	// the next, and the probes below avoid the glides at 0.47 to 0.5 and 0.97 to 1.
	params.sweep = {{0.f, 960.f}, {0.47f, 960.f}, {0.5f, 770.f}, {0.97f, 770.f}, {1.f, 960.f}};
	params.waveform = Waveform::Sine;
	params.drive = 0.2f; // nearly clean, so crossings count the tone
	const SoundBuffer siren = RenderSiren(params, Loop(2.f));
	EXPECT_LT(LoopSeamRatio(siren), 2.f);
	EXPECT_NEAR(CrossingRate(siren, 0.05f, 0.45f), 960.f, 15.f) << "the high tone";
	EXPECT_NEAR(CrossingRate(siren, 0.55f, 0.95f), 770.f, 15.f) << "the low tone";
	EXPECT_NEAR(CrossingRate(siren, 1.05f, 1.45f), 960.f, 15.f) << "the second cycle";
}

TEST(RenderPassBy, ComesAndGoesLoudestAsItPassesAndDropsInPitch)
{
	PassByParams params;
	params.firing = 40.f;
	params.harmonics = {1.f};
	params.rattle = 0.f;
	params.roar = 0.f;
	params.passAt = 1.f;
	params.passWidth = 0.4f;
	params.doppler = 0.1f;
	const SoundBuffer bus = RenderPassBy(params, OneShot(2.5f));
	const float passing = RmsBetween(bus, 0.9f, 1.1f);
	EXPECT_GT(passing, RmsBetween(bus, 0.1f, 0.3f) * 2.f);
	EXPECT_GT(passing, RmsBetween(bus, 2.1f, 2.3f) * 2.f);
	// The windows mirror each other, 0.3 to 0.8 s before and after the pass at 1 s, so only the
	// direction of travel differs.
	EXPECT_GT(CrossingRate(bus, 0.2f, 0.7f), CrossingRate(bus, 1.3f, 1.8f) * 1.1f)
	    << "high coming, low going";
	EXPECT_EQ(bus.samples.front(), 0.f);
	EXPECT_EQ(bus.samples.back(), 0.f);
}
