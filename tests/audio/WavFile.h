// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A WAV file as the recorded-sound tests read it: 16-bit or float samples, plain or
// extensible header, any channel count, turned into floats -1 to 1; and the measurements
// the tests make on it. Times are in seconds from the start of the recording.
struct WavFile {
	int sampleRate = 0;
	int channels = 0;
	std::vector<float> samples;  // interleaved

	// The file's sound, or nothing with the reason in error.
	static std::optional<WavFile> Read(const std::string &path, std::string &error);

	size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
	double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
	// RMS of one channel (or of every channel for -1) over [from, to).
	double Rms(double from, double to, int channel = -1) const;
	// Rising zero crossings per second of the channels' mean over [from, to).
	double CrossingRate(double from, double to) const;
	// The time of the first frame louder than threshold in any channel, or nothing.
	std::optional<double> Onset(float threshold) const;
	// The largest magnitude of any sample over [from, to).
	double Peak(double from, double to) const;

	// Where the sound of the channels' mean over [from, to) lies in frequency (a Hann-windowed
	// DFT, bins of 1 / (to - from) Hz): the share of its energy between lowHz and highHz, and
	// the frequency of the strongest bin in that band.
	struct Band {
		double share = 0.0;          // 0-1
		double peakFrequency = 0.0;  // Hz
	};
	Band BandOf(double from, double to, double lowHz, double highHz) const;
};
