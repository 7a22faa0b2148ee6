// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/SoundBuffer.h"

struct MusicTheme;
struct MusicScore;

// The two halves a piece is played in, so that two threads can share the work: the
// melodic layer (lead and pads, with the lead's echo) and the rhythm layer (bass,
// arpeggio with its echo, drums). Added by MixMusicLayers they make the whole piece.
enum class MusicLayer { Melodic, Rhythm };

// Plays the layer's parts of a score with the theme's instruments and drum kit into a
// stereo seamless loop of exactly frames frames: notes ringing past the end carry on at
// the start, and the echo runs round the loop, so the last bar leads into the first
// without a seam. Notes that recur with the same pitch, length and loudness are
// synthesised once and mixed again. Pure and deterministic; not yet mastered.
SoundBuffer RenderMusicLayer(const MusicTheme &theme, const MusicScore &score, MusicLayer layer,
                             int sampleRate, size_t frames);
// Adds the rhythm layer to the melodic one (always in that order, so the result does not
// depend on which thread made which) and masters the sum: gentle saturation, then the
// theme's peak. Layers of different lengths or rates leave the melodic one unmixed.
SoundBuffer MixMusicLayers(const MusicTheme &theme, SoundBuffer melodic, const SoundBuffer &rhythm);
// Both layers, mixed: the finished loop.
SoundBuffer RenderMusic(const MusicTheme &theme, const MusicScore &score, int sampleRate, size_t frames);
