// SPDX-License-Identifier: MIT
#include "audio/RideMusic.h"

#include "audio/SoundManager.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

#include <string>

void RideMusic::Awake()
{
	// The sound manager kept across level loads is there already; a sound manager built in
	// the same scene may wake after this object, so Start tries again.
	TryRegister();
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
		Log::Error("ride music on '" + gameObject().Path() + "' has no AudioSource on its object; it stays silent");
		isRegistered = true;  // nothing to retry
		return true;
	}
	if(!SoundManager::instance)
		return false;
	SoundManager::instance->RegisterRideMusic(levelIndex, *source);
	isRegistered = true;
	return true;
}
