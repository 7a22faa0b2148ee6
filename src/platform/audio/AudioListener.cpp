// SPDX-License-Identifier: MIT
#include "platform/audio/AudioListener.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

// The first listener enabled claims the audio system's single activeListener slot and holds it
// until disabled; one enabled meanwhile leaves the slot alone.
void AudioListener::OnEnable()
{
	AudioSystem &audio = AudioSystem::Current();
	if(!audio.activeListener)
		audio.activeListener = this;
	else if(audio.activeListener != this && !hasWarnedSecond)
	{
		hasWarnedSecond = true;
		Log::Warning("audio: a second AudioListener on '" + gameObject().Path() + "'; only the one on '" +
		             audio.activeListener->gameObject().Path() + "' counts. Keep one listener.");
	}
}

void AudioListener::OnDisable()
{
	// Disabling a listener that never held the slot must not clear the holder's claim.
	if(AudioSystem *audio = AudioSystem::CurrentOrNull(); audio && audio->activeListener == this)
		audio->activeListener = nullptr;
}
