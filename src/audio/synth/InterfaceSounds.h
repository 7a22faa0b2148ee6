// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/Oscillator.h"
#include "audio/synth/RenderRequest.h"
#include "audio/synth/SoundBuffer.h"

#include <vector>

class ParamReader;

// A recipe for the interface's sounds (button clicks, countdown beeps, the start chime):
// a sequence of short tones, each with its own time, length, pitch glide and level, in one
// timbre (a waveform, optionally bell-like by frequency modulation) with a tick of noise at
// each onset and an optional echo. Read/Render follow the rules of VehicleSounds.h.
struct ToneSequenceParams {
	struct Note {
		float at = 0.f;             // s
		float length = 0.1f;        // s
		float frequency = 880.f;    // Hz at the start
		float endFrequency = 880.f; // Hz at the end (a glide)
		float level = 1.f;
	};
	std::vector<Note> notes;
	Waveform waveform = Waveform::Sine;
	float attack = 0.002f;  // s
	float release = 0.03f;  // s
	float fmRatio = 0.f;    // modulator frequency / note frequency; 0: no modulation
	float fmIndex = 0.f;    // depth of the modulation, decaying over the note
	float lowPass = 8000.f; // Hz
	float tick = 0.f;       // level of the noise tick at each onset
	float echo = 0.f;       // level of the echo
	float echoDelay = 0.1f; // s
	float peak = 0.5f;
	uint32_t seed = 1;

	static ToneSequenceParams Read(ParamReader &reader);
};
SoundBuffer RenderToneSequence(const ToneSequenceParams &params, const RenderRequest &request);
