// SPDX-License-Identifier: MIT
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

// Stands in for a device by bookkeeping alone: each call updates the voice's entry in a map, if it
// has one, and is then logged through Record. Ids count up from 1, so 0 stays free to mean no
// voice and a destroyed voice's id is not handed out again. Calls on an unknown id change no voice
// but still reach the log. No playback time passes here, so a voice keeps its state until the next
// call.
VoiceId NullAudioBackend::CreateVoice(const AudioClip &clip)
{
	const VoiceId voice = nextVoice++;
	voices[voice].clip = clip.name;
	Record(CallKind::Create, voice);
	return voice;
}

void NullAudioBackend::DestroyVoice(VoiceId voice)
{
	voices.erase(voice);
	Record(CallKind::Destroy, voice);
}

void NullAudioBackend::Play(VoiceId voice)
{
	if(Voice *live = Live(voice))
	{
		live->state = VoiceState::Playing;
		// Counts resumes and restarts too, not just starts from stopped.
		++live->plays;
	}
	Record(CallKind::Play, voice);
}

void NullAudioBackend::Pause(VoiceId voice)
{
	// A device holds only a playing voice; a stopped one stays stopped.
	if(Voice *live = Live(voice); live && live->state == VoiceState::Playing)
		live->state = VoiceState::Paused;
	Record(CallKind::Pause, voice);
}

void NullAudioBackend::Stop(VoiceId voice)
{
	if(Voice *live = Live(voice))
		live->state = VoiceState::Stopped;
	Record(CallKind::Stop, voice);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume)
{
	if(Voice *live = Live(voice))
		live->volume = volume;
	Record(CallKind::Volume, voice, volume);
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch)
{
	if(Voice *live = Live(voice))
		live->pitch = pitch;
	Record(CallKind::Pitch, voice, pitch);
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop)
{
	if(Voice *live = Live(voice))
		live->loop = loop;
	Record(CallKind::Loop, voice, loop ? 1.f : 0.f);
}

const NullAudioBackend::Voice *NullAudioBackend::Find(VoiceId voice) const
{
	const auto found = voices.find(voice);
	return found == voices.end() ? nullptr : &found->second;
}

NullAudioBackend::Voice *NullAudioBackend::Live(VoiceId voice)
{
	const auto found = voices.find(voice);
	return found == voices.end() ? nullptr : &found->second;
}

std::vector<NullAudioBackend::Call> NullAudioBackend::Calls() const
{
	if(calls.size() < CALL_LOG_LIMIT)
		return calls;
	// Once the ring is full, nextCall marks the oldest entry. After 1025 calls slot 0 holds the
	// newest and nextCall is 1, so slots 1 to 1023 come first, then slot 0.
	std::vector<Call> ordered(calls.begin() + static_cast<std::ptrdiff_t>(nextCall), calls.end());
	ordered.insert(ordered.end(), calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(nextCall));
	return ordered;
}

void NullAudioBackend::ClearCalls()
{
	calls.clear();
	// Must go back to 0 with the log, or the refilled ring would overwrite from the middle and
	// Calls() would return the wrong order. callCount runs on.
	nextCall = 0;
}

void NullAudioBackend::Record(CallKind kind, VoiceId voice, float value)
{
	++callCount;
	// Headless game runs use this backend for hours and the engine pitch alone changes every
	// frame, so only the latest calls are kept.
	if(calls.size() < CALL_LOG_LIMIT)
	{
		// Reserving the whole ring at the first call keeps later push_backs from reallocating;
		// clear() keeps the capacity.
		if(calls.capacity() == 0)
			calls.reserve(CALL_LOG_LIMIT);
		calls.push_back({kind, voice, value});
		return;
	}
	calls[nextCall] = {kind, voice, value};
	nextCall = (nextCall + 1) % CALL_LOG_LIMIT;
}

void NullAudioBackend::Seek(VoiceId voice, double seconds)
{
	Record(CallKind::Seek, voice, static_cast<float>(seconds));
	if(Voice *live = Live(voice))
		live->position = seconds;
}
