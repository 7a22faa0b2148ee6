// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/RenderRequest.h"
#include "audio/synth/SoundBuffer.h"

#include <cstdint>
#include <vector>

class ParamReader;

// Recipes for collisions, friction and air: crashes, scrapes, squeals and swooshes.
// Read/Render follow the rules of VehicleSounds.h.

// A crash: a low thump falling in pitch, a burst of noise, the ringing modes of bent
// metal, a metal scrape dragged after the hit, falling glass and rattling debris.
struct CrashParams {
	float thumpStart = 120.f;   // Hz
	float thumpEnd = 40.f;      // Hz
	float thumpDecay = 0.15f;   // s
	float thump = 1.f;          // level
	float burst = 0.6f;         // level of the noise burst
	float burstDecay = 0.12f;   // s
	float burstCutoff = 3000.f; // Hz
	struct Mode {
		float frequency = 400.f; // Hz
		float decay = 0.3f;      // s
		float level = 0.2f;
	};
	std::vector<Mode> metal;      // the ringing of the body
	float scrape = 0.f;           // level of the dragged scrape
	float scrapeLength = 0.4f;    // s
	float scrapeCutoff = 2500.f;  // Hz
	float scrapeRoughness = 30.f; // Hz of the stick-slip judder
	float glass = 0.f;            // level of the glass pieces
	int glassPieces = 0;
	int debris = 0; // rattles after the hit
	float debrisLevel = 0.2f;
	float peak = 0.9f;
	uint32_t seed = 1;

	static CrashParams Read(ParamReader &reader);
};
SoundBuffer RenderCrash(const CrashParams &params, const RenderRequest &request);

// A swoosh: air noise through a band that sweeps up as the car comes level and down as
// it goes, loudest at the middle, travelling in stereo from panStart to pan. Always stereo.
struct SwooshParams {
	float panStart = 0.f; // -1 left to 1 right
	float pan = -0.8f;
	float lowFrequency = 300.f;   // Hz at the ends
	float highFrequency = 2500.f; // Hz at the peak
	float peakAt = 0.4f;          // fraction of the clip where it is loudest
	float resonance = 1.2f;
	float peak = 0.7f;
	uint32_t seed = 1;

	static SwooshParams Read(ParamReader &reader);
};
SoundBuffer RenderSwoosh(const SwooshParams &params, const RenderRequest &request);

// A screech: a squealing tone with judder (brakes, tyres) over friction noise. As a
// one-shot it has an attack, a release and a pitch bend; looping it holds steady.
struct ScreechParams {
	float tone = 1000.f;                              // Hz
	std::vector<float> partials = {1.f, 0.3f, 0.15f}; // levels of the tone's harmonics
	float judder = 0.3f;                              // semitones of the random pitch wander
	float judderRate = 20.f;                          // Hz
	float vibrato = 0.f;                              // semitones
	float vibratoRate = 6.f;                          // Hz
	float bend = 0.f;                                 // semitones over a one-shot
	float friction = 0.3f;                            // level of the noise
	float frictionCutoff = 3000.f;                    // Hz
	float resonance = 2.f;                            // Q of the friction noise's band
	float attack = 0.02f;                             // s
	float release = 0.1f;                             // s
	float peak = 0.6f;
	uint32_t seed = 1;

	static ScreechParams Read(ParamReader &reader);
};
SoundBuffer RenderScreech(const ScreechParams &params, const RenderRequest &request);
