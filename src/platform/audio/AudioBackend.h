// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

struct AudioClip;

// A voice: one playing instance of a clip in the backend. 0 means "none".
using VoiceId = uint32_t;

// What the audio system asks of a sound device: voices it can start, pause, stop and shape.
// AudioSource never talks to a device itself, so a device backend (OpenAL) slots in beside
// the null one without changing the sources. All calls come from the main thread; the
// AudioSystem keeps the playback positions itself, so a backend never reports back.
class AudioBackend {
public:
	virtual ~AudioBackend() = default;

	// A short name for log lines ("null", "openal").
	virtual const char *Name() const = 0;
	// A new voice for the clip, stopped at its start; 0 if the backend cannot make one (the
	// backend logs why). The clip outlives the voice.
	virtual VoiceId CreateVoice(const AudioClip &clip) = 0;
	virtual void DestroyVoice(VoiceId voice) = 0;
	// Starts a stopped voice from its start, resumes a paused one, restarts a playing one.
	virtual void Play(VoiceId voice) = 0;
	// Holds the voice at its position.
	virtual void Pause(VoiceId voice) = 0;
	// Silences the voice and rewinds it to its start.
	virtual void Stop(VoiceId voice) = 0;
	virtual void SetVolume(VoiceId voice, float volume) = 0; // 0-1
	virtual void SetPitch(VoiceId voice, float pitch) = 0;   // playback rate, 1 normal
	virtual void SetLoop(VoiceId voice, bool loop) = 0;
	// Moves a voice to a playback position (s into its clip) for its next Play: how a voice
	// remade on a new device goes on where the sound was. Nothing by default.
	virtual void Seek(VoiceId /*voice*/, double /*seconds*/) {}
	// Whether the device behind the backend has gone (unplugged, the sound server stopped);
	// the backend then plays nothing. False by default, for backends with no device.
	virtual bool IsLost() { return false; }
};
