// SPDX-License-Identifier: MIT
#include "audio/synth/InterfaceSounds.h"

#include "audio/synth/Envelope.h"
#include "audio/synth/Filter.h"
#include "audio/synth/Noise.h"
#include "audio/synth/ParamReader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
	// Turns a list of notes into one mono clip. Read() takes each setting within a range, and the
	// renderer relies on those ranges for its divisions and logarithm. Each note is synthesised on
	// its own and added into the shared buffer, so notes may overlap; the low-pass, echo, peak
	// scaling and end fade then run in that order over the whole mix.
	constexpr float AUDIBLE_LOW = 20.f;     // Hz
	constexpr float AUDIBLE_HIGH = 16000.f; // Hz
	constexpr float TICK_LENGTH = 0.003f;   // s of the noise tick at an onset
	constexpr float EDGE_FADE = 0.004f;     // s
} // namespace

ToneSequenceParams ToneSequenceParams::Read(ParamReader &reader)
{
	ToneSequenceParams params;
	for(ParamReader &entry : reader.List("notes"))
	{
		Note note;
		note.at = entry.Number("at", 0.f, 60.f, note.at);
		note.length = entry.Number("length", 0.001f, 60.f, note.length);
		note.frequency = entry.Number("frequency", AUDIBLE_LOW, AUDIBLE_HIGH, note.frequency);
		note.endFrequency = entry.Number("endFrequency", AUDIBLE_LOW, AUDIBLE_HIGH, note.endFrequency);
		note.level = entry.Number("level", 0.f, 1.f, note.level);
		entry.Finish();
		params.notes.push_back(note);
	}
	if(params.notes.empty())
		reader.Error("notes", "needs at least one note");
	const std::string waveform = reader.Text("waveform", "sine");
	if(!WaveformFromName(waveform, params.waveform))
		reader.Error("waveform", "must be sine, triangle, saw or square, not '" + waveform + "'");
	params.attack = reader.Number("attack", 0.f, 5.f, params.attack);
	params.release = reader.Number("release", 0.f, 5.f, params.release);
	params.fmRatio = reader.Number("fmRatio", 0.f, 16.f, params.fmRatio);
	params.fmIndex = reader.Number("fmIndex", 0.f, 20.f, params.fmIndex);
	params.lowPass = reader.Number("lowPass", AUDIBLE_LOW, AUDIBLE_HIGH, params.lowPass);
	params.tick = reader.Number("tick", 0.f, 1.f, params.tick);
	params.echo = reader.Number("echo", 0.f, 0.9f, params.echo);
	params.echoDelay = reader.Number("echoDelay", 0.005f, 2.f, params.echoDelay);
	params.peak = reader.Number("peak", 0.01f, 1.f, params.peak);
	params.seed = reader.Seed("seed");
	return params;
}

SoundBuffer RenderToneSequence(const ToneSequenceParams &params, const RenderRequest &request)
{
	const size_t frames = FramesOf(request.duration, request.sampleRate);
	SoundBuffer out(1, request.sampleRate, frames);
	if(frames == 0)
		return out;
	const float rate = static_cast<float>(request.sampleRate);
	Noise noise(params.seed);
	for(const ToneSequenceParams::Note &note : params.notes)
	{
		Oscillator carrier;
		carrier.waveform = params.waveform;
		double modulatorPhase = 0.0;
		const size_t first = FramesOf(note.at, request.sampleRate);
		// The release comes on top of the note's length: 0.1 s with a 0.03 s release sounds for
		// 0.13 s, cut short if the clip ends first.
		const size_t length = FramesOf(note.length + params.release, request.sampleRate);
		// Gliding in the logarithm moves the pitch by equal intervals: 440 to 880 Hz passes about
		// 622 Hz halfway. The end pitch then holds through the release.
		const float glide = std::log(note.endFrequency / note.frequency);
		for(size_t i = 0; i < length && first + i < frames; ++i)
		{
			const float t = static_cast<float>(i) / rate;
			const float along = std::min(1.f, t / note.length);
			const float frequency = note.frequency * std::exp(glide * along);
			float sample = 0.f;
			// Other waveforms ignore the modulation settings.
			if(params.fmRatio > 0.f && params.waveform == Waveform::Sine)
			{
				// A bell: the modulator's depth dies faster than the tone, so the strike is bright
				// and the ring pure.
				const float index = params.fmIndex * ExpDecay(t, note.length * 0.3f);
				modulatorPhase += frequency * params.fmRatio / rate;
				// The index is in radians, while phases count cycles, hence the division by 2 pi.
				sample = SineOfCycles(carrier.phase +
				                      index * SineOfCycles(modulatorPhase) / (2.0 * std::numbers::pi));
				// This branch bypasses Next(), so it must advance and wrap the carrier's phase
				// itself.
				carrier.phase += frequency / rate;
				carrier.phase -= std::floor(carrier.phase);
			}
			else
				sample = carrier.Next(frequency, rate);
			const float rise = params.attack > 0.f ? std::min(1.f, t / params.attack) : 1.f;
			const float fall =
			    t <= note.length ? 1.f : std::max(0.f, 1.f - (t - note.length) / params.release);
			sample *= rise * fall;
			// Added after the envelope, so a slow attack doesn't soften the tick.
			if(t < TICK_LENGTH)
				sample += params.tick * noise.Next() * (1.f - t / TICK_LENGTH);
			out.samples[first + i] += sample * note.level;
		}
	}
	StateVariableFilter tone;
	tone.Set(params.lowPass, 0.7f, rate);
	for(float &sample : out.samples)
		sample = tone.Process(sample).low;
	if(params.echo > 0.f)
	{
		const size_t delay = std::max<size_t>(1, FramesOf(params.echoDelay, request.sampleRate));
		// Running forwards reads samples that already hold echoes, so the repeats feed back: an
		// echo of 0.5 returns at 0.5, 0.25, 0.125. Read()'s limit of 0.9 makes them die away.
		for(size_t i = delay; i < frames; ++i)
			out.samples[i] += params.echo * out.samples[i - delay];
	}
	// Scaling follows the echo because overlapping repeats can raise the peak. The start gets no
	// fade, which keeps the onset sharp.
	Normalize(out, params.peak);
	FadeEdges(out, 0.f, EDGE_FADE);
	return out;
}
