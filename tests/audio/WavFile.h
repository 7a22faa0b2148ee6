// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct AudioClip;

// A WAV file as the recorded-sound tests read it: 16-bit or float samples, plain or
// extensible header, any channel count, turned into floats -1 to 1; and the measurements
// the tests make on it. Times are in seconds from the start of the recording.
struct WavFile {
	int sampleRate = 0;
	int channels = 0;
	std::vector<float> samples; // interleaved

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
		double share = 0.0;         // 0-1
		double peakFrequency = 0.0; // Hz
	};
	Band BandOf(double from, double to, double lowHz, double highHz) const;

	// How well [from, to) of the recording is one clip and nothing else: the clip (stereo, at
	// this file's rate or an exact half of it, upsampled linearly) is slid so that its start
	// lies between earliest and latest (recording time), to where it matches best; then the
	// recording is fitted as gain times the clip. residualShare is the share of the
	// recording's energy that the clip does not explain: near 0 when only the clip sounds.
	struct ClipMatch {
		double start = 0.0; // s, where the clip's start lies in the recording
		double gain = 0.0;
		double residualShare = 1.0; // 0-1
	};
	ClipMatch MatchClip(const AudioClip &clip, double from, double to, double earliest, double latest) const;
};
