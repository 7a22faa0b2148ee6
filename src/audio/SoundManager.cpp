// SPDX-License-Identifier: MIT
#include "audio/SoundManager.h"

#include "audio/VolumeSliders.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
	constexpr int FIRST_ROAD_LEVEL = 1; // level 0 is the menu

	// Volumes read from the store when there is no slider to hold them; a damaged value must
	// not reach the sources as a NaN or above full volume.
	float StoredVolume(const PrefStore &store, const char *key)
	{
		const float stored = store.GetFloat(key, 1.f);
		return std::isnan(stored) ? 1.f : std::clamp(stored, 0.f, 1.f);
	}
} // namespace

void SoundManager::Awake()
{
	canPlayHorn = true;
	world().Publish<SoundManager>(*this);
	world().Publish<CarSounds>(*this);
	if(!optionViewObject)
		optionViewObject = world().FindObjectOfType<VolumeSliders>(true);
	if(!optionViewObject)
		Log::Warning("sound manager: no options screen (OptionView) found; the volumes come from the store "
		             "until one is wired to SoundManager::optionViewObject");

	// Missing sources are silent by design; name them once so that a scene slip shows.
	std::string missing;
	const std::pair<const char *, const Ref<AudioSource> *> required[] = {
	    {"menuMusic", &menuMusic},
	    {"BusSound", &BusSound},
	    {"TruckSound", &TruckSound},
	    {"PoliceSound", &PoliceSound},
	    {"engineSound", &engineSound},
	    {"carCrash1", &carCrash1},
	    {"carCrash2", &carCrash2},
	    {"carSwooshL", &carSwooshL},
	    {"carSwooshR", &carSwooshR},
	    {"closeOvertakeWhooshL", &closeOvertakeWhooshL},
	    {"closeOvertakeWhooshR", &closeOvertakeWhooshR},
	    {"carBreak", &carBreak},
	    {"playButtonSound", &playButtonSound},
	    {"backButtonSound", &backButtonSound},
	    {"otherButtonSound", &otherButtonSound},
	    {"gameStartSound", &gameStartSound},
	    {"countDownSound", &countDownSound},
	    {"carHornSound", &carHornSound},
	    {"ambulanceSiren", &ambulanceSiren},
	    {"countDownStart", &countDownStart},
	    {"countDownFinal", &countDownFinal},
	    {"tyreSkid", &tyreSkid},
	};
	for(const auto &[name, field] : required)
		if(!*field)
			missing += missing.empty() ? name : std::string(", ") + name;
	if(otherCarHorn.empty())
		missing += missing.empty() ? "otherCarHorn" : ", otherCarHorn";
	if(!missing.empty())
		Log::Warning("sound manager on '" + gameObject().Path() + "' has no audio source for " + missing +
		             "; those sounds stay silent");

	PrefStore &store = world().prefs();
	_canPlayMusic = RestoreSwitch(PrefKeys::CanPlayMusic);
	if(VolumeSliders *options = optionViewObject.Get(); options && options->musicVolume)
		options->musicVolume->SetValueWithoutNotify(store.GetFloat(PrefKeys::MusicVolume, 1.f));
	_canPlaySound = RestoreSwitch(PrefKeys::CanPlaySound);
	if(VolumeSliders *options = optionViewObject.Get(); options && options->soundVolume)
		options->soundVolume->SetValueWithoutNotify(store.GetFloat(PrefKeys::SoundVolume, 1.f));
	SetMusicVolume();
	SetSoundVolume();
	PlayMenuMusic(true);
}

void SoundManager::OnDestroy()
{
	// A destroyed manager must not stay published: every caller looks it up in the World.
	world().Withdraw<SoundManager>(*this);
	world().Withdraw<CarSounds>(*this);
}

bool SoundManager::RestoreSwitch(const char *key)
{
	PrefStore &store = world().prefs();
	const bool isOn = store.GetInt(key, 1) == 1;
	store.SetInt(key, isOn ? 1 : 0);
	return isOn;
}

void SoundManager::SetCanPlayMusic(bool value)
{
	_canPlayMusic = value;
	world().prefs().SetInt(PrefKeys::CanPlayMusic, value ? 1 : 0);
}

void SoundManager::SetCanPlaySound(bool value)
{
	_canPlaySound = value;
	world().prefs().SetInt(PrefKeys::CanPlaySound, value ? 1 : 0);
}

float SoundManager::MusicVolumeValue() const
{
	if(const VolumeSliders *options = optionViewObject.Get(); options && options->musicVolume)
		return options->musicVolume->Value();
	return StoredVolume(world().prefs(), PrefKeys::MusicVolume);
}

float SoundManager::SoundVolumeValue() const
{
	if(const VolumeSliders *options = optionViewObject.Get(); options && options->soundVolume)
		return options->soundVolume->Value();
	return StoredVolume(world().prefs(), PrefKeys::SoundVolume);
}

void SoundManager::SetMusicVolume()
{
	const float volume = MusicVolumeValue();
	if(AudioSource *ride = CurrentRideMusic())
		ride->volume = volume;
	if(menuMusic)
		menuMusic->volume = volume;
	world().prefs().SetFloat(PrefKeys::MusicVolume, volume);
}

void SoundManager::SetSoundVolume()
{
	const float volume = SoundVolumeValue();
	const Ref<AudioSource> *sources[] = {
	    &engineSound,     &carCrash1,        &carCrash2,      &carBreak,       &playButtonSound,
	    &backButtonSound, &otherButtonSound, &gameStartSound, &countDownSound, &ambulanceSiren,
	    &TruckSound,      &BusSound,         &PoliceSound,
	};
	for(const Ref<AudioSource> *source : sources)
		if(AudioSource *live = source->Get())
			live->volume = volume;
	world().prefs().SetFloat(PrefKeys::SoundVolume, volume);
}

// Music ------------------------------------------------------------------------------------------

void SoundManager::PlayMenuMusic(bool flag)
{
	if(!_canPlayMusic)
	{
		StopSource(menuMusic);
		return;
	}
	if(flag)
		PlaySource(menuMusic);
	else
		PauseSource(menuMusic);
}

void SoundManager::PlayInGamePlayMusic(bool flag)
{
	if(!_canPlayMusic)
		return;
	if(flag)
		PlaySource(CurrentRideMusic());
	else
		StopSource(CurrentRideMusic());
}

// Looping effects --------------------------------------------------------------------------------

void SoundManager::PlayEngineSound(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(engineSound) : PauseSource(engineSound);
}

void SoundManager::PlayBUSSound(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(BusSound) : PauseSource(BusSound);
}

void SoundManager::StopTrafficVehicleSounds()
{
	StopSource(BusSound);
	StopSource(TruckSound);
	StopSource(PoliceSound);
}

void SoundManager::PlayTruckSound(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(TruckSound) : PauseSource(TruckSound);
}

void SoundManager::PlayPoliceSound(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(PoliceSound) : PauseSource(PoliceSound);
}

void SoundManager::PlayCarHorn(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(carHornSound) : StopSource(carHornSound);
}

void SoundManager::PlayAmbulanceSiren(bool flag)
{
	if(!_canPlaySound)
	{
		StopSource(ambulanceSiren);
		return;
	}
	flag ? PlaySource(ambulanceSiren) : StopSource(ambulanceSiren);
}

void SoundManager::PlayTyreSkidSound(bool flag)
{
	if(!_canPlaySound)
	{
		StopSource(tyreSkid);
		return;
	}
	flag ? PlaySource(tyreSkid) : StopSource(tyreSkid);
}

void SoundManager::PlayCountDownSound(bool flag)
{
	if(!_canPlaySound)
		return;
	flag ? PlaySource(countDownSound) : StopSource(countDownSound);
}

void SoundManager::PlayOtherCarHorn(bool flag)
{
	if(!_canPlaySound)
	{
		StopSource(LastHorn());
		return;
	}
	if(flag && canPlayHorn)
	{
		randomNum = world().random.Range(0, static_cast<int>(otherCarHorn.size()));
		PlaySource(LastHorn());
		canPlayHorn = false;
		return;
	}
	// A second "on" while a horn is latched ends it, so a car that is hit again does not
	// stack horns; the next "on" starts a fresh one.
	StopSource(LastHorn());
	canPlayHorn = true;
}

AudioSource *SoundManager::EngineSource() const
{
	return engineSound.Get();
}

AudioSource *SoundManager::LastHorn() const
{
	if(randomNum < 0 || randomNum >= static_cast<int>(otherCarHorn.size()))
		return nullptr;
	return otherCarHorn[static_cast<size_t>(randomNum)].Get();
}

// One-shot effects -------------------------------------------------------------------------------

void SoundManager::CrashSound()
{
	if(!_canPlaySound)
		return;
	PlaySource(world().random.Range(0, 2) == 0 ? carCrash1 : carCrash2);
}

void SoundManager::PlayCollideCarSound()
{
	if(_canPlaySound)
		PlaySource(carCrash2);
}

void SoundManager::ChangeCarSound(float leftOrRight)
{
	if(_canPlaySound)
		PlaySource(leftOrRight < 0.f ? carSwooshL : carSwooshR);
}

void SoundManager::CloseOvertakeWhoosh(float passSide)
{
	if(_canPlaySound)
		PlaySource(passSide < 0.f ? closeOvertakeWhooshL : closeOvertakeWhooshR);
}

void SoundManager::CarBreakSound()
{
	if(_canPlaySound)
		PlaySource(carBreak);
}

void SoundManager::PlayButtonSound()
{
	if(_canPlaySound)
		PlaySource(playButtonSound);
}

void SoundManager::BackButtonSound()
{
	if(_canPlaySound)
		PlaySource(backButtonSound);
}

void SoundManager::OtherButtonsSound()
{
	if(_canPlaySound)
		PlaySource(otherButtonSound);
}

void SoundManager::PlayGameStartSound()
{
	if(_canPlaySound)
		PlaySource(gameStartSound);
}

void SoundManager::PlayCountDownStart()
{
	if(_canPlaySound)
		PlaySource(countDownStart);
}

void SoundManager::PlayCountDownFinal()
{
	if(_canPlaySound)
		PlaySource(countDownFinal);
}

// Scene wiring -----------------------------------------------------------------------------------

AudioSource *SoundManager::RideMusicOf(int levelIndex) const
{
	const auto found = rideMusic.find(levelIndex);
	return found == rideMusic.end() ? nullptr : found->second.Get();
}

AudioSource *SoundManager::CurrentRideMusic()
{
	return RideMusicOf(world().LevelIndex());
}

void SoundManager::RegisterRideMusic(int levelIndex, AudioSource &source)
{
	if(levelIndex < FIRST_ROAD_LEVEL)
	{
		Log::Error("sound manager: ride music for level " + std::to_string(levelIndex) + " on '" +
		           source.gameObject().Path() + "' refused; only the road levels, 1 and up, have ride music");
		return;
	}
	rideMusic[levelIndex] = &source;
	// The level's music arrives after the volumes were applied; it must not start at its
	// scene volume when the player has turned the music down.
	source.volume = MusicVolumeValue();
}

void SoundManager::PlaySource(AudioSource *source)
{
	if(source)
		source->Play();
}

void SoundManager::PauseSource(AudioSource *source)
{
	if(source)
		source->Pause();
}

void SoundManager::StopSource(AudioSource *source)
{
	if(source)
		source->Stop();
}
