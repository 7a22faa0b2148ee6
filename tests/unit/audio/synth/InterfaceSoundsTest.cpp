// SPDX-License-Identifier: MIT
#include "audio/synth/InterfaceSounds.h"

#include "SignalProbe.h"

#include <gtest/gtest.h>

using namespace signal_probe;

// Renders short note sequences and checks when each note sounds and at what pitch, then glide,
// echo and FM brightness. A note gives its start, length, first frequency and last frequency, in
// that order.
TEST(RenderToneSequence, EachNoteSoundsAtItsTimeAndPitch)
{
	ToneSequenceParams params;
	params.notes = {{0.f, 0.15f, 660.f, 660.f, 1.f}, {0.4f, 0.15f, 1320.f, 1320.f, 1.f}};
	params.release = 0.02f;
	params.lowPass = 12000.f;
	const SoundBuffer beeps = RenderToneSequence(params, {0.7f, 44100, false});
	// The window stays inside the note, away from its edges. Over 0.12 s one crossing counts for
	// 8.3 Hz, so the tolerance allows about one miscounted crossing.
	EXPECT_NEAR(CrossingRate(beeps, 0.02f, 0.14f), 660.f, 12.f);
	EXPECT_NEAR(CrossingRate(beeps, 0.42f, 0.54f), 1320.f, 20.f);
	// The first note has faded by 0.15 + 0.02 = 0.17 s and the second by 0.57 s, before the silent
	// windows begin.
	EXPECT_LT(RmsBetween(beeps, 0.2f, 0.38f), 1e-3f) << "the gap between the beeps";
	EXPECT_LT(RmsBetween(beeps, 0.6f, 0.7f), 1e-3f);
	EXPECT_NEAR(Peak(beeps), params.peak, 1e-4f);
}

TEST(RenderToneSequence, GlidesEchoesAndRingsLikeABell)
{
	ToneSequenceParams glide;
	glide.notes = {{0.f, 0.3f, 500.f, 1000.f, 1.f}};
	const SoundBuffer up = RenderToneSequence(glide, {0.35f, 44100, false});
	// The windows centre on 0.05 and 0.25 s. A straight glide passes 583 and 917 Hz there, a ratio
	// of 1.57.
	EXPECT_GT(CrossingRate(up, 0.22f, 0.28f), CrossingRate(up, 0.02f, 0.08f) * 1.5f);

	ToneSequenceParams echo;
	echo.notes = {{0.f, 0.05f, 880.f, 880.f, 1.f}};
	echo.release = 0.01f;
	echo.echo = 0.5f;
	echo.echoDelay = 0.2f;
	const SoundBuffer echoed = RenderToneSequence(echo, {0.5f, 44100, false});
	// The dry note is over by 0.06 s, so sound after 0.2 s can only be the echo.
	EXPECT_GT(RmsBetween(echoed, 0.21f, 0.24f), 0.05f) << "the first repeat";
	EXPECT_LT(RmsBetween(echoed, 0.1f, 0.18f), 1e-3f);

	ToneSequenceParams bell;
	bell.notes = {{0.f, 0.4f, 1000.f, 1000.f, 1.f}};
	bell.fmRatio = 3.5f;
	bell.fmIndex = 3.f;
	const SoundBuffer struck = RenderToneSequence(bell, {0.45f, 44100, false});
	// The modulator runs at 3.5 * 1000 = 3500 Hz, which puts the first sidebands at 1000 + 3500 =
	// 4500 and |1000 - 3500| = 2500 Hz.
	const float overtoneEarly = LevelAt(struck, 4500.f, 0.f, 0.05f) + LevelAt(struck, 2500.f, 0.f, 0.05f);
	const float overtoneLate = LevelAt(struck, 4500.f, 0.3f, 0.35f) + LevelAt(struck, 2500.f, 0.3f, 0.35f);
	EXPECT_GT(overtoneEarly, overtoneLate * 2.f) << "the strike is bright, the ring pure";
}
