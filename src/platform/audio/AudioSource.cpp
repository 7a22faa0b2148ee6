// SPDX-License-Identifier: MIT
#include "platform/audio/AudioSource.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace {
	float AppliedVolume(float volume)
	{
		return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
	}
	float AppliedPitch(float pitch)
	{
		return std::isnan(pitch) ? 0.f : pitch;
	}
} // namespace

AudioSource::AudioSource(const AudioSource &other)
    : Component(other), clip(other.clip), loop(other.loop), volume(other.volume), pitch(other.pitch),
      playOnAwake(other.playOnAwake)
{
}

AudioSource::~AudioSource()
{
	// Components that never woke get no OnDestroy, yet may have played (a manager that woke
	// first started them); their voice must not stay behind.
	ReleaseVoice();
}

std::string_view AudioSource::ClipName() const
{
	return clip ? std::string_view(clip->name) : std::string_view();
}

void AudioSource::Play()
{
	if(!clip)
	{
		if(!hasWarnedNoClip)
		{
			hasWarnedNoClip = true;
			Log::Warning("audio: the AudioSource on '" + gameObject().Path() +
			             "' has no clip, so it cannot play; give it one from the sound bank");
		}
		return;
	}
	if(!enabled() || !gameObject().ActiveInHierarchy())
	{
		Log::Warning("audio: cannot play the AudioSource on '" + gameObject().Path() +
		             "' while it is switched off; switch its object on first");
		return;
	}
	if(!EnsureVoice())
		return;
	AudioBackend &backend = AudioSystem::Current().Backend();
	// A playing source starts over; a paused one resumes where it was held.
	if(state == State::Playing)
	{
		backend.Stop(voice);
		position = 0.0;
	}
	backend.Play(voice);
	state = State::Playing;
}

void AudioSource::Pause()
{
	if(state != State::Playing)
		return;
	state = State::Paused;
	if(voice)
		AudioSystem::Current().Backend().Pause(voice);
}

void AudioSource::UnPause()
{
	if(state != State::Paused)
		return;
	if(!enabled() || !gameObject().ActiveInHierarchy())
	{
		Log::Warning("audio: cannot resume the AudioSource on '" + gameObject().Path() +
		             "' while it is switched off; switch its object on first");
		return;
	}
	if(!EnsureVoice())
		return;
	AudioSystem::Current().Backend().Play(voice);
	state = State::Playing;
}

void AudioSource::Stop()
{
	const bool wasSounding = state != State::Stopped;
	state = State::Stopped;
	position = 0.0;
	if(voice && wasSounding)
		AudioSystem::Current().Backend().Stop(voice);
}

void AudioSource::OnEnable()
{
	if(playOnAwake && state != State::Playing)
		Play();
}

void AudioSource::OnDisable()
{
	Stop();
}

void AudioSource::OnDestroy()
{
	Stop();
	ReleaseVoice();
}

bool AudioSource::EnsureVoice()
{
	AudioSystem &audio = AudioSystem::Current();
	// A source set up before the sound bank had made its clip holds a silent stand-in of the
	// same name; once the bank's clip is there, that one plays.
	if(!clip->HasSamples())
		if(std::shared_ptr<const AudioClip> made = audio.FindClip(clip->name); made && made->HasSamples())
			clip = std::move(made);
	if(voice && voiceClip != clip)
	{
		audio.Backend().DestroyVoice(voice);
		voice = 0;
	}
	if(!voice)
	{
		voice = audio.Backend().CreateVoice(*clip);
		voiceClip = clip;
		pushedVolume = -1.f;
		pushedPitch = -1.f;
		pushedLoop = -1;
		if(!voice)
		{
			Log::Error("audio: the " + std::string(audio.Backend().Name()) +
			           " backend gave no voice for clip '" + clip->name + "' on '" + gameObject().Path() +
			           "'; it stays silent");
			return false;
		}
	}
	if(!isRegistered)
	{
		audio.Register(*this);
		isRegistered = true;
	}
	PushSettings();
	return true;
}

void AudioSource::PushSettings()
{
	if(!voice)
		return;
	AudioBackend &backend = AudioSystem::Current().Backend();
	// Only changes go out: a device call per source per frame would add up with sixty cars.
	const float appliedVolume = AppliedVolume(volume);
	if(appliedVolume != pushedVolume)
	{
		pushedVolume = appliedVolume;
		backend.SetVolume(voice, appliedVolume);
	}
	const float appliedPitch = AppliedPitch(pitch);
	if(appliedPitch != pushedPitch)
	{
		pushedPitch = appliedPitch;
		backend.SetPitch(voice, appliedPitch);
	}
	if(static_cast<int>(loop) != pushedLoop)
	{
		pushedLoop = loop ? 1 : 0;
		backend.SetLoop(voice, loop);
	}
}

void AudioSource::Advance(double realSeconds)
{
	const double rate = std::max(0.0, static_cast<double>(AppliedPitch(pitch)));
	const double duration = voiceClip ? voiceClip->duration : 0.0;
	position += realSeconds * rate;
	if(position < duration)
		return;
	if(loop && duration > 0.0)
	{
		position = std::fmod(position, duration);
		return;
	}
	// The end of a one-shot clip (or a looping clip with no length): the device has gone
	// quiet by itself; stopping the voice keeps the two in step.
	Stop();
}

void AudioSource::TakeClip(std::shared_ptr<const AudioClip> newClip)
{
	const State was = state;
	Stop();
	clip = std::move(newClip);
	if(was == State::Stopped || !EnsureVoice())
		return;
	// A new voice stands stopped at the clip's start, which is where a paused one is held too.
	if(was == State::Playing)
	{
		AudioSystem::Current().Backend().Play(voice);
		state = State::Playing;
	}
	else
		state = State::Paused;
}

void AudioSource::DropVoice()
{
	voice = 0;
	voiceClip.reset();
	isRegistered = false;
}

void AudioSource::ReleaseVoice()
{
	AudioSystem *audio = AudioSystem::CurrentOrNull();
	if(audio && voice)
		audio->Backend().DestroyVoice(voice);
	if(audio && isRegistered)
		audio->Unregister(*this);
	DropVoice();
}
