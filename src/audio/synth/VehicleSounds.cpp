// SPDX-License-Identifier: MIT
#include "audio/synth/VehicleSounds.h"

#include "audio/synth/Envelope.h"
#include "audio/synth/Filter.h"
#include "audio/synth/Noise.h"
#include "audio/synth/ParamReader.h"
#include "audio/synth/RecipeMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
	constexpr float AUDIBLE_LOW = 20.f;     // Hz
	constexpr float AUDIBLE_HIGH = 16000.f; // Hz
	// A seamless loop runs its noise and filters over one period first and keeps the second,
	// so that the filters' memory at the loop's start is what it is at the loop's end.
	constexpr int LOOP_PASSES = 2;
	// Fades at the ends of a one-shot, against a click where the clip starts or stops.
	constexpr float EDGE_FADE = 0.004f; // s
	// A diesel's knock is sharper than a petrol engine's hum.
	constexpr float DIESEL_PULSE_SHARPNESS = 6.f;
	constexpr size_t FILTER_UPDATE = 16;     // frames between cutoff changes that follow a slow curve
	constexpr float HORN_BELL_SPREAD = 2.5f; // the bell's cut-off, in multiples of the horn's resonance

	Waveform ReadWaveform(ParamReader &reader, Waveform fallback)
	{
		const std::string name = reader.Text("waveform", "");
		Waveform waveform = fallback;
		if(!WaveformFromName(name, waveform))
			reader.Error("waveform", "must be sine, triangle, saw or square, not '" + name + "'");
		return waveform;
	}

	// The firing pulse over one cycle: a raised cosine to a power, so that the noise of
	// combustion comes in short bursts, one per firing. Tabulated once per sound, since a
	// power per sample would cost more than the rest of the engine.
	class FiringPulse {
	public:
		explicit FiringPulse(float sharpness)
		{
			for(size_t i = 0; i <= SIZE; ++i)
			{
				const float raised = 0.5f + 0.5f * SineOfCycles(static_cast<double>(i) / SIZE + 0.25);
				table[i] = std::pow(raised, sharpness);
			}
		}
		float At(double phase) const
		{
			const double position = (phase - std::floor(phase)) * SIZE;
			const size_t index = static_cast<size_t>(position);
			const float fraction = static_cast<float>(position - static_cast<double>(index));
			return table[index] + (table[index + 1] - table[index]) * fraction;
		}

	private:
		static constexpr size_t SIZE = 1024;
		std::array<float, SIZE + 1> table{};
	};

	// One cycle of a sum of harmonics (levels of the 1st, 2nd ... multiple) as a table, each
	// with a fixed phase offset so that they do not line up into one sharp spike. Reading it
	// costs one look-up per sample however many harmonics there are.
	class HarmonicTable {
	public:
		HarmonicTable(const std::vector<float> &levels, double offsetPerHarmonic)
		{
			for(size_t i = 0; i <= SIZE; ++i)
			{
				float sum = 0.f;
				for(size_t h = 0; h < levels.size(); ++h)
					sum += levels[h] * SineOfCycles(static_cast<double>(i * (h + 1)) / SIZE +
					                                offsetPerHarmonic * static_cast<double>(h));
				table[i] = sum;
			}
		}
		float At(double phase) const
		{
			const double position = (phase - std::floor(phase)) * SIZE;
			const size_t index = static_cast<size_t>(position);
			const float fraction = static_cast<float>(position - static_cast<double>(index));
			return table[index] + (table[index + 1] - table[index]) * fraction;
		}

	private:
		// 4096 points keep the 10th harmonic at 400 points a cycle: smooth under interpolation.
		static constexpr size_t SIZE = 4096;
		std::array<float, SIZE + 1> table{};
	};

	// Per-cycle loudness of an engine's firings: a little random from one firing to the next,
	// the way real combustion never repeats exactly. The values repeat with the loop.
	std::vector<float> CycleGains(int cycles, float roughness, uint32_t seed)
	{
		Noise noise(seed ^ 0x5A17u);
		std::vector<float> gains(static_cast<size_t>(std::max(1, cycles)));
		for(float &gain : gains)
			gain = 1.f + roughness * noise.Next();
		return gains;
	}
} // namespace

EngineParams EngineParams::Read(ParamReader &reader)
{
	EngineParams params;
	params.firing = reader.Number("firing", AUDIBLE_LOW, 1000.f, params.firing);
	params.harmonics = reader.Numbers("harmonics", 0.f, 1.f, 1);
	if(params.harmonics.empty())
		params.harmonics = EngineParams{}.harmonics;
	params.rumble = reader.Number("rumble", 0.f, 1.f, params.rumble);
	params.combustionNoise = reader.Number("combustionNoise", 0.f, 1.f, params.combustionNoise);
	params.noiseCutoff = reader.Number("noiseCutoff", AUDIBLE_LOW, AUDIBLE_HIGH, params.noiseCutoff);
	params.pulseSharpness = reader.Number("pulseSharpness", 1.f, 16.f, params.pulseSharpness);
	params.wobble = reader.Number("wobble", 0.f, 1.f, params.wobble);
	params.wobbleRate = reader.Number("wobbleRate", 0.f, 20.f, params.wobbleRate);
	params.lowPass = reader.Number("lowPass", AUDIBLE_LOW, AUDIBLE_HIGH, params.lowPass);
	params.drive = reader.Number("drive", 0.1f, 10.f, params.drive);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderEngine(const EngineParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const float seconds = static_cast<float>(frames) / rate;
	// The half-order rumble must fit the loop too, so the firing takes an even cycle count.
	const float firing = request.loop ? 2.f * FitToLoop(params.firing * 0.5f, seconds) : params.firing;
	const float wobbleRate =
	    request.loop ? std::round(params.wobbleRate * seconds) / seconds : params.wobbleRate;
	const int cycles = static_cast<int>(std::lround(firing * seconds));
	const std::vector<float> cycleGains = CycleGains(cycles, 0.12f, params.seed);

	const HarmonicTable harmonics(params.harmonics, 0.37);
	const FiringPulse firingPulse(params.pulseSharpness);
	Noise noise(params.seed);
	OnePoleFilter noiseFilter;
	noiseFilter.SetLowPass(params.noiseCutoff, rate);
	StateVariableFilter tone;
	tone.Set(params.lowPass, 0.7f, rate);
	const int passes = request.loop ? LOOP_PASSES : 1;
	for(int pass = 0; pass < passes; ++pass)
	{
		noise.Reseed(params.seed);
		const bool isKept = pass == passes - 1;
		for(size_t i = 0; i < frames; ++i)
		{
			const double t = static_cast<double>(i) / rate;
			const double phase = firing * t;
			const double cycle = std::floor(phase);
			const float within = static_cast<float>(phase - cycle);
			// The loudness of this firing eases into the next one's, so it never steps.
			const size_t index = static_cast<size_t>(cycle) % cycleGains.size();
			const float gain =
			    cycleGains[index] +
			    (cycleGains[(index + 1) % cycleGains.size()] - cycleGains[index]) * SmoothStep(within);
			float sample = harmonics.At(phase);
			sample += params.rumble * SineOfCycles(phase * 0.5 + 0.11);
			const float pulse = firingPulse.At(phase);
			sample *= 0.75f + 0.25f * pulse;
			sample += params.combustionNoise * noiseFilter.LowPass(noise.Next()) * pulse * 3.f;
			const float wobble = 1.f - params.wobble * (0.5f + 0.5f * SineOfCycles(wobbleRate * t));
			const float shaped = tone.Process(sample * gain * wobble).low;
			if(isKept)
				out.samples[i] = shaped;
		}
	}
	SaturateToPeak(out, params.drive, params.peak);
	if(!request.loop)
		FadeEdges(out, EDGE_FADE, EDGE_FADE);
	return out;
}

HornParams HornParams::Read(ParamReader &reader)
{
	HornParams params;
	params.tones = reader.Numbers("tones", 50.f, 4000.f, 1);
	if(params.tones.empty())
		params.tones = HornParams{}.tones;
	params.waveform = ReadWaveform(reader, params.waveform);
	for(const std::vector<float> &row : reader.Rows("blasts", 2, 0.f, 60.f))
		params.blasts.emplace_back(row[0], row[1]);
	params.brightness = reader.Number("brightness", 100.f, AUDIBLE_HIGH, params.brightness);
	params.resonance = reader.Number("resonance", 0.3f, 20.f, params.resonance);
	params.body = reader.Number("body", 0.f, 1.f, params.body);
	params.drive = reader.Number("drive", 0.1f, 10.f, params.drive);
	params.attack = reader.Number("attack", 0.f, 1.f, params.attack);
	params.release = reader.Number("release", 0.f, 2.f, params.release);
	params.sag = reader.Number("sag", 0.f, 12.f, params.sag);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderHorn(const HornParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const float seconds = static_cast<float>(frames) / rate;
	const bool isContinuous = request.loop || params.blasts.empty();

	std::vector<Oscillator> reeds(params.tones.size());
	std::vector<float> tones = params.tones;
	Noise noise(params.seed);
	for(size_t r = 0; r < reeds.size(); ++r)
	{
		reeds[r].waveform = params.waveform;
		reeds[r].phase = noise.Unit();
		if(request.loop)
			tones[r] = FitToLoop(tones[r], seconds);
	}
	StateVariableFilter body;
	body.Set(params.brightness, params.resonance, rate);
	// A horn's bell radiates little above a few times its resonance; the reeds' higher
	// harmonics would only fizz.
	OnePoleFilter bell;
	bell.SetLowPass(params.brightness * HORN_BELL_SPREAD, rate);
	// The resonance passes a narrow band; this brings it back to the raw tones' loudness.
	const float bodyGain = 1.f + params.resonance;
	std::vector<float> gate(frames, 1.f);
	const int passes = request.loop ? LOOP_PASSES : 1;
	for(int pass = 0; pass < passes; ++pass)
		for(size_t i = 0; i < frames; ++i)
		{
			const float t = static_cast<float>(i) / rate;
			float progress = 0.f; // 0-1 through the blast that sounds
			if(!isContinuous)
			{
				float level = 0.f;
				for(const auto &[start, length] : params.blasts)
				{
					if(t < start || t > start + length + params.release)
						continue;
					const float attack =
					    params.attack > 0.f ? std::min(1.f, (t - start) / params.attack) : 1.f;
					const float release =
					    t <= start + length
					        ? 1.f
					        : (params.release > 0.f ? 1.f - (t - start - length) / params.release : 0.f);
					level = std::max(level, attack * std::max(0.f, release));
					progress = std::clamp((t - start) / std::max(length, 1e-3f), 0.f, 1.f);
				}
				gate[i] = level;
			}
			const float sag = isContinuous ? 0.f : -params.sag * progress;
			float raw = 0.f;
			for(size_t r = 0; r < reeds.size(); ++r)
				raw += reeds[r].Next(Transpose(tones[r], sag), rate);
			raw /= static_cast<float>(reeds.size());
			const float shaped = raw * (1.f - params.body) + body.Process(raw).band * params.body * bodyGain;
			const float radiated = bell.LowPass(shaped);
			if(pass == passes - 1)
				out.samples[i] = radiated;
		}
	// The blare comes from driving the steady tone; the blasts then shape its loudness, so a
	// soft attack stays soft instead of being squashed flat.
	SaturateToPeak(out, params.drive, 1.f);
	for(size_t i = 0; i < frames; ++i)
		out.samples[i] *= gate[i];
	Normalize(out, params.peak);
	if(!request.loop)
		FadeEdges(out, EDGE_FADE, EDGE_FADE);
	return out;
}

SirenParams SirenParams::Read(ParamReader &reader)
{
	SirenParams params;
	params.cycle = reader.Number("cycle", 0.05f, 30.f, params.cycle);
	params.sweep = reader.Points("sweep", 50.f, 6000.f);
	if(params.sweep.empty())
		params.sweep = SirenParams{}.sweep;
	params.waveform = ReadWaveform(reader, params.waveform);
	params.brightness = reader.Number("brightness", 100.f, AUDIBLE_HIGH, params.brightness);
	params.resonance = reader.Number("resonance", 0.3f, 20.f, params.resonance);
	params.drive = reader.Number("drive", 0.1f, 10.f, params.drive);
	params.fadeIn = reader.Number("fadeIn", 0.f, 30.f, params.fadeIn);
	params.fadeOut = reader.Number("fadeOut", 0.f, 30.f, params.fadeOut);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	return params;
}

SoundBuffer RenderSiren(const SirenParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const float seconds = static_cast<float>(frames) / rate;
	const Curve sweep(params.sweep);
	float cycle = params.cycle;
	if(request.loop)
		cycle = seconds / std::max(1.f, std::round(seconds / cycle));

	// The frequency at every frame, then (for a loop) scaled by a hair so that the phase
	// travels whole cycles over the loop: a sweep's cycles rarely fit by themselves.
	std::vector<float> frequency(frames);
	double cycles = 0.0;
	for(size_t i = 0; i < frames; ++i)
	{
		const float position = static_cast<float>(i) / rate / cycle;
		frequency[i] = sweep.At(position - std::floor(position));
		cycles += frequency[i] / rate;
	}
	if(request.loop && cycles > 0.0)
	{
		const float scale = static_cast<float>(std::max(1.0, std::round(cycles)) / cycles);
		for(float &f : frequency)
			f *= scale;
	}

	Oscillator oscillator;
	oscillator.waveform = params.waveform;
	StateVariableFilter speaker;
	speaker.Set(params.brightness, params.resonance, rate);
	const int passes = request.loop ? LOOP_PASSES : 1;
	for(int pass = 0; pass < passes; ++pass)
		for(size_t i = 0; i < frames; ++i)
		{
			const float raw = oscillator.Next(frequency[i], rate);
			// The horn speaker passes a band; a little of the raw tone keeps the edge of a siren.
			const StateVariableFilter::Output band = speaker.Process(raw);
			const float shaped = FastTanh((band.band * 1.5f + raw * 0.15f) * params.drive);
			if(pass == passes - 1)
				out.samples[i] = shaped;
		}
	Normalize(out, params.peak);
	if(!request.loop)
		FadeEdges(out, std::max(params.fadeIn, EDGE_FADE), std::max(params.fadeOut, EDGE_FADE));
	return out;
}

PassByParams PassByParams::Read(ParamReader &reader)
{
	PassByParams params;
	params.firing = reader.Number("firing", 10.f, 400.f, params.firing);
	params.harmonics = reader.Numbers("harmonics", 0.f, 1.f, 1);
	if(params.harmonics.empty())
		params.harmonics = PassByParams{}.harmonics;
	params.rattle = reader.Number("rattle", 0.f, 1.f, params.rattle);
	params.roar = reader.Number("roar", 0.f, 1.f, params.roar);
	params.roarCutoff = reader.Number("roarCutoff", AUDIBLE_LOW, AUDIBLE_HIGH, params.roarCutoff);
	params.doppler = reader.Number("doppler", 0.f, 0.5f, params.doppler);
	params.passAt = reader.Number("passAt", 0.f, 60.f, params.passAt);
	params.passWidth = reader.Number("passWidth", 0.05f, 30.f, params.passWidth);
	params.hiss = reader.Number("hiss", 0.f, 1.f, params.hiss);
	params.hissAt = reader.Number("hissAt", 0.f, 60.f, params.hissAt);
	params.hissLength = reader.Number("hissLength", 0.01f, 10.f, params.hissLength);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderPassBy(const PassByParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	const HarmonicTable harmonics(params.harmonics, 0.29);
	const FiringPulse firingPulse(DIESEL_PULSE_SHARPNESS);
	Noise noise(params.seed);
	OnePoleFilter roarFilter;
	OnePoleFilter rattleFilter;
	rattleFilter.SetLowPass(2500.f, rate);
	StateVariableFilter hissFilter;
	hissFilter.Set(5000.f, 0.7f, rate);
	StateVariableFilter tone;
	tone.Set(2500.f, 0.7f, rate);
	double phase = 0.0;
	for(size_t i = 0; i < frames; ++i)
	{
		const float t = static_cast<float>(i) / rate;
		// Along a straight road the distance goes as sqrt(d² + (v t)²): loudness falls with
		// it and the pitch follows the speed towards the listener, high coming, low going.
		const float x = (t - params.passAt) / params.passWidth;
		const float nearness = 1.f / (1.f + x * x);
		const float doppler = 1.f - params.doppler * x / std::sqrt(1.f + x * x);
		phase += params.firing * doppler / rate;
		float engine = harmonics.At(phase);
		engine += params.rattle * rattleFilter.LowPass(noise.Next()) * firingPulse.At(phase) * 3.f;
		if(i % FILTER_UPDATE == 0)
			roarFilter.SetLowPass(params.roarCutoff * doppler, rate);
		const float roar = params.roar * roarFilter.LowPass(noise.Next()) * 2.f;
		float hiss = 0.f;
		if(params.hiss > 0.f && t >= params.hissAt)
		{
			const float since = t - params.hissAt;
			const float envelope = std::min(1.f, since / 0.02f) * ExpDecay(since, params.hissLength * 0.5f);
			hiss = params.hiss * hissFilter.Process(noise.Next()).high * envelope;
		}
		out.samples[i] = tone.Process((engine + roar) * nearness).low + hiss * nearness;
	}
	SaturateToPeak(out, 1.2f, params.peak);
	FadeEdges(out, 0.05f, 0.1f);
	return out;
}
