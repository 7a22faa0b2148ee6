// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/Oscillator.h"
#include "audio/synth/RenderRequest.h"
#include "audio/synth/SoundBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

class ParamReader;

// Recipes for the sounds of engines, horns and sirens (content/soundbank.json gives the
// numbers). Every Read reports what it cannot use through the reader and falls back to
// the defaults below; every Render is pure and deterministic (seeded noise), and a
// looping request comes back as a seamless loop whose tones fit whole cycles into it.

// An engine at a steady speed: the firing frequency with its harmonics, a half-order
// rumble from uneven cylinders, combustion noise pulsed with each firing, a slow wobble,
// saturation and a low-pass. Played looping with its pitch following the speed, so the
// tone is kept low enough to stay clean when sped up.
struct EngineParams {
	float firing = 110.f;                                   // Hz at pitch 1
	std::vector<float> harmonics = {1.f, 0.5f, 0.3f, 0.2f}; // level of each multiple of firing
	float rumble = 0.3f;                                    // level of firing / 2
	float combustionNoise = 0.2f;                           // level of the pulsed noise
	float noiseCutoff = 1200.f;                             // Hz
	float pulseSharpness = 4.f;                             // power of the firing pulse, 1-16
	float wobble = 0.1f;                                    // depth of the slow loudness swing, 0-1
	float wobbleRate = 3.f;                                 // Hz
	float lowPass = 3000.f;                                 // Hz
	float drive = 1.5f;                                     // saturation
	float peak = 0.5f;                                      // loudest sample
	uint32_t seed = 1;

	static EngineParams Read(ParamReader &reader);
};
SoundBuffer RenderEngine(const EngineParams &params, const RenderRequest &request);

// A horn: one or more reed tones (a dual-tone horn has two) rich in harmonics, through
// the horn body's resonance, in blasts with a soft attack and release and a slight sag of
// pitch. Without blasts, or when looping, it sounds for the whole clip.
struct HornParams {
	std::vector<float> tones = {400.f, 500.f}; // Hz
	Waveform waveform = Waveform::Saw;
	std::vector<std::pair<float, float>> blasts; // (start s, length s); empty: the whole clip
	float brightness = 2000.f;                   // Hz, centre of the body's resonance
	float resonance = 1.5f;                      // Q of the resonance
	float body = 0.5f;                           // 0 only the raw tones, 1 only the resonance
	float drive = 2.f;
	float attack = 0.02f;  // s
	float release = 0.05f; // s
	float sag = 0.2f;      // semitones the pitch drops over a blast
	float peak = 0.6f;
	uint32_t seed = 1;

	static HornParams Read(ParamReader &reader);
};
SoundBuffer RenderHorn(const HornParams &params, const RenderRequest &request);

// A siren: a tone whose frequency follows a curve over one cycle (a two-tone hi-lo, a
// rising and falling wail), repeated for the clip, through a loudspeaker's band, with
// optional fades for a one-shot that comes and goes.
struct SirenParams {
	float cycle = 1.f;                                                         // s per cycle of the curve
	std::vector<std::pair<float, float>> sweep = {{0.f, 700.f}, {1.f, 700.f}}; // (cycle fraction, Hz)
	Waveform waveform = Waveform::Square;
	float brightness = 1800.f; // Hz, the loudspeaker band's centre
	float resonance = 0.8f;
	float drive = 1.5f;
	float fadeIn = 0.f;  // s
	float fadeOut = 0.f; // s
	float peak = 0.6f;

	static SirenParams Read(ParamReader &reader);
};
SoundBuffer RenderSiren(const SirenParams &params, const RenderRequest &request);

// A big vehicle going by: a diesel's firing with harmonics and rattle, tyre roar, the
// rise and fall of loudness as it passes and the drop of pitch (Doppler) as it goes, plus
// optional hiss of air brakes. The clip is one pass.
struct PassByParams {
	float firing = 45.f; // Hz
	std::vector<float> harmonics = {1.f, 0.7f, 0.5f, 0.3f};
	float rattle = 0.3f;      // level of the noise pulsed with the firing
	float roar = 0.3f;        // level of the tyre roar
	float roarCutoff = 900.f; // Hz
	float doppler = 0.06f;    // speed / speed of sound: pitch goes from 1 + d to 1 - d
	float passAt = 1.f;       // s into the clip where it is closest
	float passWidth = 0.6f;   // s; how quickly it comes and goes
	float hiss = 0.f;         // level of the air-brake hiss
	float hissAt = 0.f;       // s
	float hissLength = 0.5f;  // s
	float peak = 0.6f;
	uint32_t seed = 1;

	static PassByParams Read(ParamReader &reader);
};
SoundBuffer RenderPassBy(const PassByParams &params, const RenderRequest &request);
