// SPDX-License-Identifier: MIT
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
	constexpr uint16_t FORMAT_PCM = 1;
	constexpr uint16_t FORMAT_FLOAT = 3;
	constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

	uint16_t U16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
	uint32_t U32(const unsigned char *p)
	{
		return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
		       static_cast<uint32_t>(p[3]) << 24;
	}
}

std::optional<WavFile> WavFile::Read(const std::string &path, std::string &error)
{
	std::ifstream file(path, std::ios::binary);
	if(!file)
	{
		error = path + " was not written";
		return std::nullopt;
	}
	const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	if(bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
	{
		error = path + " is not a WAV file (" + std::to_string(bytes.size()) + " bytes)";
		return std::nullopt;
	}
	WavFile wav;
	uint16_t format = 0;
	uint16_t bits = 0;
	const unsigned char *data = nullptr;
	size_t dataSize = 0;
	for(size_t at = 12; at + 8 <= bytes.size();)
	{
		const unsigned char *chunk = bytes.data() + at;
		const size_t size = U32(chunk + 4);
		const size_t available = std::min(size, bytes.size() - at - 8);
		if(std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16)
		{
			format = U16(chunk + 8);
			wav.channels = U16(chunk + 10);
			wav.sampleRate = static_cast<int>(U32(chunk + 12));
			bits = U16(chunk + 22);
			// The extensible header names the real format in the first two bytes of its GUID.
			if(format == FORMAT_EXTENSIBLE && available >= 26)
				format = U16(chunk + 8 + 24);
		}
		else if(std::memcmp(chunk, "data", 4) == 0)
		{
			data = chunk + 8;
			dataSize = available;
		}
		at += 8 + size + (size & 1);
	}
	if(!data || wav.channels <= 0 || wav.sampleRate <= 0)
	{
		error = path + " has no sound in it (no format or data chunk)";
		return std::nullopt;
	}
	if(format == FORMAT_PCM && bits == 16)
		for(size_t i = 0; i + 2 <= dataSize; i += 2)
			wav.samples.push_back(static_cast<int16_t>(U16(data + i)) / 32768.f);
	else if(format == FORMAT_FLOAT && bits == 32)
		for(size_t i = 0; i + 4 <= dataSize; i += 4)
		{
			const uint32_t raw = U32(data + i);
			float value = 0.f;
			std::memcpy(&value, &raw, sizeof(value));
			wav.samples.push_back(value);
		}
	else
	{
		error = path + " has samples of format " + std::to_string(format) + " with " + std::to_string(bits) +
		        " bits, which this reader does not know";
		return std::nullopt;
	}
	return wav;
}

double WavFile::Rms(double from, double to, int channel) const
{
	const size_t first = static_cast<size_t>(std::max(0.0, from * sampleRate));
	const size_t last = std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate)));
	double sum = 0.0;
	size_t count = 0;
	for(size_t frame = first; frame < last; ++frame)
		for(int c = 0; c < channels; ++c)
			if(channel < 0 || channel == c)
			{
				const double x = samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
				sum += x * x;
				++count;
			}
	return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

double WavFile::CrossingRate(double from, double to) const
{
	const size_t first = static_cast<size_t>(std::max(0.0, from * sampleRate));
	const size_t last = std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate)));
	if(last <= first + 1)
		return 0.0;
	auto mono = [&](size_t frame) {
		float sum = 0.f;
		for(int c = 0; c < channels; ++c)
			sum += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
		return sum;
	};
	int crossings = 0;
	for(size_t frame = first + 1; frame < last; ++frame)
		crossings += mono(frame - 1) < 0.f && mono(frame) >= 0.f;
	return crossings * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

std::optional<double> WavFile::Onset(float threshold) const
{
	for(size_t i = 0; i < samples.size(); ++i)
		if(std::abs(samples[i]) > threshold)
			return static_cast<double>(i / static_cast<size_t>(channels)) / sampleRate;
	return std::nullopt;
}

double WavFile::Peak(double from, double to) const
{
	const size_t first = static_cast<size_t>(std::max(0.0, from * sampleRate)) * static_cast<size_t>(channels);
	const size_t last =
	    std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate))) * static_cast<size_t>(channels);
	double peak = 0.0;
	for(size_t i = first; i < last; ++i)
		peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
	return peak;
}

WavFile::Band WavFile::BandOf(double from, double to, double lowHz, double highHz) const
{
	const size_t first = static_cast<size_t>(std::max(0.0, from * sampleRate));
	const size_t last = std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate)));
	Band band;
	if(last <= first + 16)
		return band;
	const size_t count = last - first;
	std::vector<double> windowed(count);
	double total = 0.0;  // the windowed signal's energy; by Parseval, the sum over all bins
	for(size_t i = 0; i < count; ++i)
	{
		double mono = 0.0;
		for(int c = 0; c < channels; ++c)
			mono += samples[(first + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
		const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(count));
		windowed[i] = mono / channels * hann;
		total += windowed[i] * windowed[i];
	}
	if(total <= 0.0)
		return band;
	const double binWidth = static_cast<double>(sampleRate) / static_cast<double>(count);
	double inBand = 0.0;
	double strongest = -1.0;
	for(size_t bin = static_cast<size_t>(std::ceil(lowHz / binWidth));
	    bin <= static_cast<size_t>(highHz / binWidth) && bin < count / 2; ++bin)
	{
		// Goertzel: one bin's power without a whole transform.
		const double coefficient = 2.0 * std::cos(2.0 * M_PI * static_cast<double>(bin) / static_cast<double>(count));
		double s1 = 0.0, s2 = 0.0;
		for(double x : windowed)
		{
			const double s0 = x + coefficient * s1 - s2;
			s2 = s1;
			s1 = s0;
		}
		// Bins other than 0 and count/2 stand for a pair of bins, hence the factor 2 / count.
		const double power = (s1 * s1 + s2 * s2 - coefficient * s1 * s2) * 2.0 / static_cast<double>(count);
		inBand += power;
		if(power > strongest)
		{
			strongest = power;
			band.peakFrequency = static_cast<double>(bin) * binWidth;
		}
	}
	band.share = std::min(1.0, inBand / total);
	return band;
}
