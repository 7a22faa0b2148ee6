// SPDX-License-Identifier: MIT
#include "audio/synth/ImpactSounds.h"

#include "SignalProbe.h"

#include <gtest/gtest.h>

using namespace signal_probe;

// Renders crashes, swooshes and screeches from parameter structs and checks the buffers by
// loudness over time, channel balance and pitch, using the signal_probe helpers. A RenderRequest
// carries the length in seconds, the sample rate and whether the sound must loop. Most checks
// compare two spans of the same sound, so they do not depend on its absolute level.
TEST(RenderCrash, HitsHardThenDiesAwayTheSameWayEachTime)
{
	CrashParams params;
	params.metal = {{310.f, 0.3f, 0.3f}, {733.f, 0.2f, 0.2f}};
	params.glass = 0.4f;
	params.glassPieces = 10;
	params.debris = 8;
	params.scrape = 0.5f;
	const RenderRequest request{1.6f, 44100, false};
	const SoundBuffer crash = RenderCrash(params, request);
	ASSERT_EQ(crash.Frames(), FramesOf(1.6, 44100));
	EXPECT_TRUE(AllFinite(crash));
	EXPECT_NEAR(Peak(crash), params.peak, 1e-4f);
	EXPECT_GT(RmsBetween(crash, 0.f, 0.1f), RmsBetween(crash, 1.3f, 1.6f) * 10.f);
	// An exact zero at the end keeps a one-shot from stopping with a click.
	EXPECT_EQ(crash.samples.back(), 0.f);
	// Samples are compared bit for bit, so all randomness has to come from the seed in params.
	EXPECT_EQ(RenderCrash(params, request).samples, crash.samples);
	params.seed = 9;
	EXPECT_NE(RenderCrash(params, request).samples, crash.samples) << "another seed, another crash";
}

TEST(RenderSwoosh, TravelsToItsSideAndPeaksWhereAsked)
{
	struct Case {
		float pan;
		int louder;
		const char *why;
	};
	// louder is a channel index, 0 left and 1 right; 1 - louder gives the other one.
	const Case cases[] = {
	    {-0.95f, 0, "the left swoosh is louder on the left"},
	    {0.95f, 1, "the right swoosh is louder on the right"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SwooshParams params;
		params.panStart = 0.f;
		params.pan = c.pan;
		params.peakAt = 0.4f;
		const SoundBuffer swoosh = RenderSwoosh(params, {0.5f, 44100, false});
		ASSERT_EQ(swoosh.channels, 2);
		const float louder = RmsBetween(swoosh, 0.f, 0.5f, c.louder);
		const float quieter = RmsBetween(swoosh, 0.f, 0.5f, 1 - c.louder);
		EXPECT_GT(louder, quieter * 1.5f);
		// peakAt is a fraction of the length: 0.4 * 0.5 s = 0.2 s, the middle of the loud window.
		EXPECT_GT(RmsBetween(swoosh, 0.18f, 0.22f), RmsBetween(swoosh, 0.02f, 0.06f) * 3.f);
		EXPECT_GT(RmsBetween(swoosh, 0.18f, 0.22f), RmsBetween(swoosh, 0.44f, 0.48f) * 3.f);
	}
}

TEST(RenderScreech, SkidLoopsSeamlesslyAndBrakeRisesAndFades)
{
	ScreechParams skid;
	skid.tone = 977.f;
	skid.judder = 0.6f;
	const SoundBuffer loop = RenderScreech(skid, {0.5f, 44100, true});
	EXPECT_LT(LoopSeamRatio(loop), 2.f);
	// Silence would pass the seam check with a ratio of 0, so the loop must also be audible.
	EXPECT_GT(RmsBetween(loop, 0.f, 0.5f), 0.1f);

	ScreechParams brake;
	brake.attack = 0.1f;
	brake.release = 0.2f;
	const SoundBuffer oneShot = RenderScreech(brake, {0.8f, 44100, false});
	// This span lies after the 0.1 s attack and before the final 0.2 s release.
	const float held = RmsBetween(oneShot, 0.3f, 0.5f);
	EXPECT_GT(held, RmsBetween(oneShot, 0.f, 0.02f) * 3.f);
	EXPECT_GT(held, RmsBetween(oneShot, 0.77f, 0.8f) * 3.f);
	// One and a half times the tone is not one of its harmonics, so it serves as the background
	// level.
	EXPECT_GT(LevelAt(oneShot, brake.tone, 0.3f, 0.5f), LevelAt(oneShot, brake.tone * 1.5f, 0.3f, 0.5f) * 3.f)
	    << "the squeal sounds at its tone";
}
