// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/MusicTheme.h"

// A small piece for the music tests: C major at 120 beats a minute, two sections of
// eight bars played A B A (24 bars, 48 s), every instrument and drum in use.
inline MusicTheme SmallTheme()
{
	MusicTheme theme;
	theme.bpm = 120.f;
	theme.root = 48;
	theme.scale = {0, 2, 4, 5, 7, 9, 11};
	theme.seed = 5;
	theme.lead.waveform = Waveform::Square;
	theme.bass.waveform = Waveform::Saw;
	theme.pad.detune = 10.f;
	theme.pad.width = 0.6f;
	theme.arp.waveform = Waveform::Triangle;
	theme.drumPatterns = {
	    {"beat", "X.......X.......", "....X.......X...", "x.x.x.x.x.x.x.x.", "..............x."},
	    {"fill", "X.......X.......", "....X...X.x.XxXX", "x.x.x.x.........", "................"},
	};
	theme.notePatterns = {{"bass", "1-1-3-1-1-1-5-3-"}, {"arp", "1.2.3.5.1.2.3.5."}};
	MusicSection verse;
	verse.name = "verse";
	verse.chords = {1, 6, 4, 5};
	verse.drums = "beat";
	verse.fill = "fill";
	verse.bass = "bass";
	verse.arp = "arp";
	verse.melody = 0.5f;
	MusicSection chorus = verse;
	chorus.name = "chorus";
	chorus.chords = {4, 5, 3, 6};
	chorus.melody = 0.8f;
	chorus.sevenths = true;
	theme.sections = {verse, chorus};
	theme.arrangement = {"verse", "chorus", "verse"};
	return theme;
}
