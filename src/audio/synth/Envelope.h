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
	float attack = 0.005f;  // s
	float decay = 0.1f;     // s
	float sustain = 0.7f;   // 0-1
	float release = 0.05f;  // s

	float Level(float t, float gateLength) const;
	// How long the note sounds in all: the gate plus the release.
	float Length(float gateLength) const { return gateLength + release; }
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
	bool Empty() const { return points.empty(); }
	const std::vector<std::pair<float, float>> &Points() const { return points; }

private:
	std::vector<std::pair<float, float>> points;
};
