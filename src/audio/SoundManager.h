// SPDX-License-Identifier: MIT
#pragma once

#include "core/RideLinks.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <map>
#include <vector>

class AudioSource;
class VolumeSliders;

// The one switchboard for music and sound effects. Every other part of the game plays its
// sounds through these operations, which honour the two switches: music (CanPlayMusic) and
// sound effects (CanPlaySound). Each sound is an AudioSource set up by the scene (clip,
// looping, base volume); the switchboard only starts, pauses and stops them and sets their
// volumes. At creation it publishes itself in its World (as itself and as the car sounds, CarSounds),
// restores the switches and the two volume sliders of the options screen from the store, applies the volumes
// and starts the menu music.
class SoundManager : public Component, public CarSounds {
public:
	// The sound manager is published in its World (as itself and as the CarSounds) from its
	// creation to its destruction: world().Service<SoundManager>().

	// Audio sources, set by the scene (BuildSoundManager) -------------------------------------
	Ref<AudioSource> menuMusic; // also plays during pause and on the summary
	// Ride music by road level (1 and up); each road level wires its own (BuildRideMusic), so
	// the one of a level that is not loaded reads as null.
	std::map<int, Ref<AudioSource>> rideMusic;
	Ref<AudioSource> BusSound;    // shared by every bus in the traffic
	Ref<AudioSource> TruckSound;  // shared by every truck
	Ref<AudioSource> PoliceSound; // siren of police traffic cars
	Ref<AudioSource> engineSound; // the player's engine; the player car sets its pitch
	Ref<AudioSource> carCrash1;
	Ref<AudioSource> carCrash2; // also the contact sound
	Ref<AudioSource> carSwooshL;
	Ref<AudioSource> carSwooshR;
	Ref<AudioSource> closeOvertakeWhooshL; // a close pass on the player's left
	Ref<AudioSource> closeOvertakeWhooshR; // and on the right
	Ref<AudioSource> carBreak;
	Ref<AudioSource> playButtonSound;           // forward buttons
	Ref<AudioSource> backButtonSound;           // back buttons
	Ref<AudioSource> otherButtonSound;          // every other button
	Ref<AudioSource> gameStartSound;            // environment choice, garage arrows
	Ref<AudioSource> countDownSound;            // only ever stopped
	Ref<AudioSource> carHornSound;              // the player's horn
	Ref<AudioSource> ambulanceSiren;            // the player's ambulance in the daily ride
	Ref<AudioSource> countDownStart;            // beep for each countdown number
	Ref<AudioSource> countDownFinal;            // beep for "Go!!"
	std::vector<Ref<AudioSource>> otherCarHorn; // traffic horns, one picked at random each time
	Ref<AudioSource> tyreSkid;

	// The options screen, whose sliders musicVolume and soundVolume hold the volumes. Set by
	// the scene; if unset at creation the switchboard looks for the one OptionView in the
	// World (hidden screens included). Without one the volumes are the stored ones.
	Ref<VolumeSliders> optionViewObject;

	int randomNum = 0;       // index into otherCarHorn of the horn last started
	bool canPlayHorn = true; // traffic-horn latch: a new horn may start

	// Switches -----------------------------------------------------------------------------------
	bool CanPlayMusic() const { return _canPlayMusic; }
	// Stores the switch and writes it to "CanPlayMusic" as 1 or 0.
	void SetCanPlayMusic(bool value);
	bool CanPlaySound() const { return _canPlaySound; }
	// Stores the switch and writes it to "CanPlaySound" as 1 or 0.
	void SetCanPlaySound(bool value);

	// Volumes, called when a slider of the options screen moves -----------------------------------
	// The loaded level's ride music (road levels only; none in the menu) and the menu music take
	// the music slider's value (the stored one without a slider), which is written to
	// "MusicVolume".
	void SetMusicVolume();
	// The engine, both crashes, the brake, the three button clicks, the start sound, the
	// countdown sound, the siren and the bus, truck and police sources take the sound
	// slider's value, which is written to "SoundVolume". The swooshes and whooshes, the player horn, the
	// countdown beeps, the traffic horns and the tyre skid keep their scene volumes.
	void SetSoundVolume();

	// Music (nothing while music is off, but see PlayMenuMusic) ----------------------------------
	// Plays (true) or pauses (false) the menu music; while music is off it stops it either way.
	void PlayMenuMusic(bool flag);
	// Plays (true) or stops (false) the loaded level's ride music (road levels only; none otherwise).
	void PlayInGamePlayMusic(bool flag) override;

	// Looping effects: true plays, false pauses or stops as noted (nothing while sound is off,
	// unless noted) ----------------------------------------------------------------------------
	void PlayEngineSound(bool flag) override;    // false pauses
	void PlayBUSSound(bool flag) override;       // false pauses
	void PlayTruckSound(bool flag) override;     // false pauses
	void PlayPoliceSound(bool flag);             // false pauses
	void PlayCarHorn(bool flag) override;        // false stops
	void PlayAmbulanceSiren(bool flag) override; // false stops; while sound is off it stops either way
	void PlayTyreSkidSound(bool flag) override;  // false stops; while sound is off it stops either way
	void PlayCountDownSound(bool flag);          // false stops
	// The traffic-horn latch. Sound off: stops the horn last started. true while no horn is
	// latched: starts a random horn of otherCarHorn and latches. Otherwise (false, or a horn
	// already latched): stops the horn last started and unlatches.
	void PlayOtherCarHorn(bool flag) override;
	// Stops the bus, truck and police sources (whatever the switches), so that a new ride
	// starts with them at rest: the summary and the pause screen only pause them, and a paused
	// source would otherwise resume mid-clip in the next ride and end sooner.
	void StopTrafficVehicleSounds();

	// One-shot effects (nothing while sound is off) ------------------------------------------------
	void CrashSound() override;                      // carCrash1 or carCrash2, even odds
	void PlayCollideCarSound() override;             // carCrash2
	void ChangeCarSound(float leftOrRight) override; // below 0: carSwooshL, else carSwooshR
	// A scored close overtake, on the side of the pass: below 0 (the passed car on the
	// player's left) closeOvertakeWhooshL, else closeOvertakeWhooshR. It plays over the
	// random-side swoosh, shorter, brighter and louder.
	void CloseOvertakeWhoosh(float passSide) override;
	void CarBreakSound();
	void PlayButtonSound();
	void BackButtonSound();
	void OtherButtonsSound();
	void PlayGameStartSound();
	void PlayCountDownStart();
	void PlayCountDownFinal();

	// The player's engine (engineSound).
	AudioSource *EngineSource() const override;

	// Scene wiring --------------------------------------------------------------------------------
	// The ride music of a road level, or null (not loaded, or no road level).
	AudioSource *RideMusicOf(int levelIndex) const;
	// The ride music of the loaded level, or null.
	AudioSource *CurrentRideMusic();
	// A road level's ride music joins the switchboard: it becomes the music of its level and
	// takes the current music volume. The menu's index (0) or below is refused with an error.
	void RegisterRideMusic(int levelIndex, AudioSource &source);

protected:
	void Awake() override;
	void OnDestroy() override;

private:
	// Reads a switch from the store (on exactly for a stored 1, default 1) and writes it back.
	bool RestoreSwitch(const char *key);
	// The music or sound volume: the slider's value, or the stored one without a slider.
	float MusicVolumeValue() const;
	float SoundVolumeValue() const;
	static void PlaySource(AudioSource *source);
	static void PauseSource(AudioSource *source);
	static void StopSource(AudioSource *source);
	// The horn last started, or null if the list is empty or randomNum is out of range.
	AudioSource *LastHorn() const;

	bool _canPlaySound = true;
	bool _canPlayMusic = true;
};
