// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

// Samples being synthesised: interleaved frames of one (mono) or two (left, right)
// channels at a sample rate. The recipes render into these; the sound bank turns the
// finished buffer into an AudioClip.
struct SoundBuffer {
	int channels = 1;
	int sampleRate = 44100;
	std::vector<float> samples; // interleaved, channels per frame

	SoundBuffer() = default;
	SoundBuffer(int channels, int sampleRate, size_t frames)
	    : channels(channels), sampleRate(sampleRate), samples(frames * static_cast<size_t>(channels), 0.f)
	{
	}

	size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
	float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate); }
	float &At(size_t frame, int channel) { return samples[frame * static_cast<size_t>(channels) + channel]; }
	float At(size_t frame, int channel) const
	{
		return samples[frame * static_cast<size_t>(channels) + channel];
	}
};

// The frames that seconds of sound take at sampleRate, rounded to the nearest frame.
size_t FramesOf(double seconds, int sampleRate);

// Equal-power panning: pan -1 is all left, 0 the centre (both at 0.707), 1 all right;
// values outside are clamped.
struct PanGains {
	float left = 0.70710678f;
	float right = 0.70710678f;
};
PanGains EqualPowerPan(float pan);

// Adds a mono buffer into a stereo one at frame offset, scaled by gain and panned.
// Frames past the end of the target are dropped, or (wrap true) added at its start again,
// which is how a looping piece keeps the tails of its last notes.
void MixPanned(SoundBuffer &target, const SoundBuffer &mono, long long offset, float gain, float pan,
               bool wrap = false);
// Adds a buffer into one of the same channel count at frame offset, scaled by gain, with
// the same wrap rule.
void MixInto(SoundBuffer &target, const SoundBuffer &source, long long offset, float gain, bool wrap = false);

// The largest absolute sample.
float Peak(const SoundBuffer &buffer);
// Scales the buffer so that its peak is peak (a silent buffer stays silent).
void Normalize(SoundBuffer &buffer, float peak);
// Normalize(1), Saturate(drive) and Normalize(peak) in one pass over the samples.
void SaturateToPeak(SoundBuffer &buffer, float drive, float peak);
// Linear fades of the first and last seconds, against clicks at the ends of one-shots.
void FadeEdges(SoundBuffer &buffer, float fadeIn, float fadeOut);
