// SPDX-License-Identifier: MIT
#include "audio/synth/SoundBuffer.h"

#include "audio/synth/RecipeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

size_t FramesOf(double seconds, int sampleRate)
{
	if(!(seconds > 0.0))
		return 0;
	return static_cast<size_t>(std::llround(seconds * sampleRate));
}

PanGains EqualPowerPan(float pan)
{
	const float clamped = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
	// A quarter circle: left² + right² = 1 everywhere, so a sound keeps its loudness as it moves.
	const float angle = (clamped + 1.f) * 0.25f * std::numbers::pi_v<float>;
	return {std::cos(angle), std::sin(angle)};
}

namespace {
	// Frame index in the target for frame i of a source placed at offset, or -1 when it falls
	// outside (and does not wrap).
	long long TargetFrame(long long offset, size_t i, size_t targetFrames, bool wrap)
	{
		long long frame = offset + static_cast<long long>(i);
		const long long count = static_cast<long long>(targetFrames);
		if(wrap && count > 0)
		{
			frame %= count;
			if(frame < 0)
				frame += count;
			return frame;
		}
		return frame >= 0 && frame < count ? frame : -1;
	}
} // namespace

void MixPanned(SoundBuffer &target, const SoundBuffer &mono, long long offset, float gain, float pan,
               bool wrap)
{
	if(target.channels != 2 || mono.channels != 1)
		return;
	const PanGains gains = EqualPowerPan(pan);
	const float left = gains.left * gain;
	const float right = gains.right * gain;
	const size_t targetFrames = target.Frames();
	const size_t frames = mono.Frames();
	// The common case, a note wholly inside the target, runs without the per-frame checks.
	if(offset >= 0 && static_cast<size_t>(offset) + frames <= targetFrames)
	{
		float *out = target.samples.data() + static_cast<size_t>(offset) * 2;
		const float *in = mono.samples.data();
		for(size_t i = 0; i < frames; ++i)
		{
			out[2 * i] += in[i] * left;
			out[2 * i + 1] += in[i] * right;
		}
		return;
	}
	for(size_t i = 0; i < frames; ++i)
	{
		const long long frame = TargetFrame(offset, i, targetFrames, wrap);
		if(frame < 0)
			continue;
		target.samples[static_cast<size_t>(frame) * 2] += mono.samples[i] * left;
		target.samples[static_cast<size_t>(frame) * 2 + 1] += mono.samples[i] * right;
	}
}

void MixInto(SoundBuffer &target, const SoundBuffer &source, long long offset, float gain, bool wrap)
{
	if(target.channels != source.channels || target.Frames() == 0)
		return;
	const long long channels = target.channels;
	const long long targetFrames = static_cast<long long>(target.Frames());
	const long long sourceFrames = static_cast<long long>(source.Frames());
	// The source is laid down in runs that each fall inside the target without wrapping, so
	// the inner loop is a plain multiply-add over contiguous samples.
	long long done = 0;
	while(done < sourceFrames)
	{
		long long frame = offset + done;
		if(wrap)
		{
			frame %= targetFrames;
			if(frame < 0)
				frame += targetFrames;
		}
		else if(frame < 0)
		{
			done = -offset;
			continue;
		}
		if(frame >= targetFrames)
			break;
		const long long run = std::min(sourceFrames - done, targetFrames - frame);
		float *out = target.samples.data() + frame * channels;
		const float *in = source.samples.data() + done * channels;
		for(long long i = 0; i < run * channels; ++i)
			out[i] += in[i] * gain;
		done += run;
	}
}

float Peak(const SoundBuffer &buffer)
{
	float peak = 0.f;
	for(float sample : buffer.samples)
		peak = std::max(peak, std::abs(sample));
	return peak;
}

void Normalize(SoundBuffer &buffer, float peak)
{
	const float current = Peak(buffer);
	if(current <= 0.f)
		return;
	const float gain = peak / current;
	for(float &sample : buffer.samples)
		sample *= gain;
}

void SaturateToPeak(SoundBuffer &buffer, float drive, float peak)
{
	const float current = Peak(buffer);
	if(current <= 0.f || !(drive > 0.f))
	{
		Normalize(buffer, peak);
		return;
	}
	// The loudest sample goes in at full scale and so comes out at exactly peak.
	const float gain = drive / current;
	const float scale = peak / FastTanh(drive);
	for(float &sample : buffer.samples)
		sample = FastTanh(sample * gain) * scale;
}

void FadeEdges(SoundBuffer &buffer, float fadeIn, float fadeOut)
{
	const size_t frames = buffer.Frames();
	const size_t inFrames = std::min(frames, FramesOf(fadeIn, buffer.sampleRate));
	const size_t outFrames = std::min(frames, FramesOf(fadeOut, buffer.sampleRate));
	for(size_t i = 0; i < inFrames; ++i)
		for(int c = 0; c < buffer.channels; ++c)
			buffer.At(i, c) *= static_cast<float>(i) / static_cast<float>(inFrames);
	for(size_t i = 0; i < outFrames; ++i)
		for(int c = 0; c < buffer.channels; ++c)
			buffer.At(frames - 1 - i, c) *= static_cast<float>(i) / static_cast<float>(outFrames);
}
