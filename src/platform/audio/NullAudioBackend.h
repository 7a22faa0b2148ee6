// SPDX-License-Identifier: MIT
#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The backend for headless runs and tests: no device, no sound. It keeps what each voice was
// last told (so tests can ask "is the crash voice playing, at what volume?") and a log of
// the most recent calls, capped so that a long run does not grow without end.
class NullAudioBackend : public AudioBackend {
public:
	enum class CallKind { Create, Destroy, Play, Pause, Stop, Volume, Pitch, Loop, Seek };
	struct Call {
		CallKind kind;
		VoiceId voice = 0;
		float value = 0.f; // the volume, pitch, loop (1/0) or position (s) set; 0 for the other kinds
	};
	enum class VoiceState { Stopped, Playing, Paused };
	struct Voice {
		std::string clip; // the clip's name
		VoiceState state = VoiceState::Stopped;
		float volume = 1.f;
		float pitch = 1.f;
		bool loop = false;
		int plays = 0;         // Play calls so far
		double position = 0.0; // s; the last Seek
	};

	static constexpr size_t CALL_LOG_LIMIT = 1024; // calls kept; older ones are dropped

	const char *Name() const override { return "null"; }
	VoiceId CreateVoice(const AudioClip &clip) override;
	void DestroyVoice(VoiceId voice) override;
	void Play(VoiceId voice) override;
	void Pause(VoiceId voice) override;
	void Stop(VoiceId voice) override;
	void SetVolume(VoiceId voice, float volume) override;
	void SetPitch(VoiceId voice, float pitch) override;
	void SetLoop(VoiceId voice, bool loop) override;
	void Seek(VoiceId voice, double seconds) override;

	// The live voice, or null if it was never made or has been destroyed.
	const Voice *Find(VoiceId voice) const;
	size_t LiveVoices() const { return voices.size(); }
	// The most recent calls (at most CALL_LOG_LIMIT), oldest first; calls to unknown voices
	// are logged too.
	std::vector<Call> Calls() const;
	// Every call ever made, including those dropped from Calls().
	size_t CallCount() const { return callCount; }
	void ClearCalls();

private:
	void Record(CallKind kind, VoiceId voice, float value = 0.f);
	Voice *Live(VoiceId voice);

	std::unordered_map<VoiceId, Voice> voices;
	// A ring of the latest calls: recording allocates nothing once it is full, so a ride's
	// frames stay free of heap traffic with this backend.
	std::vector<Call> calls;
	size_t nextCall = 0; // where the next call goes once the ring is full
	size_t callCount = 0;
	VoiceId nextVoice = 1;
};
