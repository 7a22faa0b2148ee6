// SPDX-License-Identifier: MIT
#include "audio/synth/MusicRenderer.h"

#include "audio/synth/Envelope.h"
#include "audio/synth/Filter.h"
#include "audio/synth/MusicComposer.h"
#include "audio/synth/MusicTheme.h"
#include "audio/synth/Noise.h"
#include "audio/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {
	constexpr int FILTER_UPDATE = 32;      // frames between cutoff changes of a voice
	constexpr float VIBRATO_DELAY = 0.15f; // s before a held note starts to waver
	constexpr float VIBRATO_RISE = 0.3f;   // s for the vibrato to reach its depth
	constexpr float ARP_ECHO_SEND = 0.5f;  // share of the arpeggio that goes into the echo
	constexpr float MASTER_DRIVE = 1.2f;   // gentle glue on the whole mix
	constexpr uint32_t DRUM_SEED = 0xD2u;
	// Where the drums stand: the hats a little to the right, as seen from the kit.
	constexpr float HAT_PAN = 0.3f;
	constexpr float SNARE_PAN = 0.05f;

	float MidiFrequency(int midi)
	{
		return 440.f * std::exp2(static_cast<float>(midi - 69) / 12.f);
	}

	// One note of an instrument as a stereo buffer, its release included.
	SoundBuffer RenderVoice(const MusicInstrument &instrument, int midi, double gateSeconds, float velocity,
	                        int sampleRate)
	{
		const float rate = static_cast<float>(sampleRate);
		const float gate = static_cast<float>(gateSeconds);
		const size_t frames = FramesOf(instrument.envelope.Length(gate), sampleRate);
		SoundBuffer out(2, sampleRate, frames);
		const float frequency = MidiFrequency(midi);
		const bool isPair = instrument.detune > 0.f;
		const float detuned = frequency * std::exp2(instrument.detune / 1200.f);
		Oscillator first;
		Oscillator second;
		first.waveform = second.waveform = instrument.waveform;
		// The pair starts apart in phase, so it beats gently rather than starting in one spike.
		second.phase = 0.31;
		double subPhase = 0.0;
		double modulatorPhase = 0.0;
		StateVariableFilter leftFilter;
		StateVariableFilter rightFilter;
		const PanGains firstPan = EqualPowerPan(instrument.pan - (isPair ? instrument.width : 0.f));
		const PanGains secondPan = EqualPowerPan(instrument.pan + instrument.width);
		const float pairGain = isPair ? 0.5f : 1.f;
		// Filter, vibrato and modulation depth move slowly, so they are worked out once per
		// FILTER_UPDATE frames; only the oscillators and filters run at the full rate.
		float bend = 1.f;
		float index = 0.f;
		const float secondsPerFrame = 1.f / rate;
		for(size_t i = 0; i < frames; ++i)
		{
			const float t = static_cast<float>(i) * secondsPerFrame;
			if(i % FILTER_UPDATE == 0)
			{
				const float cutoff =
				    instrument.cutoff + instrument.filterEnvelope * ExpDecay(t, instrument.filterDecay);
				leftFilter.Set(cutoff, instrument.resonance, rate);
				if(isPair)
					rightFilter.Set(cutoff, instrument.resonance, rate);
				if(instrument.vibrato > 0.f)
				{
					const float depth =
					    instrument.vibrato * std::clamp((t - VIBRATO_DELAY) / VIBRATO_RISE, 0.f, 1.f);
					bend = std::exp2(depth * SineOfCycles(instrument.vibratoRate * t) / 12.f);
				}
				// Electric-piano and bell tones: the modulator's depth fades with the strike.
				index = instrument.fmIndex * ExpDecay(t, 0.25f + gate * 0.25f);
			}
			float a = 0.f;
			if(instrument.fmRatio > 0.f)
			{
				modulatorPhase += frequency * instrument.fmRatio * bend / rate;
				a = SineOfCycles(first.phase + index * SineOfCycles(modulatorPhase) * 0.15915494);
				first.phase += frequency * bend / rate;
				if(first.phase >= 1.0)
					first.phase -= std::floor(first.phase);
			}
			else
				a = first.Next(frequency * bend, rate);
			if(instrument.sub > 0.f)
			{
				subPhase += frequency * 0.5f / rate;
				a += instrument.sub * SineOfCycles(subPhase);
			}
			const float level = instrument.envelope.Level(t, gate) * velocity * instrument.level;
			if(isPair)
			{
				const float b = second.Next(detuned * bend, rate);
				const float left = leftFilter.Process(a).low * level * pairGain;
				const float right = rightFilter.Process(b).low * level * pairGain;
				out.At(i, 0) = left * firstPan.left + right * secondPan.left;
				out.At(i, 1) = left * firstPan.right + right * secondPan.right;
			}
			else
			{
				const float sample = leftFilter.Process(a).low * level;
				out.At(i, 0) = sample * firstPan.left;
				out.At(i, 1) = sample * firstPan.right;
			}
		}
		return out;
	}

	struct DrumVoices {
		SoundBuffer kick, snare, hat, openHat; // mono
	};

	DrumVoices RenderDrums(const MusicDrumKit &kit, int sampleRate)
	{
		const float rate = static_cast<float>(sampleRate);
		Noise noise(DRUM_SEED);
		DrumVoices voices;

		voices.kick = SoundBuffer(1, sampleRate, FramesOf(kit.kickDecay * 4.f, sampleRate));
		double phase = 0.0;
		for(size_t i = 0; i < voices.kick.Frames(); ++i)
		{
			const float t = static_cast<float>(i) / rate;
			// The skin's pitch drops within a few milliseconds of the beater: the punch.
			phase += kit.kickPitch * (1.f + 2.5f * ExpDecay(t, 0.03f)) / rate;
			const float click = t < 0.002f ? noise.Next() * 0.3f : 0.f;
			voices.kick.samples[i] = (SineOfCycles(phase) * ExpDecay(t, kit.kickDecay) + click) * kit.kick;
		}

		voices.snare = SoundBuffer(1, sampleRate, FramesOf(kit.snareDecay * 5.f, sampleRate));
		StateVariableFilter snareNoise;
		snareNoise.Set(3500.f, 0.6f, rate);
		StateVariableFilter clapBand;
		clapBand.Set(1200.f, 1.5f, rate);
		phase = 0.0;
		for(size_t i = 0; i < voices.snare.Frames(); ++i)
		{
			const float t = static_cast<float>(i) / rate;
			phase += kit.snareTone * (1.f + 0.3f * ExpDecay(t, 0.01f)) / rate;
			const float tone = SineOfCycles(phase) * ExpDecay(t, kit.snareDecay * 0.5f) * 0.6f;
			const float white = noise.Next();
			const StateVariableFilter::Output rattle = snareNoise.Process(white);
			float sample = tone + (rattle.high + rattle.band) * ExpDecay(t, kit.snareDecay);
			if(kit.clap > 0.f)
			{
				// Hands never clap as one: three quick bursts, then the room.
				const float burst = std::fmod(t, 0.011f) < 0.004f && t < 0.033f ? 1.f : 0.f;
				sample += kit.clap * clapBand.Process(white).band * 2.f *
				          (burst + 0.6f * ExpDecay(t, 0.12f) * (t >= 0.022f));
			}
			voices.snare.samples[i] = sample * kit.snare;
		}

		auto hat = [&](float decay) {
			SoundBuffer buffer(1, sampleRate, FramesOf(decay * 5.f, sampleRate));
			StateVariableFilter first;
			StateVariableFilter second;
			first.Set(kit.hatCutoff, 0.7f, rate);
			second.Set(kit.hatCutoff, 0.7f, rate);
			for(size_t i = 0; i < buffer.Frames(); ++i)
			{
				const float t = static_cast<float>(i) / rate;
				buffer.samples[i] =
				    second.Process(first.Process(noise.Next()).high).high * ExpDecay(t, decay) * kit.hat;
			}
			return buffer;
		};
		voices.hat = hat(kit.hatDecay);
		voices.openHat = hat(kit.openHatDecay);
		return voices;
	}

	// A ping-pong echo round the loop: the repeats alternate left and right and die away.
	// The loop's last stretch is run first as a pre-roll, so the echoes of the last bars
	// sound over the first ones; the pre-roll lasts until the repeats are inaudible.
	void AddEcho(SoundBuffer &mix, const SoundBuffer &send, const MusicTheme &theme, float sendGain,
	             double framesPerStep)
	{
		const size_t frames = mix.Frames();
		const size_t delay = static_cast<size_t>(std::llround(theme.echoBeats * 4.0 * framesPerStep));
		if(theme.echo <= 0.f || sendGain <= 0.f || delay == 0 || delay >= frames)
			return;
		constexpr float INAUDIBLE = 1e-4f; // of full scale
		const size_t repeats =
		    theme.echoFeedback > 0.f
		        ? static_cast<size_t>(std::ceil(std::log(INAUDIBLE) / std::log(theme.echoFeedback))) + 1
		        : 1;
		const size_t preroll = std::min(frames, delay * repeats);
		// The echo's own last `delay` frames live in a ring whose position carries on from the
		// pre-roll into the main pass.
		std::vector<float> ring(2 * delay, 0.f);
		const float *in = send.samples.data();
		float *out = mix.samples.data();
		const float level = theme.echo * sendGain * 0.5f;
		size_t slotIndex = 0;
		auto run = [&](size_t first, size_t last, bool isHeard) {
			for(size_t i = first; i < last; ++i)
			{
				const size_t from = 2 * (i >= delay ? i - delay : i + frames - delay);
				float *slot = ring.data() + 2 * slotIndex;
				const float left = level * (in[from] + in[from + 1]) + theme.echoFeedback * slot[1];
				const float right = theme.echoFeedback * slot[0];
				slot[0] = left;
				slot[1] = right;
				if(++slotIndex == delay)
					slotIndex = 0;
				if(isHeard)
				{
					out[2 * i] += left;
					out[2 * i + 1] += right;
				}
			}
		};
		run(frames - preroll, frames, false);
		run(0, frames, true);
	}

	const MusicInstrument &InstrumentOf(const MusicTheme &theme, MusicNote::Part part)
	{
		switch(part)
		{
		case MusicNote::Part::Bass:
			return theme.bass;
		case MusicNote::Part::Pad:
			return theme.pad;
		case MusicNote::Part::Arp:
			return theme.arp;
		case MusicNote::Part::Lead:
			break;
		}
		return theme.lead;
	}

	bool IsInLayer(MusicNote::Part part, MusicLayer layer)
	{
		const bool isMelodic = part == MusicNote::Part::Lead || part == MusicNote::Part::Pad;
		return isMelodic == (layer == MusicLayer::Melodic);
	}
} // namespace

SoundBuffer RenderMusicLayer(const MusicTheme &theme, const MusicScore &score, MusicLayer layer,
                             int sampleRate, size_t frames)
{
	SoundBuffer mix(2, sampleRate, frames);
	if(frames == 0 || score.steps <= 0)
		return mix;
	// Steps are spread over the frames given, so the loop is exactly as long as asked.
	const double framesPerStep = static_cast<double>(frames) / score.steps;
	const double secondsPerStep = framesPerStep / sampleRate;
	// The lead echoes in the melodic layer, the arpeggio (more softly) in the rhythm layer.
	const MusicNote::Part echoed =
	    layer == MusicLayer::Melodic ? MusicNote::Part::Lead : MusicNote::Part::Arp;
	const float sendGain = layer == MusicLayer::Melodic ? 1.f : ARP_ECHO_SEND;
	SoundBuffer echoSend;
	bool hasEcho = false;

	using Key = std::tuple<int, int, long long, int>; // part, note, length in quarter steps, loudness
	std::map<Key, SoundBuffer> voices;
	for(const MusicNote &note : score.notes)
	{
		if(!IsInLayer(note.part, layer))
			continue;
		const Key key{static_cast<int>(note.part), note.midi, std::llround(note.length * 4.0),
		              static_cast<int>(std::lround(note.velocity * 32.f))};
		auto found = voices.find(key);
		if(found == voices.end())
			found =
			    voices
			        .emplace(key, RenderVoice(InstrumentOf(theme, note.part), note.midi,
			                                  static_cast<double>(std::get<2>(key)) / 4.0 * secondsPerStep,
			                                  static_cast<float>(std::get<3>(key)) / 32.f, sampleRate))
			        .first;
		const long long offset = std::llround(note.step * framesPerStep);
		MixInto(mix, found->second, offset, 1.f, true);
		if(note.part == echoed && theme.echo > 0.f)
		{
			if(!hasEcho)
				echoSend = SoundBuffer(2, sampleRate, frames);
			hasEcho = true;
			MixInto(echoSend, found->second, offset, 1.f, true);
		}
	}

	if(layer == MusicLayer::Rhythm)
	{
		const DrumVoices drums = RenderDrums(theme.drums, sampleRate);
		for(const MusicDrumHit &hit : score.drums)
		{
			const long long offset = std::llround(hit.step * framesPerStep);
			switch(hit.drum)
			{
			case MusicDrumHit::Drum::Kick:
				MixPanned(mix, drums.kick, offset, hit.velocity, 0.f, true);
				break;
			case MusicDrumHit::Drum::Snare:
				MixPanned(mix, drums.snare, offset, hit.velocity, SNARE_PAN, true);
				break;
			case MusicDrumHit::Drum::Hat:
				MixPanned(mix, drums.hat, offset, hit.velocity, HAT_PAN, true);
				break;
			case MusicDrumHit::Drum::OpenHat:
				MixPanned(mix, drums.openHat, offset, hit.velocity, HAT_PAN, true);
				break;
			}
		}
	}
	if(hasEcho)
		AddEcho(mix, echoSend, theme, sendGain, framesPerStep);
	return mix;
}

SoundBuffer MixMusicLayers(const MusicTheme &theme, SoundBuffer melodic, const SoundBuffer &rhythm)
{
	if(rhythm.samples.size() == melodic.samples.size() && rhythm.sampleRate == melodic.sampleRate)
		for(size_t i = 0; i < melodic.samples.size(); ++i)
			melodic.samples[i] += rhythm.samples[i];
	SaturateToPeak(melodic, MASTER_DRIVE, theme.peak);
	return melodic;
}

SoundBuffer RenderMusic(const MusicTheme &theme, const MusicScore &score, int sampleRate, size_t frames)
{
	return MixMusicLayers(theme, RenderMusicLayer(theme, score, MusicLayer::Melodic, sampleRate, frames),
	                      RenderMusicLayer(theme, score, MusicLayer::Rhythm, sampleRate, frames));
}
