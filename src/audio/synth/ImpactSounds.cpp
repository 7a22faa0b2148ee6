// SPDX-License-Identifier: MIT
#include "audio/synth/ImpactSounds.h"

#include "audio/synth/Envelope.h"
#include "audio/synth/Filter.h"
#include "audio/synth/Noise.h"
#include "audio/synth/Oscillator.h"
#include "audio/synth/ParamReader.h"
#include "audio/synth/RecipeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
	constexpr float AUDIBLE_LOW = 20.f;     // Hz
	constexpr float AUDIBLE_HIGH = 16000.f; // Hz
	constexpr int LOOP_PASSES = 2;          // see VehicleSounds.cpp
	constexpr float EDGE_FADE = 0.004f;     // s

	// The first moments of a crash, when the glass breaks and the metal gives way.
	constexpr float GLASS_WINDOW = 0.5f;  // s after the hit
	constexpr float DEBRIS_START = 0.08f; // s after the hit
	// How fast a piece of glass or a rattle dies away.
	constexpr float GLASS_RING = 0.04f;   // s
	constexpr float DEBRIS_RING = 0.015f; // s

	// Adds a decaying sine from start into out: one ringing mode of a struck object.
	void AddRing(SoundBuffer &out, float start, float frequency, float decay, float level, float phase)
	{
		const float rate = static_cast<float>(out.sampleRate);
		const size_t first = FramesOf(start, out.sampleRate);
		const size_t length =
		    std::min(out.Frames() - std::min(out.Frames(), first), FramesOf(decay * 6.f, out.sampleRate));
		// The decay as a factor per frame: exact for an exponential and far cheaper than exp().
		const float factor = std::exp(-1.f / (decay * rate));
		float envelope = level;
		for(size_t i = 0; i < length; ++i)
		{
			const float t = static_cast<float>(i) / rate;
			out.samples[first + i] += envelope * SineOfCycles(phase + frequency * t);
			envelope *= factor;
		}
	}

	// Adds a short burst of band-passed noise: a piece of debris hitting the road.
	void AddRattle(SoundBuffer &out, float start, float centre, float level, Noise &noise)
	{
		const float rate = static_cast<float>(out.sampleRate);
		StateVariableFilter band;
		band.Set(centre, 3.f, rate);
		const size_t first = FramesOf(start, out.sampleRate);
		const size_t length = std::min(out.Frames() - std::min(out.Frames(), first),
		                               FramesOf(DEBRIS_RING * 6.f, out.sampleRate));
		const float factor = std::exp(-1.f / (DEBRIS_RING * rate));
		float envelope = level * 3.f;
		for(size_t i = 0; i < length; ++i)
		{
			out.samples[first + i] += envelope * band.Process(noise.Next()).band;
			envelope *= factor;
		}
	}
} // namespace

CrashParams CrashParams::Read(ParamReader &reader)
{
	CrashParams params;
	params.thumpStart = reader.Number("thumpStart", AUDIBLE_LOW, 2000.f, params.thumpStart);
	params.thumpEnd = reader.Number("thumpEnd", AUDIBLE_LOW, 2000.f, params.thumpEnd);
	params.thumpDecay = reader.Number("thumpDecay", 0.005f, 3.f, params.thumpDecay);
	params.thump = reader.Number("thump", 0.f, 1.f, params.thump);
	params.burst = reader.Number("burst", 0.f, 1.f, params.burst);
	params.burstDecay = reader.Number("burstDecay", 0.005f, 3.f, params.burstDecay);
	params.burstCutoff = reader.Number("burstCutoff", AUDIBLE_LOW, AUDIBLE_HIGH, params.burstCutoff);
	for(const std::vector<float> &row : reader.Rows("metal", 3, 0.f, AUDIBLE_HIGH))
		params.metal.push_back({row[0], std::max(0.001f, row[1]), std::min(1.f, row[2])});
	params.scrape = reader.Number("scrape", 0.f, 1.f, params.scrape);
	params.scrapeLength = reader.Number("scrapeLength", 0.01f, 10.f, params.scrapeLength);
	params.scrapeCutoff = reader.Number("scrapeCutoff", AUDIBLE_LOW, AUDIBLE_HIGH, params.scrapeCutoff);
	params.scrapeRoughness = reader.Number("scrapeRoughness", 1.f, 200.f, params.scrapeRoughness);
	params.glass = reader.Number("glass", 0.f, 1.f, params.glass);
	params.glassPieces = reader.Whole("glassPieces", 0, 100, params.glassPieces);
	params.debris = reader.Whole("debris", 0, 100, params.debris);
	params.debrisLevel = reader.Number("debrisLevel", 0.f, 1.f, params.debrisLevel);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderCrash(const CrashParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const float seconds = static_cast<float>(frames) / rate;
	Noise noise(params.seed);

	// The hit itself: a thump whose pitch falls as the body gives, and a burst of noise.
	StateVariableFilter burstFilter;
	burstFilter.Set(params.burstCutoff, 0.8f, rate);
	StateVariableFilter scrapeFilter;
	scrapeFilter.Set(params.scrapeCutoff, 4.f, rate);
	OnePoleFilter judderFilter;
	judderFilter.SetLowPass(params.scrapeRoughness, rate);
	double thumpPhase = 0.0;
	const float glide = std::log(params.thumpEnd / params.thumpStart);
	for(size_t i = 0; i < frames; ++i)
	{
		const float t = static_cast<float>(i) / rate;
		const float fall = 1.f - ExpDecay(t, params.thumpDecay * 0.5f);
		thumpPhase += params.thumpStart * std::exp(glide * fall) / rate;
		float sample = params.thump * ExpDecay(t, params.thumpDecay) * SineOfCycles(thumpPhase);
		sample += params.burst * ExpDecay(t, params.burstDecay) * burstFilter.Process(noise.Next()).low * 2.f;
		if(params.scrape > 0.f && t < params.scrapeLength)
		{
			// Metal dragged on metal sticks and slips: the judder is slow noise, rectified, that
			// chops the grinding band into grains.
			const float judder = std::abs(judderFilter.LowPass(noise.Next())) * 8.f;
			const float envelope = std::min(1.f, t / 0.01f) * (1.f - t / params.scrapeLength);
			sample += params.scrape * envelope * (0.4f + std::min(1.f, judder)) *
			          scrapeFilter.Process(noise.Next()).band * 3.f;
		}
		out.samples[i] = sample;
	}

	// The body rings in its modes, each a little detuned so no two crashes of a kind match a tuning fork.
	for(const CrashParams::Mode &mode : params.metal)
		AddRing(out, 0.f, mode.frequency * noise.Range(0.98f, 1.02f), mode.decay, mode.level, noise.Unit());
	// Glass: bright pings scattered over the first half second.
	for(int piece = 0; piece < params.glassPieces; ++piece)
	{
		const float start = std::min(seconds, noise.Range(0.01f, GLASS_WINDOW));
		const float frequency = noise.Range(2800.f, 7500.f);
		const float level = params.glass * noise.Range(0.3f, 1.f);
		AddRing(out, start, frequency, GLASS_RING * noise.Range(0.5f, 1.5f), level, noise.Unit());
		AddRing(out, start, frequency * 1.53f, GLASS_RING * 0.6f, level * 0.5f, noise.Unit());
	}
	// Debris: rattles that thin out and quieten as the pieces settle.
	const float debrisEnd = std::max(DEBRIS_START, seconds * 0.8f);
	for(int piece = 0; piece < params.debris; ++piece)
	{
		const float along = noise.Unit();
		const float start = DEBRIS_START + (debrisEnd - DEBRIS_START) * along * along;
		AddRattle(out, start, noise.Range(700.f, 3500.f), params.debrisLevel * (1.f - 0.7f * along), noise);
	}

	SaturateToPeak(out, 1.6f, params.peak);
	FadeEdges(out, 0.f, std::min(0.2f, seconds * 0.2f));
	return out;
}

SwooshParams SwooshParams::Read(ParamReader &reader)
{
	SwooshParams params;
	params.panStart = reader.Number("panStart", -1.f, 1.f, params.panStart);
	params.pan = reader.Number("pan", -1.f, 1.f, params.pan);
	params.lowFrequency = reader.Number("lowFrequency", AUDIBLE_LOW, AUDIBLE_HIGH, params.lowFrequency);
	params.highFrequency = reader.Number("highFrequency", AUDIBLE_LOW, AUDIBLE_HIGH, params.highFrequency);
	params.peakAt = reader.Number("peakAt", 0.05f, 0.95f, params.peakAt);
	params.resonance = reader.Number("resonance", 0.3f, 20.f, params.resonance);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderSwoosh(const SwooshParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(2, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	Noise noise(params.seed);
	StateVariableFilter band;
	StateVariableFilter body;
	body.Set(params.lowFrequency, 0.7f, rate);
	constexpr size_t FILTER_UPDATE = 16; // frames between cutoff changes; a sweep needs no finer steps
	for(size_t i = 0; i < frames; ++i)
	{
		const float x = static_cast<float>(i) / static_cast<float>(frames);
		// Loudness and brightness rise together to the moment the car is level, then fall away.
		const float shape =
		    x < params.peakAt
		        ? std::sin(0.5f * std::numbers::pi_v<float> * x / params.peakAt)
		        : std::cos(0.5f * std::numbers::pi_v<float> * (x - params.peakAt) / (1.f - params.peakAt));
		const float level = shape * shape;
		if(i % FILTER_UPDATE == 0)
			band.Set(params.lowFrequency * std::pow(params.highFrequency / params.lowFrequency, level),
			         params.resonance, rate);
		const float white = noise.Next();
		const float mono = (band.Process(white).band + 0.3f * body.Process(white).low) * level;
		const PanGains gains =
		    EqualPowerPan(params.panStart + (params.pan - params.panStart) * SmoothStep(x));
		out.At(i, 0) = mono * gains.left;
		out.At(i, 1) = mono * gains.right;
	}
	Normalize(out, params.peak);
	FadeEdges(out, EDGE_FADE, EDGE_FADE);
	return out;
}

ScreechParams ScreechParams::Read(ParamReader &reader)
{
	ScreechParams params;
	params.tone = reader.Number("tone", 50.f, 8000.f, params.tone);
	params.partials = reader.Numbers("partials", 0.f, 1.f, 1);
	if(params.partials.empty())
		params.partials = ScreechParams{}.partials;
	params.judder = reader.Number("judder", 0.f, 12.f, params.judder);
	params.judderRate = reader.Number("judderRate", 0.5f, 500.f, params.judderRate);
	params.vibrato = reader.Number("vibrato", 0.f, 12.f, params.vibrato);
	params.vibratoRate = reader.Number("vibratoRate", 0.f, 50.f, params.vibratoRate);
	params.bend = reader.Number("bend", -24.f, 24.f, params.bend);
	params.friction = reader.Number("friction", 0.f, 1.f, params.friction);
	params.frictionCutoff = reader.Number("frictionCutoff", AUDIBLE_LOW, AUDIBLE_HIGH, params.frictionCutoff);
	params.resonance = reader.Number("resonance", 0.3f, 20.f, params.resonance);
	params.attack = reader.Number("attack", 0.f, 5.f, params.attack);
	params.release = reader.Number("release", 0.f, 5.f, params.release);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderScreech(const ScreechParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const float seconds = static_cast<float>(frames) / rate;
	const int passes = request.loop ? LOOP_PASSES : 1;
	const float vibratoRate =
	    request.loop ? std::round(params.vibratoRate * seconds) / seconds : params.vibratoRate;

	// The wandering pitch first, for the whole clip: a loop needs it periodic, and its phase
	// must come round to whole cycles, which only the finished curve can tell.
	Noise noise(params.seed);
	OnePoleFilter judderFilter;
	judderFilter.SetLowPass(params.judderRate, rate);
	// Low-passed white noise has a small spread; this brings the wander to about +-judder.
	const float judderGain = 2.f * std::sqrt(rate / (2.f * std::numbers::pi_v<float> * params.judderRate));
	std::vector<float> frequency(frames);
	std::vector<float> judder(frames);
	for(int pass = 0; pass < passes; ++pass)
	{
		noise.Reseed(params.seed);
		for(size_t i = 0; i < frames; ++i)
			judder[i] = std::clamp(judderFilter.LowPass(noise.Next()) * judderGain, -1.5f, 1.5f);
	}
	double cycles = 0.0;
	for(size_t i = 0; i < frames; ++i)
	{
		const float t = static_cast<float>(i) / rate;
		const float bend = request.loop ? 0.f : params.bend * t / seconds;
		const float semitones =
		    judder[i] * params.judder + params.vibrato * SineOfCycles(vibratoRate * t) + bend;
		frequency[i] = Transpose(params.tone, semitones);
		cycles += frequency[i] / rate;
	}
	if(request.loop && cycles > 0.0)
	{
		const float scale = static_cast<float>(std::max(1.0, std::round(cycles)) / cycles);
		for(float &f : frequency)
			f *= scale;
	}

	StateVariableFilter friction;
	friction.Set(params.frictionCutoff, params.resonance, rate);
	double phase = 0.0;
	for(int pass = 0; pass < passes; ++pass)
	{
		noise.Reseed(params.seed ^ 0xF00Du);
		for(size_t i = 0; i < frames; ++i)
		{
			phase += frequency[i] / rate;
			phase -= std::floor(phase);
			float tone = 0.f;
			for(size_t p = 0; p < params.partials.size(); ++p)
				tone += params.partials[p] * SineOfCycles(phase * static_cast<double>(p + 1));
			// Stick-slip: the squeal grows and fades as the rubber grips and lets go.
			tone *= 1.f - 0.35f * std::min(1.f, std::abs(judder[i]));
			const float noiseBand = friction.Process(noise.Next()).band * params.friction * 2.f;
			if(pass == passes - 1)
				out.samples[i] = tone + noiseBand;
		}
	}
	if(!request.loop)
		for(size_t i = 0; i < frames; ++i)
		{
			const float t = static_cast<float>(i) / rate;
			const float rise = params.attack > 0.f ? std::min(1.f, t / params.attack) : 1.f;
			const float fall = params.release > 0.f ? std::min(1.f, (seconds - t) / params.release) : 1.f;
			out.samples[i] *= rise * std::max(0.f, fall);
		}
	SaturateToPeak(out, 1.3f, params.peak);
	if(!request.loop)
		FadeEdges(out, EDGE_FADE, EDGE_FADE);
	return out;
}
