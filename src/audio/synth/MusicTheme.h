// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/Envelope.h"
#include "audio/synth/Oscillator.h"

#include <cstdint>
#include <string>
#include <vector>

class ParamReader;

// A piece of music as data (content/soundbank.json): tempo, key and scale, the sound of
// each instrument, drum, bass and arpeggio patterns, and the sections with their chord
// progressions in the order they are played. The composer turns it into notes, the
// renderer into samples. Bars are 4/4 with 16 steps; patterns are strings of 16 steps.
struct MusicInstrument {
	Waveform waveform = Waveform::Saw;
	float detune = 0.f;  // cents of a second oscillator; 0: one oscillator
	float sub = 0.f;     // level of a sine an octave below
	float fmRatio = 0.f; // bell-like frequency modulation; 0: none
	float fmIndex = 0.f;
	Adsr envelope;
	float cutoff = 2000.f;      // Hz of the low-pass
	float filterEnvelope = 0.f; // Hz added to the cutoff at the onset, decaying
	float filterDecay = 0.2f;   // s
	float resonance = 0.8f;
	float vibrato = 0.f;     // semitones
	float vibratoRate = 5.f; // Hz
	float level = 0.5f;
	float pan = 0.f;   // -1 left to 1 right
	float width = 0.f; // stereo spread of the detuned pair, 0-1

	static MusicInstrument Read(ParamReader &reader);
};

// The drum voices, synthesised once per piece.
struct MusicDrumKit {
	float kickPitch = 55.f;   // Hz at the end of the kick's fall
	float kickDecay = 0.3f;   // s
	float kick = 0.9f;        // level
	float snareTone = 190.f;  // Hz
	float snareDecay = 0.15f; // s
	float snare = 0.6f;
	float hatDecay = 0.04f;     // s
	float openHatDecay = 0.25f; // s
	float hat = 0.25f;
	float hatCutoff = 7000.f; // Hz of the hats' high-pass
	float clap = 0.f;         // level of a clap layered on the snare

	static MusicDrumKit Read(ParamReader &reader);
};

// One bar of drums: per step 'X' an accented hit, 'x' a hit, 'g' a ghost, '.' nothing.
struct MusicDrumPattern {
	std::string name;
	std::string kick, snare, hat, openHat;
};

// A named pattern of 16 steps for bass or arpeggio: per step a digit picks a note of the
// bar's chord (1 root, 2 third, 3 fifth, 4 seventh (or the octave), 5 the octave above the root,
// 0 the root an octave down), '-' holds the note before, '.' rests.
struct MusicNotePattern {
	std::string name;
	std::string steps;
};

struct MusicSection {
	std::string name;
	int bars = 8;
	std::vector<int> chords; // scale degrees 1-7, one per bar, repeated as needed
	std::string drums;       // a drum pattern name; "" no drums
	std::string fill;        // drum pattern for the section's last bar; "" none
	std::string bass;        // a note pattern name; "" no bass
	std::string arp;         // a note pattern name; "" no arpeggio
	bool pad = true;         // sustained chords
	float melody = 0.5f;     // how busy the lead is, 0 (silent) to 1
	int melodyOctave = 0;    // octaves the lead moves up or down in this section
	bool sevenths = false;   // chords with their seventh
};

struct MusicTheme {
	float bpm = 120.f;
	int root = 57;                                   // MIDI note of the key's root in the bass register
	std::vector<int> scale = {0, 2, 3, 5, 7, 8, 10}; // semitones above the root, seven of them
	float swing = 0.f;                               // 0-0.5: how late the off-beat 16ths fall
	uint32_t seed = 1;                               // the melody's choices
	MusicInstrument lead, bass, pad, arp;
	MusicDrumKit drums;
	std::vector<MusicDrumPattern> drumPatterns;
	std::vector<MusicNotePattern> notePatterns;
	std::vector<MusicSection> sections;
	std::vector<std::string> arrangement; // section names in playing order
	float echo = 0.2f;                    // level of the lead's echo
	float echoBeats = 0.75f;              // echo delay in beats
	float echoFeedback = 0.35f;
	float peak = 0.6f;

	static MusicTheme Read(ParamReader &reader);

	// Bars in the whole arrangement; its length in seconds at the tempo.
	int TotalBars() const;
	double Seconds() const { return TotalBars() * 4.0 * 60.0 / bpm; }
	const MusicSection *Section(const std::string &name) const;
	const MusicDrumPattern *DrumPattern(const std::string &name) const;
	const MusicNotePattern *NotePattern(const std::string &name) const;
};
