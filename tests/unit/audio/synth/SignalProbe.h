// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/SoundBuffer.h"

#include <cmath>
#include <numbers>

// Measurements on synthesised sound for the synth tests: loudness over a span, the level
// at one frequency, and how often the sound crosses zero going up.
namespace signal_probe {
	inline size_t Frame(const SoundBuffer &buffer, float seconds)
	{
		return FramesOf(seconds, buffer.sampleRate);
	}

	// RMS of channel (-1 all) between two times in seconds.
	inline float RmsBetween(const SoundBuffer &buffer, float from, float to, int channel = -1)
	{
		return Rms(buffer, channel, Frame(buffer, from), Frame(buffer, to) - Frame(buffer, from));
	}

	// The level at frequency (a single DFT bin over [from, to)), channel 0.
	inline float LevelAt(const SoundBuffer &buffer, float frequency, float from, float to)
	{
		const size_t first = Frame(buffer, from);
		const size_t last = std::min(buffer.Frames(), Frame(buffer, to));
		double re = 0.0;
		double im = 0.0;
		for(size_t i = first; i < last; ++i)
		{
			const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / buffer.sampleRate;
			re += buffer.At(i, 0) * std::cos(angle);
			im += buffer.At(i, 0) * std::sin(angle);
		}
		return static_cast<float>(2.0 * std::sqrt(re * re + im * im) / static_cast<double>(last - first));
	}

	// Rising zero crossings per second in [from, to), channel 0.
	inline float CrossingRate(const SoundBuffer &buffer, float from, float to)
	{
		const size_t first = Frame(buffer, from);
		const size_t last = std::min(buffer.Frames(), Frame(buffer, to));
		int crossings = 0;
		for(size_t i = first + 1; i < last; ++i)
			crossings += buffer.At(i - 1, 0) < 0.f && buffer.At(i, 0) >= 0.f;
		return static_cast<float>(crossings) * buffer.sampleRate / static_cast<float>(last - first);
	}

	inline bool AllFinite(const SoundBuffer &buffer)
	{
		for(float sample : buffer.samples)
			if(!std::isfinite(sample))
				return false;
		return true;
	}
}
