// SPDX-License-Identifier: MIT
#pragma once

#include "WavFile.h"
#include "audio/SoundBank.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

// A world whose sound goes into a WAV file through OpenAL Soft's wave writer, with the
// game's own clips from content/soundbank.json (only those a test asks for, to keep it
// quick); the World advances the audio system every frame. Frames run at the wall clock's
// pace, because the wave writer records in real time. A test that cannot record at all is
// skipped with the reason; one that records nothing fails.
class RecordingFixture : public ::testing::Test {
protected:
	static constexpr double FRAME = 1.0 / 60.0; // s

	// The one file this process records into (OpenAL takes one per process).
	static std::string WavePath()
	{
		const char *folder = std::getenv("TMPDIR");
		return std::string(folder && *folder ? folder : "/tmp") + "/slipstream-audio-test-" +
		       std::to_string(getpid()) + ".wav";
	}

	void SetUp() override
	{
		world = std::make_unique<World>();
		world->RegisterLevel(0, "Recording", [](World &) {});
		world->LoadLevelNow(0);
	}
	void TearDown() override
	{
		world.reset();
		std::remove(WavePath().c_str());
	}

	// Starts recording with the clips named; false (the test is skipped) if this machine's
	// OpenAL has no wave writer.
	bool StartRecording(std::initializer_list<const char *> clips)
	{
		std::string error;
		if(!StartAudio("wave:" + WavePath(), error))
		{
			skipReason = "OpenAL Soft's wave writer is unavailable, so nothing can be recorded: " + error;
			return false;
		}
		backend = dynamic_cast<OpenAlBackend *>(&AudioSystem::Current().Backend());
		if(!backend)
		{
			skipReason = "StartAudio installed no OpenAL backend for wave output";
			return false;
		}
		if(!bank)
		{
			SoundBankContent all = LoadSoundBankContent();
			SoundBankContent wanted;
			wanted.sampleRate = all.sampleRate;
			wanted.musicSampleRate = all.musicSampleRate;
			for(const char *name : clips)
				if(const SoundBankRecipe *recipe = all.Recipe(name))
					wanted.recipes.push_back(*recipe);
			bank = std::make_unique<SoundBank>(wanted);
			bank->Start(AudioSystem::Current());
		}
		else
			bank->AddAllTo(AudioSystem::Current());
		return true;
	}

	// A source playing a clip of the bank (not yet started).
	AudioSource &Source(const char *clip, bool loop)
	{
		GameObject &object = world->CreateObject(std::string("Play ") + clip);
		AudioSource &source = object.AddComponent<AudioSource>();
		source.clip = AudioSystem::Current().FindClip(clip);
		source.loop = loop;
		EXPECT_NE(source.clip, nullptr) << "no clip " << clip << " in the sound bank";
		return source;
	}

	// Runs frames at 60 a second of real time, so that the recording keeps pace; beforeFrame
	// (if given) runs before each, with the frame's number from 0.
	void RunRealFrames(int frames, const std::function<void(int)> &beforeFrame = {})
	{
		const auto start = std::chrono::steady_clock::now();
		for(int i = 0; i < frames; ++i)
		{
			if(beforeFrame)
				beforeFrame(i);
			world->Tick();
			std::this_thread::sleep_until(start + std::chrono::duration<double>((i + 1) * FRAME));
		}
	}

	// Closes the device (which finishes the file) and reads what was recorded. Fails the
	// test unless at least minimumSeconds of sound were written.
	WavFile StopRecording(double minimumSeconds)
	{
		backend = nullptr;
		AudioSystem::Current().SetBackend(nullptr);
		std::string error;
		std::optional<WavFile> wav = WavFile::Read(WavePath(), error);
		if(!wav)
		{
			ADD_FAILURE() << "the recording cannot be read: " << error;
			return {};
		}
		EXPECT_GE(wav->Seconds(), minimumSeconds) << "the recording is shorter than what was played";
		return *wav;
	}

	std::unique_ptr<World> world;
	std::unique_ptr<SoundBank> bank;
	OpenAlBackend *backend = nullptr;
	std::string skipReason;
};

#define START_RECORDING_OR_SKIP(...)                                                                         \
	do                                                                                                       \
	{                                                                                                        \
		if(!StartRecording({__VA_ARGS__}))                                                                   \
			GTEST_SKIP() << skipReason;                                                                      \
	} while(false)
