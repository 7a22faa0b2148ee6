// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A sound to play: a name, a length, and (once the sound bank synthesises them) its samples.
// Clips are shared, read-only, between every source that plays them
// (std::shared_ptr<const AudioClip>); a clip without samples plays as silence of its length.
struct AudioClip {
	std::string name;
	float duration = 0.f;  // s of playback at pitch 1

	// Interleaved samples, -1 to 1; empty until the sound bank fills them.
	std::vector<float> samples;
	int sampleRate = 44100;  // samples per second and channel
	int channels = 1;

	bool HasSamples() const { return !samples.empty(); }
};
