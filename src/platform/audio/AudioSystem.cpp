// SPDX-License-Identifier: MIT
#include "platform/audio/AudioSystem.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace {
	std::unique_ptr<AudioSystem> current;
	// Tearing down a World destroys its objects first (their sources leave the system), then
	// calls this, so the next World starts with a fresh system and the null backend.
	StaticReset resetAudio{[] { current.reset(); }};
} // namespace

AudioSystem::AudioSystem() : backend(std::make_unique<NullAudioBackend>())
{
}

AudioSystem::~AudioSystem()
{
	// Sources that outlive the system (not in a regular teardown) must not call back into it.
	for(AudioSource *source : sources)
		source->DropVoice();
	sources.clear();
}

AudioSystem &AudioSystem::Current()
{
	if(!current)
		current = std::make_unique<AudioSystem>();
	return *current;
}

AudioSystem *AudioSystem::CurrentOrNull()
{
	return current.get();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> newBackend)
{
	if(!newBackend)
		newBackend = std::make_unique<NullAudioBackend>();
	// The old backend's voices go with it: each source forgets its voice, and the ones that
	// sound get a voice from the new backend at once.
	const std::vector<AudioSource *> moving = sources;
	for(AudioSource *source : moving)
		source->ReleaseVoice();
	backend = std::move(newBackend);
	Log::Info(std::string("audio: playing through the ") + backend->Name() + " backend");
	for(AudioSource *source : moving)
		if(source->state != AudioSource::State::Stopped && source->EnsureVoice())
		{
			backend->Seek(source->voice, source->position);
			backend->Play(source->voice);
			if(source->state == AudioSource::State::Paused)
				backend->Pause(source->voice);
		}
}

void AudioSystem::KeepDevice(Reopen newReopen, bool isMissing, double retry)
{
	reopen = std::move(newReopen);
	retrySeconds = std::isfinite(retry) && retry > 0.0 ? retry : DEVICE_RETRY_SECONDS;
	isDeviceMissing = reopen && isMissing;
	untilRetry = retrySeconds;
}

void AudioSystem::WatchDevice(double seconds)
{
	if(!reopen)
		return;
	if(!isDeviceMissing)
	{
		if(!backend->IsLost())
			return;
		Log::Warning("audio: the sound device is gone; the game plays on silently and looks for it every " +
		             std::to_string(static_cast<int>(retrySeconds)) + " s");
		isDeviceMissing = true;
		untilRetry = retrySeconds;
		SetBackend(nullptr);
		return;
	}
	untilRetry -= seconds;
	if(untilRetry > 0.0)
		return;
	untilRetry = retrySeconds;
	std::unique_ptr<AudioBackend> found = reopen();
	if(!found)
		return;
	isDeviceMissing = false;
	Log::Info("audio: the sound device is back");
	SetBackend(std::move(found));
}

void AudioSystem::Update(float realSeconds)
{
	const double seconds = std::isfinite(realSeconds) && realSeconds > 0.f ? realSeconds : 0.0;
	WatchDevice(seconds);
	// Advance may stop a source but never adds or removes one, so the list stays as it is.
	for(AudioSource *source : sources)
	{
		source->PushSettings();
		if(source->IsPlaying())
			source->Advance(seconds);
	}
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip)
{
	if(!clip)
	{
		Log::Error("audio: AddClip was given no clip; nothing added to the sound bank");
		return;
	}
	std::shared_ptr<const AudioClip> &slot = clips[clip->name];
	const std::shared_ptr<const AudioClip> previous = slot;
	slot = clip;
	if(!previous || previous->HasSamples() || !clip->HasSamples())
		return;
	// Music made after start-up: the sources already sounding its silent stand-in switch to it.
	for(AudioSource *source : sources)
		if(source->clip == previous && source->state != AudioSource::State::Stopped)
			source->TakeClip(clip);
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(std::string_view name) const
{
	const auto found = clips.find(std::string(name));
	return found == clips.end() ? nullptr : found->second;
}

void AudioSystem::Register(AudioSource &source)
{
	if(std::find(sources.begin(), sources.end(), &source) == sources.end())
		sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource &source)
{
	std::erase(sources, &source);
}
