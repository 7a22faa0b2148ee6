// SPDX-License-Identifier: MIT
#include "RecordingFixture.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace {
	constexpr float HEARD = 0.01f; // a sample above this is sound, not the device's silence
}

TEST_F(RecordingFixture, EngineIsHeardAndItsPitchRisesWithThePitchSet)
{
	START_RECORDING_OR_SKIP("engine_loop");
	AudioSource &engine = Source("engine_loop", true);
	engine.pitch = 0.6f;
	engine.Play();
	RunRealFrames(60);
	engine.pitch = 1.5f;
	RunRealFrames(60);
	engine.Stop();
	RunRealFrames(6);
	const WavFile wav = StopRecording(2.0);

	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset) << "the engine was not heard at all";
	const double t = *onset;
	const double slow = wav.CrossingRate(t + 0.2, t + 0.8);
	const double fast = wav.CrossingRate(t + 1.2, t + 1.8);
	EXPECT_GT(wav.Rms(t + 0.2, t + 0.8), 0.02);
	EXPECT_GT(wav.Rms(t + 1.2, t + 1.8), 0.02);
	// The clip sped up 2.5 times crosses zero 2.5 times as often.
	EXPECT_NEAR(fast / slow, 1.5 / 0.6, 0.4) << "slow " << slow << "/s, fast " << fast << "/s";
	EXPECT_LT(wav.Rms(t + 2.1, wav.Seconds()), 0.002) << "stopped means silent";
}

TEST_F(RecordingFixture, VolumeZeroIsSilentWhilePlayingAndFullVolumeIsHeard)
{
	START_RECORDING_OR_SKIP("engine_loop");
	AudioSource &engine = Source("engine_loop", true);
	engine.volume = 0.f;
	engine.Play();
	RunRealFrames(45);
	EXPECT_TRUE(backend->IsVoicePlaying(engine.Voice())) << "it plays, only silently";
	engine.volume = 1.f;
	RunRealFrames(45);
	const WavFile wav = StopRecording(1.4);

	// The part at full volume is the control: the recorder hears this engine.
	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset) << "nothing was heard even at full volume";
	EXPECT_GT(wav.Rms(*onset + 0.1, *onset + 0.6), 0.02);
	ASSERT_GT(*onset, 0.6) << "the silent part is missing from the recording";
	EXPECT_LT(wav.Rms(*onset - 0.6, *onset - 0.05), 1e-5) << "volume 0 must not be heard";
}

TEST_F(RecordingFixture, SwooshesAreLouderOnTheirOwnSide)
{
	struct Case {
		const char *clip;
		int louder;
		const char *why;
	};
	const Case cases[] = {
	    {"swoosh_left", 0, "overtaking on the left"},
	    {"swoosh_right", 1, "overtaking on the right"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		START_RECORDING_OR_SKIP("swoosh_left", "swoosh_right");
		AudioSource &swoosh = Source(c.clip, false);
		swoosh.Play();
		RunRealFrames(45);
		const WavFile wav = StopRecording(0.7);
		ASSERT_EQ(wav.channels, 2);
		const std::optional<double> onset = wav.Onset(HEARD);
		ASSERT_TRUE(onset) << "the swoosh was not heard";
		const double louder = wav.Rms(*onset, *onset + 0.5, c.louder);
		const double quieter = wav.Rms(*onset, *onset + 0.5, 1 - c.louder);
		EXPECT_GT(louder, quieter * 1.5) << "louder side " << louder << ", other side " << quieter;
		EXPECT_GT(quieter, 0.0) << "a stereo sweep, not a hard cut to one side";
	}
}

// A scored close overtake through the sound manager: a bus goes by first (the loudest passing
// traffic), then a close pass on the left and one on the right. Each whoosh is on its pass's
// side and clearly over the passing bus.
TEST_F(RecordingFixture, CloseOvertakeWhooshesAreOnThePassSideAndOverAPassingCar)
{
	START_RECORDING_OR_SKIP("whoosh_close_left", "whoosh_close_right", "bus_pass");
	SoundManager &sound = world->CreateObject("SoundManager").AddComponent<SoundManager>();
	sound.closeOvertakeWhooshL = &Source("whoosh_close_left", false);
	sound.closeOvertakeWhooshR = &Source("whoosh_close_right", false);
	AudioSource &bus = Source("bus_pass", false);
	constexpr int BUS_FRAMES = 170; // the 2.5 s pass, over by the first whoosh
	constexpr int WHOOSH_GAP = 40;  // frames between the two whooshes
	constexpr double WHOOSH = 0.32; // s, the clip
	RunRealFrames(BUS_FRAMES + 2 * WHOOSH_GAP, [&](int frame) {
		if(frame == 0)
			bus.Play();
		else if(frame == BUS_FRAMES)
			sound.CloseOvertakeWhoosh(-1.2f);
		else if(frame == BUS_FRAMES + WHOOSH_GAP)
			sound.CloseOvertakeWhoosh(1.2f);
	});
	const WavFile wav = StopRecording(3.5);
	ASSERT_EQ(wav.channels, 2);
	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset) << "the bus was not heard";
	double busLoudest = 0.0; // on its louder side
	for(double from = *onset; from + WHOOSH <= *onset + 2.4; from += 0.05)
		for(int channel : {0, 1})
			busLoudest = std::max(busLoudest, wav.Rms(from, from + WHOOSH, channel));
	struct Case {
		int frame;
		int side; // channel of the pass: 0 left, 1 right
		const char *why;
	};
	for(const Case &c :
	    {Case{BUS_FRAMES, 0, "a pass on the left"}, Case{BUS_FRAMES + WHOOSH_GAP, 1, "on the right"}})
	{
		SCOPED_TRACE(c.why);
		// The loudest clip-long stretch around where it was started (a busy machine runs late).
		const double at = *onset + c.frame * FRAME;
		double loudest = 0.0, from = at;
		for(double t = at - 0.05; t <= at + 0.25; t += 0.01)
			if(const double level = wav.Rms(t, t + WHOOSH); level > loudest)
				loudest = level, from = t;
		const double own = wav.Rms(from, from + WHOOSH, c.side);
		const double other = wav.Rms(from, from + WHOOSH, 1 - c.side);
		EXPECT_GT(own, other * 2.0) << "pass side " << own << ", other side " << other;
		// Heard over the ride: at least 6 dB over the bus on either side, where the ear gets it.
		EXPECT_GT(own, busLoudest * 2.0) << "whoosh " << own << ", passing bus " << busLoudest;
	}
}

TEST_F(RecordingFixture, PauseHoldsTheSoundAndAOneShotEndsByItself)
{
	START_RECORDING_OR_SKIP("beep_go", "engine_loop");
	AudioSource &engine = Source("engine_loop", true);
	engine.Play();
	RunRealFrames(20);
	engine.Pause();
	RunRealFrames(30);
	EXPECT_FALSE(backend->IsVoicePlaying(engine.Voice()));
	engine.UnPause();
	RunRealFrames(20);
	engine.Stop();
	AudioSource &beep = Source("beep_go", false);
	beep.Play();
	RunRealFrames(60); // 1 s: well past the beep's 0.6 s
	EXPECT_FALSE(backend->IsVoicePlaying(beep.Voice())) << "a one-shot stops at its end";
	EXPECT_FALSE(beep.IsPlaying());
	const WavFile wav = StopRecording(2.0);

	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset);
	const double t = *onset;
	EXPECT_GT(wav.Rms(t + 0.05, t + 0.3), 0.02) << "playing";
	EXPECT_LT(wav.Rms(t + 0.45, t + 0.75), 1e-4) << "paused";
	EXPECT_GT(wav.Rms(t + 0.9, t + 1.1), 0.02) << "resumed";
}

TEST_F(RecordingFixture, TheRideMixDoesNotClipAndTheEngineIsHeardAcrossItsPitchRange)
{
	START_RECORDING_OR_SKIP("engine_loop", "ride_music_night", "player_horn", "crash_light", "crash_heavy");
	bank->Finish(AudioSystem::Current()); // the ride music is made in the background
	AudioSource &engine = Source("engine_loop", true);
	AudioSource &music = Source("ride_music_night", true);
	AudioSource &horn = Source("player_horn", true);
	AudioSource &contact = Source("crash_light", false);
	AudioSource &crash = Source("crash_heavy", false);
	horn.volume = 0.9f; // content/sound.json's carHornSound
	// The player car's pitch range, low to high, the engine alone.
	const float pitches[] = {0.4f, 1.f, 1.6f};
	engine.Play();
	for(float pitch : pitches)
	{
		engine.pitch = pitch;
		RunRealFrames(36);
	}
	// Then everything a ride can sound at once, at full volume.
	music.Play();
	horn.Play();
	RunRealFrames(12);
	contact.Play();
	RunRealFrames(6);
	crash.Play();
	RunRealFrames(60);
	const WavFile wav = StopRecording(2.8);

	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset) << "the engine was not heard";
	const double t = *onset;
	for(int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE("pitch " + std::to_string(pitches[i]));
		const double from = t + 0.6 * i + 0.1;
		const double to = from + 0.4;
		EXPECT_GT(wav.Rms(from, to), 0.03) << "the engine is heard";
		// Small speakers give little below 150 Hz: the idle must not live down there alone.
		const WavFile::Band band = wav.BandOf(from, to, 150.0, 8000.0);
		EXPECT_GT(band.share, 0.3) << "share of the engine above 150 Hz";
	}
	const double together = t + 1.8;
	EXPECT_GT(wav.Rms(together + 0.1, together + 1.1), wav.Rms(t + 1.3, t + 1.7))
	    << "the mix is louder than the engine";
	EXPECT_LT(wav.Peak(0.0, wav.Seconds()), 1.0) << "the mix clips";
}
