// SPDX-License-Identifier: MIT
#include "audio/RideMusic.h"

#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include <string>

void RideMusic::Awake()
{
	// The sound manager kept across level loads is there already; a sound manager built in
	// the same scene may wake after this object, so Start tries again.
	TryRegister();
	HoldClip();
}

void RideMusic::OnDestroy()
{
	if(!heldClip.empty() && SoundBank::instance)
		SoundBank::instance->Release(heldClip);
	heldClip.clear();
}

void RideMusic::HoldClip()
{
	AudioSource *source = GetComponent<AudioSource>();
	if(!source || !source->clip || !SoundBank::instance || !heldClip.empty())
		return;
	// The level was built with the clip's silent stand-in when the theme was not held; the
	// source plays the bank's clip from now on (it is stopped until the ride starts).
	if(std::shared_ptr<const AudioClip> clip =
	       SoundBank::instance->Acquire(source->clip->name, AudioSystem::Current()))
	{
		heldClip = clip->name;
		source->clip = std::move(clip);
	}
}

void RideMusic::Start()
{
	if(isRegistered || TryRegister())
		return;
	Log::Warning("ride music of level " + std::to_string(levelIndex) + " on '" + gameObject().Path() +
	             "' has no sound manager to play it; build one with BuildSoundManager in the menu level");
}

bool RideMusic::TryRegister()
{
	AudioSource *source = GetComponent<AudioSource>();
	if(!source)
	{
		Log::Error("ride music on '" + gameObject().Path() +
		           "' has no AudioSource on its object; it stays silent");
		isRegistered = true; // nothing to retry
		return true;
	}
	SoundManager *sound = world().Service<SoundManager>();
	if(!sound)
		return false;
	sound->RegisterRideMusic(levelIndex, *source);
	isRegistered = true;
	return true;
}
