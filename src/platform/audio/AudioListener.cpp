// SPDX-License-Identifier: MIT
#include "platform/audio/AudioListener.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

void AudioListener::OnEnable()
{
	AudioSystem &audio = AudioSystem::Current();
	if(!audio.drivingListener)
		audio.drivingListener = this;
	else if(audio.drivingListener != this && !hasWarnedSecond)
	{
		hasWarnedSecond = true;
		Log::Warning("audio: a second AudioListener on '" + gameObject().Path() + "'; only the one on '" +
		             audio.drivingListener->gameObject().Path() + "' advances the sounds. Keep one listener.");
	}
}

void AudioListener::OnDisable()
{
	if(AudioSystem *audio = AudioSystem::CurrentOrNull(); audio && audio->drivingListener == this)
		audio->drivingListener = nullptr;
}
