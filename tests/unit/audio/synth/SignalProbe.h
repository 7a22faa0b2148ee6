// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Measurements on synthesised sound for the synth and sound bank tests: loudness over a
// span, the level at one frequency, how often the sound crosses zero going up, and how
// well a loop meets itself.
namespace signal_probe {
	// Root mean square of channel (or of all channels for -1) over [first, first + count).
	inline float Rms(const SoundBuffer &buffer, int channel, size_t first, size_t count)
	{
		const size_t end = std::min(buffer.Frames(), first + count);
		double sum = 0.0;
		size_t samples = 0;
		for(size_t frame = first; frame < end; ++frame)
			for(int c = 0; c < buffer.channels; ++c)
				if(channel < 0 || channel == c)
				{
					const double value = buffer.At(frame, c);
					sum += value * value;
					++samples;
				}
		return samples ? static_cast<float>(std::sqrt(sum / static_cast<double>(samples))) : 0.f;
	}

	// How much the sound jumps or kinks where the loop wraps from its last frame to its
	// first, against how much it does between neighbouring frames inside: the wrap's step and
	// change of slope, each divided by the 99th percentile of the same inside the loop (the
	// worst of the two, in the worst channel). Near 1 or below is seamless; a click stands
	// out as many times that.
	inline float LoopSeamRatio(const SoundBuffer &buffer)
	{
		const size_t frames = buffer.Frames();
		if(frames < 8)
			return 0.f;
		auto typical = [](std::vector<float> &values) {
			const size_t rank = (values.size() * 99) / 100;
			std::nth_element(values.begin(), values.begin() + static_cast<long>(rank), values.end());
			return values[rank];
		};
		auto ratio = [](float seam, float usual) {
			return usual > 0.f ? seam / usual : (seam > 0.f ? 1e6f : 0.f);
		};
		float worst = 0.f;
		std::vector<float> steps(frames - 1);
		std::vector<float> bends(frames - 2);
		for(int c = 0; c < buffer.channels; ++c)
		{
			auto at = [&](size_t i) { return buffer.At(i % frames, c); };
			for(size_t i = 0; i + 1 < frames; ++i)
				steps[i] = std::abs(at(i + 1) - at(i));
			for(size_t i = 0; i + 2 < frames; ++i)
				bends[i] = std::abs(at(i + 2) - 2.f * at(i + 1) + at(i));
			const float jump = std::abs(at(0) - at(frames - 1));
			const float bend = std::max(std::abs(at(0) - 2.f * at(frames - 1) + at(frames - 2)),
			                            std::abs(at(1) - 2.f * at(0) + at(frames - 1)));
			worst = std::max({worst, ratio(jump, typical(steps)), ratio(bend, typical(bends))});
		}
		return worst;
	}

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
			const double angle =
			    2.0 * std::numbers::pi * frequency * static_cast<double>(i) / buffer.sampleRate;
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
} // namespace signal_probe
