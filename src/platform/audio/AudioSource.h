// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string_view>

struct AudioClip;

// A sound emitter on a scene object: it plays its clip through the AudioSystem's backend.
// Settings are public fields that the scene sets (and code may change at any time, the
// engine's pitch every frame); a change reaches the backend at once on Play and otherwise
// within the frame (AudioSystem::Update). The playback position moves with unscaled time,
// so a source keeps playing while the game is paused (time scale 0).
//
// States: stopped (position 0), playing, paused (position kept). A non-looping source
// stops by itself, rewound, at the end of its clip. Switching the source or its object off
// stops it; switching it on again plays it if playOnAwake is set.
class AudioSource : public Component {
public:
	AudioSource() = default;
	// A copy (World::Instantiate) takes the settings, not the playback state or the voice.
	AudioSource(const AudioSource &other);
	~AudioSource() override;

	std::shared_ptr<const AudioClip> clip; // null: nothing to play
	bool loop = false;
	float volume = 1.f;       // 0-1; values outside are clamped when applied, NaN counts as 0
	float pitch = 1.f;        // playback rate, 1 normal; the position moves pitch times as fast;
	                          // 0 or below holds it
	bool playOnAwake = false; // plays when switched on (also the first time)

	// Stopped: starts from the clip's start. Paused: resumes where it was held. Playing:
	// restarts from the start. Refused with a warning without a clip or while the source or
	// its object is switched off. A clip without samples (a stand-in) gives way to the audio
	// system's clip of the same name if that one has samples.
	void Play();
	// Holds a playing source at its position; nothing otherwise.
	void Pause();
	// Resumes a paused source; nothing otherwise (unlike Play it never restarts).
	void UnPause();
	// Silences the source and rewinds it to 0.
	void Stop();

	bool IsPlaying() const { return state == State::Playing; }
	bool IsPaused() const { return state == State::Paused; }
	// The playback position in s: 0 when stopped, below the clip's duration otherwise.
	double Time() const { return position; }
	// The clip's name, or "" without a clip.
	std::string_view ClipName() const;
	// The backend voice, 0 until the source first plays.
	VoiceId Voice() const { return voice; }

protected:
	void OnEnable() override;
	void OnDisable() override;
	void OnDestroy() override;

private:
	friend class AudioSystem;
	enum class State { Stopped, Playing, Paused };

	// Makes (or remakes, for another clip) the voice and pushes the settings; false if the
	// backend has none to give.
	bool EnsureVoice();
	// Pushes volume, pitch and loop to the backend where they changed since last pushed.
	void PushSettings();
	// Moves the position on by realSeconds of playback; ends a non-looping source at the
	// clip's end. Called by AudioSystem::Update while playing.
	void Advance(double realSeconds);
	// Replaces a sounding source's clip: it plays (or stays paused on) the new clip from its
	// start. Called by AudioSystem::AddClip.
	void TakeClip(std::shared_ptr<const AudioClip> newClip);
	// Forgets the voice (the backend is being replaced or the system torn down).
	void DropVoice();
	void ReleaseVoice();

	State state = State::Stopped;
	double position = 0.0; // s
	VoiceId voice = 0;
	std::shared_ptr<const AudioClip> voiceClip; // the clip the voice was made for
	float pushedVolume = -1.f;
	float pushedPitch = -1.f;
	int pushedLoop = -1;
	bool isRegistered = false;
	bool hasWarnedNoClip = false;
};
