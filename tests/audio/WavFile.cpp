// SPDX-License-Identifier: MIT
#include "WavFile.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
	// Decodes a WAV file held in memory into interleaved float samples, then measures stretches of
	// them. Read runs first and rejects a file without a positive channel count and sample rate,
	// so the measurements can divide by both. Each ranged measurement turns its seconds into frame
	// numbers, cuts them to the recording, and works on the half-open range that is left. A range
	// lying wholly outside gives a zero or default result, not an error, so callers check
	// Seconds() beforehand.
	constexpr uint16_t FORMAT_PCM = 1;
	constexpr uint16_t FORMAT_FLOAT = 3;
	constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

	uint16_t U16(const unsigned char *p)
	{
		return static_cast<uint16_t>(p[0] | p[1] << 8);
	}
	// Each byte is widened before its shift: as a plain int, a top byte of 128 or more shifted by
	// 24 would run into the sign bit. Building the value bytewise also works at any alignment and
	// host byte order.
	uint32_t U32(const unsigned char *p)
	{
		return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
		       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
	}
} // namespace

std::optional<WavFile> WavFile::Read(const std::string &path, std::string &error)
{
	std::ifstream file(path, std::ios::binary);
	if(!file)
	{
		error = path + " was not written";
		return std::nullopt;
	}
	const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
	                                       std::istreambuf_iterator<char>());
	if(bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
	   std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
	{
		error = path + " is not a WAV file (" + std::to_string(bytes.size()) + " bytes)";
		return std::nullopt;
	}
	WavFile wav;
	uint16_t format = 0;
	uint16_t bits = 0;
	// Only the position of the sound is noted during the walk; decoding waits until all chunks are
	// seen, so the format chunk may come after the data chunk.
	const unsigned char *data = nullptr;
	size_t dataSize = 0;
	for(size_t at = 12; at + 8 <= bytes.size();)
	{
		const unsigned char *chunk = bytes.data() + at;
		const size_t size = U32(chunk + 4);
		// A chunk may claim more bytes than the file holds, as when its writer never finished the
		// header. Only the bytes present are used, which keeps every later read inside the buffer.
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
		// Chunks are padded to an even length and the padding is not counted in size: a chunk of 5
		// bytes moves on by 8 + 5 + 1 = 14.
		at += 8 + size + (size & 1);
	}
	// A missing or too short format chunk leaves channels at 0 and is caught here.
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
			// The bits are put together as an integer and copied into the float, since a pointer
			// cast could break alignment and aliasing rules.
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
	// Clamped before the cast, because converting a negative double to an unsigned type is
	// undefined.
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
	// An empty range gives 0, the same as silence, so a test that expects silence must also check
	// that the recording is long enough.
	return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

double WavFile::CrossingRate(double from, double to) const
{
	const size_t first = static_cast<size_t>(std::max(0.0, from * sampleRate));
	const size_t last = std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate)));
	if(last <= first + 1)
		return 0.0;
	// The sum has the same sign as the mean, and only the sign matters here.
	auto mono = [&](size_t frame) {
		float sum = 0.f;
		for(int c = 0; c < channels; ++c)
			sum += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
		return sum;
	};
	// Only the step from below zero to zero or above counts, so a plain tone gives one crossing
	// per period: 100 Hz over one second gives about 100. Digital silence gives none.
	int crossings = 0;
	for(size_t frame = first + 1; frame < last; ++frame)
		crossings += mono(frame - 1) < 0.f && mono(frame) >= 0.f;
	return crossings * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

std::optional<double> WavFile::Onset(float threshold) const
{
	// The index runs over interleaved samples, so dividing by the channel count gives the frame:
	// in stereo at 48000 Hz, sample 96001 is in frame 48000, at 1.0 s.
	for(size_t i = 0; i < samples.size(); ++i)
		if(std::abs(samples[i]) > threshold)
			return static_cast<double>(i / static_cast<size_t>(channels)) / sampleRate;
	return std::nullopt;
}

double WavFile::Peak(double from, double to) const
{
	const size_t first =
	    static_cast<size_t>(std::max(0.0, from * sampleRate)) * static_cast<size_t>(channels);
	const size_t last = std::min(Frames(), static_cast<size_t>(std::max(0.0, to * sampleRate))) *
	                    static_cast<size_t>(channels);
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
	double total = 0.0; // the windowed signal's energy; by Parseval, the sum over all bins
	for(size_t i = 0; i < count; ++i)
	{
		double mono = 0.0;
		for(int c = 0; c < channels; ++c)
			mono += samples[(first + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
		// The window fades both ends to zero, so that a tone which does not fit the range in whole
		// periods leaks less energy into distant bins.
		const double hann =
		    0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(count));
		windowed[i] = mono / channels * hann;
		total += windowed[i] * windowed[i];
	}
	// Silence has no spectrum, and dividing by its energy below would give NaN.
	if(total <= 0.0)
		return band;
	// The range's length sets the resolution: 0.2 s gives bins 5 Hz wide, so a band of 560 to 1450
	// Hz covers bins 112 to 290. Each bin costs a pass over the whole range, so long ranges with
	// wide bands are slow.
	const double binWidth = static_cast<double>(sampleRate) / static_cast<double>(count);
	double inBand = 0.0;
	double strongest = -1.0;
	for(size_t bin = static_cast<size_t>(std::ceil(lowHz / binWidth));
	    bin <= static_cast<size_t>(highHz / binWidth) && bin < count / 2; ++bin)
	{
		// Goertzel: one bin's power without a whole transform.
		const double coefficient =
		    2.0 * std::cos(2.0 * M_PI * static_cast<double>(bin) / static_cast<double>(count));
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
	// Rounding can carry the sum slightly past the total, hence the cap.
	band.share = std::min(1.0, inBand / total);
	return band;
}

WavFile::ClipMatch WavFile::MatchClip(const AudioClip &clip, double from, double to, double earliest,
                                      double latest) const
{
	ClipMatch match;
	// Integer division, checked by multiplying back: 48000 over 24000 gives 2 and passes, while
	// 48000 over 44100 gives 1 and fails as 44100 is not 48000. A refused clip returns the default
	// match, with gain 0 and nothing explained.
	const int factor = clip.sampleRate > 0 ? sampleRate / clip.sampleRate : 0;
	if(channels != 2 || clip.channels != 2 || factor < 1 || factor * clip.sampleRate != sampleRate ||
	   factor > 2)
		return match;
	const size_t clipFrames = clip.samples.size() / 2;
	// The clip at this file's rate, frame f of channel c; silent outside the clip.
	auto reference = [&](long f, int c) -> double {
		// Tested before dividing, since -1 / 2 rounds to 0 and would sound the clip's first frame
		// too early.
		if(f < 0)
			return 0.0;
		const size_t at = static_cast<size_t>(f / factor);
		if(at >= clipFrames)
			return 0.0;
		const double a = clip.Sample(at * 2 + static_cast<size_t>(c));
		if(factor == 1 || f % 2 == 0)
			return a;
		// At factor 2 an odd frame lies halfway between two clip frames: f = 5 averages frames 2
		// and 3. The last clip frame has no successor and is repeated.
		const double b = at + 1 < clipFrames ? clip.Sample((at + 1) * 2 + static_cast<size_t>(c)) : a;
		return 0.5 * (a + b);
	};
	const long first = static_cast<long>(std::max(0.0, from * sampleRate));
	const long last =
	    std::min(static_cast<long>(Frames()), static_cast<long>(std::max(0.0, to * sampleRate)));
	// A lag is the recording frame at which the clip starts; it may be negative when the clip
	// began before the recording. Rounding outwards keeps both limits inside the search.
	const long lagLow = static_cast<long>(std::floor(earliest * sampleRate));
	const long lagHigh = static_cast<long>(std::ceil(latest * sampleRate));
	if(last <= first || lagHigh < lagLow)
		return match;
	auto mono = [&](long f) {
		return static_cast<double>(samples[static_cast<size_t>(f) * 2]) +
		       samples[static_cast<size_t>(f) * 2 + 1];
	};

	// The best start by normalised correlation of the channels' sums over a short stretch.
	// The clip's sums are laid out once: offset i holds reference frame (first - lagHigh + i).
	const long probeEnd = std::min(last, first + sampleRate / 5);
	const long probe = probeEnd - first;
	std::vector<double> recorded(static_cast<size_t>(probe));
	for(long f = 0; f < probe; ++f)
		recorded[static_cast<size_t>(f)] = mono(first + f);
	// With first 1000, lags 100 to 300 and a probe of 50, this holds 250 sums from reference frame
	// 700 on. Lag 300 reads from offset 0 and lag 100 from offset 200, which is frame 900, or
	// first - lag.
	std::vector<double> sums(static_cast<size_t>(probe + lagHigh - lagLow));
	for(size_t i = 0; i < sums.size(); ++i)
	{
		const long f = first - lagHigh + static_cast<long>(i);
		sums[i] = reference(f, 0) + reference(f, 1);
	}
	double best = -2.0;
	long bestLag = lagLow;
	for(long lag = lagLow; lag <= lagHigh; ++lag)
	{
		const double *r = sums.data() + (lagHigh - lag);
		double cross = 0.0, energy = 0.0;
		for(long f = 0; f < probe; ++f)
		{
			cross += recorded[static_cast<size_t>(f)] * r[f];
			energy += r[f] * r[f];
		}
		// The recording's own energy is the same for every lag and is left out, so scores rank the
		// lags but are not limited to 1. Dividing by the clip's energy keeps a loud passage from
		// winning by loudness alone.
		const double score = energy > 0.0 ? cross / std::sqrt(energy) : -1.0;
		if(score > best)
		{
			best = score;
			bestLag = lag;
		}
	}
	// Set before the fit, so the start is reported even if the fit finds silence and returns
	// early.
	match.start = static_cast<double>(bestLag) / sampleRate;

	// Least squares over the whole stretch, both channels.
	double cross = 0.0, referenceEnergy = 0.0, recordedEnergy = 0.0;
	for(long f = first; f < last; ++f)
		for(int c = 0; c < 2; ++c)
		{
			const double x = samples[static_cast<size_t>(f) * 2 + static_cast<size_t>(c)];
			const double r = reference(f - bestLag, c);
			cross += x * r;
			referenceEnergy += r * r;
			recordedEnergy += x * x;
		}
	if(recordedEnergy <= 0.0 || referenceEnergy <= 0.0)
		return match;
	// One gain serves both channels. A recording at exactly half the clip's level has cross 0.5 E
	// and energy 0.25 E for clip energy E: the gain is 0.5 and the residual 0.25 E - 0.5 * 0.5 E =
	// 0.
	match.gain = cross / referenceEnergy;
	const double residual = recordedEnergy - match.gain * cross; // |x - g r|^2 at the best g
	match.residualShare = std::clamp(residual / recordedEnergy, 0.0, 1.0);
	return match;
}
