// SPDX-License-Identifier: MIT
#include "audio/synth/MusicRenderer.h"

#include "MusicFixture.h"
#include "SignalProbe.h"
#include "audio/synth/MusicComposer.h"

#include <gtest/gtest.h>

using namespace signal_probe;

namespace {
	// Turns a composed score into audio and checks the loop's length, level and seam, then the two
	// layers that make it up. The caller gives the frame count, so sound that outlasts the piece
	// has to wrap to the start instead of lengthening the buffer. The low sample rate keeps 48 s
	// of music cheap to render.
	constexpr int RATE = 22050;
}

TEST(RenderMusic, MakesASeamlessStereoLoopOfExactlyItsLength)
{
	const MusicTheme theme = SmallTheme();
	// 24 bars at 120 beats a minute last 48 s, or 1,058,400 frames.
	const size_t frames = FramesOf(theme.Seconds(), RATE);
	const SoundBuffer music = RenderMusic(theme, ComposeMusic(theme), RATE, frames);
	ASSERT_EQ(music.channels, 2);
	ASSERT_EQ(music.Frames(), frames);
	EXPECT_TRUE(AllFinite(music));
	EXPECT_NEAR(Peak(music), theme.peak, 1e-4f);
	EXPECT_LT(LoopSeamRatio(music), 2.f);
	// Something sounds all the way through: no bar of the piece is empty.
	for(float bar = 0.f; bar < 24.f; bar += 1.f)
		EXPECT_GT(RmsBetween(music, bar * 2.f, bar * 2.f + 2.f), 0.02f) << "bar " << bar;
}

TEST(RenderMusic, LayersAddUpToThePieceAndTailsWrapToTheStart)
{
	MusicTheme theme = SmallTheme();
	const MusicScore score = ComposeMusic(theme);
	const size_t frames = FramesOf(theme.Seconds(), RATE);
	const SoundBuffer whole = RenderMusic(theme, score, RATE, frames);
	const SoundBuffer melodic = RenderMusicLayer(theme, score, MusicLayer::Melodic, RATE, frames);
	const SoundBuffer rhythm = RenderMusicLayer(theme, score, MusicLayer::Rhythm, RATE, frames);
	// This is exact equality, not nearness: even a different order of float additions could break
	// it.
	EXPECT_EQ(MixMusicLayers(theme, melodic, rhythm).samples, whole.samples)
	    << "two threads' halves must give the very same piece";
	// The sum would still match if one layer were silent, so both must be heard.
	EXPECT_GT(RmsBetween(melodic, 0.f, 48.f), 0.01f);
	EXPECT_GT(RmsBetween(rhythm, 0.f, 48.f), 0.01f);

	// One long pad chord in the last bar only: its release must ring on at the loop's start.
	MusicScore last;
	last.steps = score.steps;
	// The chord starts at step 368, which is 46 s, and lasts 16 steps, right up to the loop's end
	// at 48 s.
	last.notes.push_back({MusicNote::Part::Pad, static_cast<double>(score.steps - 16), 16.0, 60, 1.f});
	// Changed only now, since the renders above must share one unchanged theme.
	theme.pad.envelope.release = 1.f;
	const SoundBuffer tail = RenderMusicLayer(theme, last, MusicLayer::Melodic, RATE, frames);
	EXPECT_GT(RmsBetween(tail, 0.f, 0.3f), RmsBetween(tail, 46.5f, 47.f) * 0.05f);
	// The wrapped release lasts 1 s, so from 2 s until well before the chord there must be
	// silence.
	EXPECT_LT(RmsBetween(tail, 2.f, 40.f), 1e-6f);
}
