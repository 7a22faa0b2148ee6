// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound to play: a name, a length, and (once the sound bank synthesises them) its samples.
// Clips are shared, read-only, between every source that plays them
// (std::shared_ptr<const AudioClip>); a clip without samples plays as silence of its length.
struct AudioClip {
	static constexpr float FULL_SCALE = 32767.f; // the sample value of 1.0

	std::string name;
	float duration = 0.f; // s of playback at pitch 1

	// Interleaved 16-bit samples, FULL_SCALE standing for 1; empty until the sound bank fills
	// them. The device takes them as they are, and they need half the memory of floats (the
	// music alone would hold about 100 MB as floats).
	std::vector<int16_t> samples;
	int sampleRate = 44100; // samples per second and channel
	int channels = 1;

	bool HasSamples() const { return !samples.empty(); }
	// Sample i as a value from -1 to 1.
	float Sample(size_t i) const { return static_cast<float>(samples[i]) / FULL_SCALE; }
	// A value from -1 to 1 as a sample: rounded, beyond full scale held at it, NaN as 0.
	static int16_t ToSample(float value);
	// Values from -1 to 1 as samples (ToSample for each).
	static std::vector<int16_t> ToSamples(const std::vector<float> &values);
};
