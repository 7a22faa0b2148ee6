// SPDX-License-Identifier: MIT
#include "RecordingFixture.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace {
	// Makes a sine at half of full scale with the same value in each channel, frame after frame. A
	// step of 0.0627 radians gives about 100 frames per cycle (2 pi / 0.0627), whatever the sample
	// rate.
	std::shared_ptr<AudioClip> Tone(const char *name, float seconds, int channels)
	{
		auto clip = std::make_shared<AudioClip>();
		clip->name = name;
		clip->duration = seconds;
		clip->channels = channels;
		const size_t frames = static_cast<size_t>(seconds * clip->sampleRate);
		for(size_t i = 0; i < frames; ++i)
			for(int c = 0; c < channels; ++c)
				clip->samples.push_back(
				    AudioClip::ToSample(0.5f * std::sin(static_cast<float>(i) * 0.0627f)));
		return clip;
	}
} // namespace

TEST_F(RecordingFixture, VoicesOfOneClipShareOneUploadFreedWithTheLast)
{
	START_RECORDING_OR_SKIP();
	const std::shared_ptr<AudioClip> tone = Tone("tone", 0.5f, 1);
	const std::shared_ptr<AudioClip> other = Tone("other", 0.5f, 2);
	const VoiceId a = backend->CreateVoice(*tone);
	const VoiceId b = backend->CreateVoice(*tone);
	const VoiceId c = backend->CreateVoice(*other);
	ASSERT_NE(a, 0u);
	ASSERT_NE(b, 0u);
	ASSERT_NE(c, 0u);
	EXPECT_NE(a, b);
	EXPECT_EQ(backend->LiveVoices(), 3u);
	// Three voices but two uploads: a and b share the tone's.
	EXPECT_EQ(backend->UploadedClips(), 2u);
	backend->DestroyVoice(a);
	EXPECT_EQ(backend->UploadedClips(), 2u) << "the second voice still plays the tone";
	backend->DestroyVoice(b);
	EXPECT_EQ(backend->UploadedClips(), 1u);
	backend->DestroyVoice(c);
	// Destroying a voice twice must be harmless: both counts below have to stay at 0.
	backend->DestroyVoice(c);
	EXPECT_EQ(backend->UploadedClips(), 0u);
	EXPECT_EQ(backend->LiveVoices(), 0u);
	StopRecording(0.0);
}

TEST_F(RecordingFixture, VoiceStatesFollowPlayPauseStopAndTheClipsEnd)
{
	START_RECORDING_OR_SKIP();
	const std::shared_ptr<AudioClip> tone = Tone("tone", 0.1f, 1);
	const VoiceId voice = backend->CreateVoice(*tone);
	// Looped, so that the 0.1 s tone cannot run out by itself while the pause and stop checks are
	// made.
	backend->SetLoop(voice, true);
	backend->Play(voice);
	EXPECT_TRUE(backend->IsVoicePlaying(voice));
	backend->Pause(voice);
	EXPECT_FALSE(backend->IsVoicePlaying(voice));
	backend->Play(voice);
	EXPECT_TRUE(backend->IsVoicePlaying(voice)) << "Play resumes a paused voice";
	backend->Stop(voice);
	EXPECT_FALSE(backend->IsVoicePlaying(voice));
	// Without the loop the voice can reach its end: 0.1 s at pitch 2 lasts 0.05 s, well within the
	// sleep of 0.3 s.
	backend->SetLoop(voice, false);
	backend->SetPitch(voice, 2.f);
	backend->Play(voice);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_FALSE(backend->IsVoicePlaying(voice)) << "0.1 s at double speed is over long before 0.3 s";
	// These out-of-range values, and Play on an unknown voice below, only have to be survived; no
	// result is read back.
	backend->SetPitch(voice, NAN);
	backend->SetVolume(voice, -3.f);
	backend->SetVolume(voice, NAN);
	EXPECT_FALSE(backend->IsVoicePlaying(12345u)) << "an unknown voice is not playing";
	backend->Play(12345u);
	StopRecording(0.0);
}

TEST_F(RecordingFixture, ClipsOpenAlCannotPlayAreSilentNotFatal)
{
	START_RECORDING_OR_SKIP();
	Log::ClearHistory();
	AudioClip empty;
	empty.name = "placeholder";
	empty.duration = 2.f;
	const VoiceId silent = backend->CreateVoice(empty);
	ASSERT_NE(silent, 0u) << "a clip without samples plays as silence";
	backend->Play(silent);
	// A copy of a playable mono tone with only the channel count changed, so that count is what
	// gets it refused. Voice 0 means none was made.
	AudioClip surround = *Tone("surround", 0.1f, 1);
	surround.channels = 3;
	EXPECT_EQ(backend->CreateVoice(surround), 0u);
	EXPECT_TRUE(Log::Contains("clip 'surround' has 3 channels"));
	// The gain is held within 0 to 1: 2 becomes 1, and NaN becomes 0, so a bad value mutes.
	backend->SetListenerGain(2.f);
	EXPECT_EQ(backend->ListenerGain(), 1.f);
	backend->SetListenerGain(NAN);
	EXPECT_EQ(backend->ListenerGain(), 0.f);
	backend->SetListenerGain(0.25f);
	EXPECT_EQ(backend->ListenerGain(), 0.25f);
	StopRecording(0.0);
}

TEST_F(RecordingFixture, ListenerGainScalesEverythingHeard)
{
	START_RECORDING_OR_SKIP("engine_loop");
	AudioSource &engine = Source("engine_loop", true);
	engine.Play();
	// 40 frames at 60 a second are about 0.67 s, so the recording has 0.67 s of engine followed by
	// 0.67 s of silence.
	RunRealFrames(40);
	backend->SetListenerGain(0.f);
	RunRealFrames(40);
	const WavFile wav = StopRecording(1.2);
	// Times count from the first audible sample, since the recorder may write silence before it.
	// The loud window ends at 0.5 s and the quiet one starts at 0.85 s, which leaves about 0.18 s
	// after the change at 0.67 s for it to reach the file.
	const std::optional<double> onset = wav.Onset(0.01f);
	ASSERT_TRUE(onset);
	EXPECT_GT(wav.Rms(*onset + 0.1, *onset + 0.5), 0.02);
	EXPECT_LT(wav.Rms(*onset + 0.85, *onset + 1.2), 1e-4) << "listener gain 0 silences the voices";
}

TEST_F(RecordingFixture, ABackendThatReplacesAnotherKeepsItsOwnContext)
{
	START_RECORDING_OR_SKIP();
	// A second StartAudio opens the new device before the old one is closed; closing the old
	// must leave the new one able to make sources.
	std::string error;
	// The same path again, because a process can record into one file only.
	ASSERT_TRUE(StartAudio("wave:" + WavePath(), error)) << error;
	auto *replacement = dynamic_cast<OpenAlBackend *>(&AudioSystem::Current().Backend());
	ASSERT_NE(replacement, nullptr);
	// From here backend holds the address of the replaced device, so it is only compared and must
	// not be called.
	ASSERT_NE(replacement, backend);
	const std::shared_ptr<AudioClip> tone = Tone("tone", 0.5f, 1);
	const VoiceId voice = replacement->CreateVoice(*tone);
	ASSERT_NE(voice, 0u) << "the new device lost its context when the old one closed";
	replacement->Play(voice);
	EXPECT_TRUE(replacement->IsVoicePlaying(voice));
	replacement->DestroyVoice(voice);
	AudioSystem::Current().SetBackend(nullptr);
}
