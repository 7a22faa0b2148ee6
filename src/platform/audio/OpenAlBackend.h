// SPDX-License-Identifier: MIT
#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

struct AudioClip;

// The sound device backend on OpenAL Soft. Each voice is one OpenAL source; each clip is
// uploaded once into one OpenAL buffer shared by every voice that plays it, and freed with
// the last of those voices. Mono clips sound from the centre, stereo clips go to the left
// and right speakers as they are. Made by AudioOutput (StartAudio); main thread only.
class OpenAlBackend : public AudioBackend {
public:
	// Opens the named OpenAL device (null: the default one) and makes its context current.
	// Returns null and explains why in error when there is no device or no context.
	static std::unique_ptr<OpenAlBackend> Open(const char *deviceName, std::string &error);
	~OpenAlBackend() override;
	OpenAlBackend(const OpenAlBackend &) = delete;
	OpenAlBackend &operator=(const OpenAlBackend &) = delete;

	const char *Name() const override { return "openal"; }
	VoiceId CreateVoice(const AudioClip &clip) override;
	void DestroyVoice(VoiceId voice) override;
	void Play(VoiceId voice) override;
	void Pause(VoiceId voice) override;
	void Stop(VoiceId voice) override;
	void SetVolume(VoiceId voice, float volume) override; // clamped to 0-1, NaN is 0
	void SetPitch(VoiceId voice, float pitch) override;   // clamped to PITCH_MIN-PITCH_MAX
	void SetLoop(VoiceId voice, bool loop) override;
	void Seek(VoiceId voice, double seconds) override;
	// ALC_CONNECTED of the device, where OpenAL has the disconnect extension (else never lost).
	bool IsLost() override;

	// The master gain of everything heard (0-1, clamped; NaN is 0). Default 1.
	void SetListenerGain(float gain);
	float ListenerGain() const { return listenerGain; }

	// What the device does with a voice, for tests and diagnostics: true while OpenAL plays
	// it (a one-shot voice turns false by itself at the clip's end).
	bool IsVoicePlaying(VoiceId voice) const;
	size_t LiveVoices() const { return voices.size(); }
	// OpenAL buffers held, one per clip that a live voice plays.
	size_t UploadedClips() const { return buffers.size(); }
	// The device's name as OpenAL reports it.
	const std::string &DeviceName() const { return deviceName; }

	// The playback rates a voice can take: OpenAL needs a positive pitch and OpenAL Soft
	// mixes at most this fast.
	static constexpr float PITCH_MIN = 0.01f;
	static constexpr float PITCH_MAX = 8.f;

private:
	struct Device;
	struct Voice {
		unsigned source = 0; // OpenAL source name
		const AudioClip *clip = nullptr;
	};
	struct Buffer {
		unsigned buffer = 0; // OpenAL buffer name, 0 for a clip without samples
		int users = 0;       // live voices that play it
	};

	explicit OpenAlBackend(std::unique_ptr<Device> device);
	// The buffer of the clip, uploaded on first use; null and logged if OpenAL refuses it.
	Buffer *AcquireBuffer(const AudioClip &clip);
	void ReleaseBuffer(const AudioClip *clip);
	const Voice *Find(VoiceId voice) const;

	std::unique_ptr<Device> device;
	std::string deviceName;
	std::unordered_map<VoiceId, Voice> voices;
	std::unordered_map<const AudioClip *, Buffer> buffers;
	VoiceId nextVoice = 1;
	float listenerGain = 1.f;
	bool hasWarnedNoSource = false;
};
