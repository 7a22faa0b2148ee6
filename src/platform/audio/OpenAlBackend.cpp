// SPDX-License-Identifier: MIT
#include "platform/audio/OpenAlBackend.h"

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {
	// OpenAL takes sizes as ALsizei; a clip beyond this many bytes cannot be one buffer.
	constexpr size_t LARGEST_BUFFER = static_cast<size_t>(std::numeric_limits<ALsizei>::max());

	float Clamped(float value, float low, float high)
	{
		return std::isnan(value) ? low : std::clamp(value, low, high);
	}

	std::string AlErrorText(ALenum error)
	{
		const ALchar *text = alGetString(error);
		return text ? std::string(text) : "OpenAL error " + std::to_string(error);
	}
} // namespace

struct OpenAlBackend::Device {
	ALCdevice *device = nullptr;
	ALCcontext *context = nullptr;
	bool hasDirectChannels = false;
	bool hasDisconnect = false; // ALC_EXT_disconnect: the device reports whether it is still there

	~Device()
	{
		if(context)
		{
			if(alcGetCurrentContext() == context)
				alcMakeContextCurrent(nullptr);
			alcDestroyContext(context);
		}
		// Closing the device is what finishes a wave recording (its header gets the sizes).
		if(device)
			alcCloseDevice(device);
	}
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const char *deviceName, std::string &error)
{
	auto device = std::make_unique<Device>();
	device->device = alcOpenDevice(deviceName);
	if(!device->device)
	{
		error = deviceName ? std::string("OpenAL could not open the sound device '") + deviceName + "'"
		                   : "OpenAL found no sound device";
		return nullptr;
	}
	device->context = alcCreateContext(device->device, nullptr);
	if(!device->context || alcMakeContextCurrent(device->context) != ALC_TRUE)
	{
		error = "OpenAL opened the sound device but could not start mixing on it (ALC error " +
		        std::to_string(alcGetError(device->device)) + ")";
		return nullptr;
	}
	device->hasDirectChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
	device->hasDisconnect = alcIsExtensionPresent(device->device, "ALC_EXT_disconnect") == ALC_TRUE;
	alGetError();

	std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(std::move(device)));
	const ALCchar *name = alcGetString(backend->device->device, ALC_DEVICE_SPECIFIER);
	backend->deviceName = name ? name : "";
	return backend;
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : device(std::move(device))
{
	alListenerf(AL_GAIN, listenerGain);
}

OpenAlBackend::~OpenAlBackend()
{
	// A backend is replaced by one opened before it goes (AudioSystem::SetBackend), so the
	// context current now may be the newcomer's: clean up in ours, then give it back.
	ALCcontext *previous = alcGetCurrentContext();
	alcMakeContextCurrent(device->context);
	for(auto &[id, voice] : voices)
	{
		alSourceStop(voice.source);
		alDeleteSources(1, &voice.source);
	}
	voices.clear();
	for(auto &[clip, buffer] : buffers)
		if(buffer.buffer)
			alDeleteBuffers(1, &buffer.buffer);
	buffers.clear();
	alcMakeContextCurrent(previous != device->context ? previous : nullptr);
}

OpenAlBackend::Buffer *OpenAlBackend::AcquireBuffer(const AudioClip &clip)
{
	if(auto found = buffers.find(&clip); found != buffers.end())
	{
		++found->second.users;
		return &found->second;
	}
	Buffer entry;
	entry.users = 1;
	// A clip without samples plays as silence: the source gets no buffer at all, OpenAL
	// stops it at once, and the audio system still keeps its position going.
	if(clip.HasSamples())
	{
		if(clip.channels != 1 && clip.channels != 2)
		{
			Log::Error("audio: clip '" + clip.name + "' has " + std::to_string(clip.channels) +
			           " channels; OpenAL plays mono or stereo only, so it stays silent");
			return nullptr;
		}
		// The clip's 16-bit samples go to OpenAL as they are, without a converted copy.
		const size_t bytes = clip.samples.size() * sizeof(clip.samples[0]);
		if(bytes > LARGEST_BUFFER)
		{
			Log::Error("audio: clip '" + clip.name + "' is too long for one OpenAL buffer; it stays silent");
			return nullptr;
		}
		alGetError();
		alGenBuffers(1, &entry.buffer);
		alBufferData(entry.buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
		             clip.samples.data(), static_cast<ALsizei>(bytes), clip.sampleRate);
		if(const ALenum error = alGetError(); error != AL_NO_ERROR)
		{
			Log::Error("audio: OpenAL refused the samples of clip '" + clip.name + "' (" +
			           AlErrorText(error) + "); it stays silent");
			if(alIsBuffer(entry.buffer))
				alDeleteBuffers(1, &entry.buffer);
			return nullptr;
		}
	}
	return &buffers.emplace(&clip, entry).first->second;
}

void OpenAlBackend::ReleaseBuffer(const AudioClip *clip)
{
	const auto found = buffers.find(clip);
	if(found == buffers.end() || --found->second.users > 0)
		return;
	// The clip is only promised to outlive its voices, so its buffer goes with the last one;
	// a later clip at the same address then gets a fresh upload.
	if(found->second.buffer)
		alDeleteBuffers(1, &found->second.buffer);
	buffers.erase(found);
}

VoiceId OpenAlBackend::CreateVoice(const AudioClip &clip)
{
	alGetError();
	ALuint source = 0;
	alGenSources(1, &source);
	if(const ALenum error = alGetError(); error != AL_NO_ERROR)
	{
		// The device has a fixed number of sources; running out is a scene problem worth one line.
		if(!hasWarnedNoSource)
		{
			hasWarnedNoSource = true;
			Log::Warning("audio: OpenAL has no source left for clip '" + clip.name + "' (" +
			             AlErrorText(error) + ", " + std::to_string(voices.size()) +
			             " voices live); further sounds may stay silent");
		}
		return 0;
	}
	Buffer *buffer = AcquireBuffer(clip);
	if(!buffer)
	{
		alDeleteSources(1, &source);
		return 0;
	}
	if(buffer->buffer)
		alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->buffer));
	// Game sounds are not placed in the world: every voice sits on the listener, so mono
	// clips come from the centre and stereo ones keep their own left and right.
	alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
	alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
	alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
	if(device->hasDirectChannels && clip.channels == 2)
		alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);

	const VoiceId id = nextVoice++;
	voices[id] = Voice{source, &clip};
	return id;
}

void OpenAlBackend::DestroyVoice(VoiceId voice)
{
	const auto found = voices.find(voice);
	if(found == voices.end())
		return;
	alSourceStop(found->second.source);
	alDeleteSources(1, &found->second.source);
	const AudioClip *clip = found->second.clip;
	voices.erase(found);
	ReleaseBuffer(clip);
}

const OpenAlBackend::Voice *OpenAlBackend::Find(VoiceId voice) const
{
	const auto found = voices.find(voice);
	return found == voices.end() ? nullptr : &found->second;
}

void OpenAlBackend::Play(VoiceId voice)
{
	// alSourcePlay already does what the contract asks: from the start when stopped or
	// initial, from the held position when paused, over again when playing.
	if(const Voice *live = Find(voice))
		alSourcePlay(live->source);
}

void OpenAlBackend::Pause(VoiceId voice)
{
	if(const Voice *live = Find(voice))
		alSourcePause(live->source);
}

void OpenAlBackend::Stop(VoiceId voice)
{
	// Rewind both silences the source and puts it back to its start.
	if(const Voice *live = Find(voice))
		alSourceRewind(live->source);
}

void OpenAlBackend::SetVolume(VoiceId voice, float volume)
{
	if(const Voice *live = Find(voice))
		alSourcef(live->source, AL_GAIN, Clamped(volume, 0.f, 1.f));
}

void OpenAlBackend::SetPitch(VoiceId voice, float pitch)
{
	if(const Voice *live = Find(voice))
		alSourcef(live->source, AL_PITCH, Clamped(pitch, PITCH_MIN, PITCH_MAX));
}

void OpenAlBackend::SetLoop(VoiceId voice, bool loop)
{
	if(const Voice *live = Find(voice))
		alSourcei(live->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::SetListenerGain(float gain)
{
	listenerGain = Clamped(gain, 0.f, 1.f);
	alListenerf(AL_GAIN, listenerGain);
}

bool OpenAlBackend::IsVoicePlaying(VoiceId voice) const
{
	const Voice *live = Find(voice);
	if(!live)
		return false;
	ALint state = AL_STOPPED;
	alGetSourcei(live->source, AL_SOURCE_STATE, &state);
	return state == AL_PLAYING;
}

void OpenAlBackend::Seek(VoiceId voice, double seconds)
{
	// A stopped or new source takes the offset when it next plays.
	if(const Voice *live = Find(voice); live && std::isfinite(seconds) && seconds > 0.0)
		alSourcef(live->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
	alGetError(); // an offset past a clip's end is refused; the voice then plays from its start
}

bool OpenAlBackend::IsLost()
{
	if(!device->hasDisconnect)
		return false;
	ALCint connected = ALC_TRUE;
	alcGetIntegerv(device->device, ALC_CONNECTED, 1, &connected);
	return connected == ALC_FALSE;
}
