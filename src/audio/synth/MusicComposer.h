// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

struct MusicTheme;

// The notes of a piece, as the composer writes them out from a MusicTheme: positions and
// lengths in 16th steps from the start of the loop.
struct MusicNote {
	enum class Part { Lead, Bass, Pad, Arp };
	Part part = Part::Lead;
	double step = 0.0;    // onset, 16th steps from the start (swing may move it off the grid)
	double length = 1.0;  // 16th steps
	int midi = 60;        // MIDI note number
	float velocity = 1.f; // 0-1
};
struct MusicDrumHit {
	enum class Drum { Kick, Snare, Hat, OpenHat };
	Drum drum = Drum::Kick;
	double step = 0.0;
	float velocity = 1.f;
};
struct MusicScore {
	int steps = 0; // length of the loop in 16th steps
	std::vector<MusicNote> notes;
	std::vector<MusicDrumHit> drums;
	// The bar index at which each section of the arrangement starts, in order.
	std::vector<int> sectionStarts;
};

// The chord of a scale degree (1-7) as MIDI notes of root, third, fifth (and seventh),
// stacked in thirds within the theme's scale from the theme's root.
std::vector<int> ChordOf(const MusicTheme &theme, int degree, bool seventh);

// Writes out the whole arrangement: chords as pads, the bass and arpeggio patterns over
// each bar's chord, the drums, and a melody. The melody of a section is built from a
// two-bar motif of its own (rhythm and contour), restated over the changing chords and
// answered by a varied phrase, so a section is recognisable when it returns while each
// return differs in its second half. Pure: the same theme gives the same score.
MusicScore ComposeMusic(const MusicTheme &theme);
