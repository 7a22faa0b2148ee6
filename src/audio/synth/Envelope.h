// SPDX-License-Identifier: MIT
#pragma once

#include <utility>
#include <vector>

// Attack, decay, sustain, release: the loudness shape of a note held for gateLength
// seconds. Times in s (0 allowed), sustain 0-1. Level() is 0 before the note, rises
// linearly to 1 over the attack, falls exponentially-looking (squared) to sustain over
// the decay, holds, and after the gate falls linearly from wherever it was to 0 over the
// release, so a short gate never jumps.
struct Adsr {
	float attack = 0.005f; // s
	float decay = 0.1f;    // s
	float sustain = 0.7f;  // 0-1
	float release = 0.05f; // s

	float Level(float t, float gateLength) const
	{
		if(t < 0.f)
			return 0.f;
		if(t < gateLength)
			return GateLevel(t);
		const float sinceRelease = t - gateLength;
		if(release <= 0.f || sinceRelease >= release)
			return 0.f;
		return GateLevel(gateLength > 0.f ? gateLength : 0.f) * (1.f - sinceRelease / release);
	}
	// How long the note sounds in all: the gate plus the release.
	float Length(float gateLength) const { return gateLength + release; }

private:
	// The level while the gate is held, t seconds into the note. Inline: every synthesised
	// note asks for it once per sample.
	float GateLevel(float t) const
	{
		if(t < attack)
			return t / attack;
		const float sinceAttack = t - attack;
		if(sinceAttack < decay)
		{
			// Squared fall: quick at first, easing into the sustain, the way a struck or plucked
			// note dies away, without the never-ending tail of a true exponential.
			const float remaining = 1.f - sinceAttack / decay;
			return sustain + (1.f - sustain) * remaining * remaining;
		}
		return sustain;
	}
};

// exp(-t / timeConstant) for t >= 0, 1 before; a time constant of 0 or less gives 0 after 0.
float ExpDecay(float t, float timeConstant);

// A piecewise-linear curve through (time, value) points sorted by time; before the first
// point it holds the first value, after the last the last. An empty curve is 0.
class Curve {
public:
	Curve() = default;
	explicit Curve(std::vector<std::pair<float, float>> points);
	float At(float t) const;

private:
	std::vector<std::pair<float, float>> points;
};
