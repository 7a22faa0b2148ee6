// SPDX-License-Identifier: MIT
#include "audio/synth/MusicComposer.h"

#include "audio/synth/MusicTheme.h"
#include "audio/synth/Noise.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {
	constexpr int STEPS_PER_BAR = 16;
	constexpr int SCALE_NOTES = 7;
	constexpr int MOTIF_STEPS = 32; // a motif spans two bars
	constexpr int PHRASE_PAIRS = 4; // an eight-bar phrase is four motif statements
	// Registers, as scale steps above the theme's root (which sits in the bass register).
	constexpr int ARP_SCALE_OFFSET = 14; // two octaves up
	constexpr int LEAD_CENTRE = 14;      // the lead's home note: two octaves up
	constexpr int LEAD_BELOW = 6;        // scale steps the lead may fall below home
	constexpr int LEAD_ABOVE = 8;        // and rise above it
	constexpr int PAD_CENTRE = 19;       // semitones above the root where the pad voicing centres
	constexpr int LONGEST_LEAD_NOTE = 6; // 16th steps
	constexpr float PAD_VELOCITY = 0.7f;

	int FloorDiv(int value, int divisor)
	{
		int quotient = value / divisor;
		if(value % divisor != 0 && (value < 0) != (divisor < 0))
			--quotient;
		return quotient;
	}

	// The MIDI note of a position in the scale counted from the root (7 is the root an octave up).
	int MidiOfIndex(const MusicTheme &theme, int index)
	{
		const int octave = FloorDiv(index, SCALE_NOTES);
		return theme.root + 12 * octave + theme.scale[static_cast<size_t>(index - octave * SCALE_NOTES)];
	}

	// Scale positions of the chord on a degree (1-7): stacked thirds.
	std::vector<int> ChordIndices(int degree, bool seventh)
	{
		const int root = degree - 1;
		std::vector<int> chord = {root, root + 2, root + 4};
		if(seventh)
			chord.push_back(root + 6);
		return chord;
	}

	bool IsChordTone(int index, const std::vector<int> &chord)
	{
		for(int tone : chord)
			if((index - tone) % SCALE_NOTES == 0)
				return true;
		return false;
	}

	// The chord tone nearest to index, preferring the one below on a tie (melodies fall to rest).
	int NearestChordTone(int index, const std::vector<int> &chord)
	{
		for(int distance = 0; distance < SCALE_NOTES; ++distance)
		{
			if(IsChordTone(index - distance, chord))
				return index - distance;
			if(IsChordTone(index + distance, chord))
				return index + distance;
		}
		return index;
	}

	double Swung(const MusicTheme &theme, int step)
	{
		return step % 2 == 1 ? step + theme.swing : step;
	}

	struct MotifNote {
		int step = 0;    // 0-31 within the motif
		int length = 1;  // 16th steps
		int contour = 0; // scale steps from the phrase's home note
	};
	using Motif = std::vector<MotifNote>;

	// A two-bar motif: onsets favour the beats (more of the off-beats as density rises), and
	// the line walks mostly by step with the odd leap, pulled home when it strays.
	Motif MakeMotif(uint32_t seed, float density)
	{
		Noise noise(seed);
		Motif motif;
		for(int step = 0; step < MOTIF_STEPS; ++step)
		{
			float chance = 0.f;
			if(step % 8 == 0)
				chance = 0.85f;
			else if(step % 4 == 0)
				chance = 0.3f + 0.5f * density;
			else if(step % 2 == 0)
				chance = 0.08f + 0.45f * density;
			else
				chance = 0.02f + 0.18f * density;
			// The end of the second bar breathes before the next statement.
			if(step >= MOTIF_STEPS - 4)
				chance *= 0.4f;
			if(step == 0 || noise.Unit() < chance)
				motif.push_back({step, 1, 0});
		}
		int contour = 0;
		static constexpr int MOVES[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3, 1, -1, 4};
		for(size_t i = 0; i < motif.size(); ++i)
		{
			const int next = i + 1 < motif.size() ? motif[i + 1].step : MOTIF_STEPS;
			motif[i].length = std::min(LONGEST_LEAD_NOTE, next - motif[i].step);
			if(motif[i].length > 1 && noise.Unit() < 0.2f)
				motif[i].length = std::max(1, motif[i].length / 2);
			if(i > 0)
			{
				int move = MOVES[noise.Index(static_cast<int>(std::size(MOVES)))];
				if(std::abs(contour) > 4)
					move = contour > 0 ? -1 - noise.Index(2) : 1 + noise.Index(2);
				contour += move;
			}
			motif[i].contour = contour;
		}
		return motif;
	}

	struct Composer {
		const MusicTheme &theme;
		MusicScore score;

		void Note(MusicNote::Part part, int step, double length, int midi, float velocity)
		{
			score.notes.push_back({part, Swung(theme, step), length, midi, velocity});
		}

		std::vector<int> ChordAt(const MusicSection &section, int barInSection) const
		{
			const int degree = section.chords[static_cast<size_t>(barInSection) % section.chords.size()];
			return ChordIndices(degree, section.sevenths);
		}

		// One bar of a bass or arpeggio pattern over the chord, scaleOffset scale steps up.
		void Pattern(MusicNote::Part part, const std::string &steps, int barStep,
		             const std::vector<int> &chord, int scaleOffset)
		{
			for(int step = 0; step < STEPS_PER_BAR; ++step)
			{
				const char role = steps[static_cast<size_t>(step)];
				if(role < '0' || role > '5')
					continue;
				int length = 1;
				while(step + length < STEPS_PER_BAR && steps[static_cast<size_t>(step + length)] == '-')
					++length;
				int index = chord[0];
				switch(role)
				{
				case '0':
					index = chord[0] - SCALE_NOTES;
					break;
				case '1':
					index = chord[0];
					break;
				case '2':
					index = chord[1];
					break;
				case '3':
					index = chord[2];
					break;
				case '4':
					index = chord.size() > 3 ? chord[3] : chord[0] + SCALE_NOTES;
					break;
				default:
					index = chord[0] + SCALE_NOTES;
					break;
				}
				const float velocity = step % 4 == 0 ? 0.95f : 0.75f;
				Note(part, barStep + step, length, MidiOfIndex(theme, index + scaleOffset), velocity);
			}
		}

		void Drums(const MusicDrumPattern &pattern, int barStep)
		{
			const std::pair<const std::string *, MusicDrumHit::Drum> lanes[] = {
			    {&pattern.kick, MusicDrumHit::Drum::Kick},
			    {&pattern.snare, MusicDrumHit::Drum::Snare},
			    {&pattern.hat, MusicDrumHit::Drum::Hat},
			    {&pattern.openHat, MusicDrumHit::Drum::OpenHat},
			};
			for(const auto &[steps, drum] : lanes)
				for(int step = 0; step < STEPS_PER_BAR; ++step)
				{
					const char hit = (*steps)[static_cast<size_t>(step)];
					const float velocity = hit == 'X' ? 1.f : hit == 'x' ? 0.75f : hit == 'g' ? 0.35f : 0.f;
					if(velocity > 0.f)
						score.drums.push_back({drum, Swung(theme, barStep + step), velocity});
				}
		}

		void Pad(const MusicSection &section, int firstBar)
		{
			const int centre = theme.root + PAD_CENTRE;
			int bar = 0;
			while(bar < section.bars)
			{
				// A chord held over several bars sounds once, not re-struck every bar.
				int length = 1;
				while(bar + length < section.bars &&
				      section.chords[static_cast<size_t>(bar + length) % section.chords.size()] ==
				          section.chords[static_cast<size_t>(bar) % section.chords.size()])
					++length;
				for(int index : ChordAt(section, bar))
				{
					int midi = MidiOfIndex(theme, index);
					// Close voicing around the centre: each chord moves as little as it can.
					while(midi < centre - 6)
						midi += 12;
					while(midi >= centre + 6)
						midi -= 12;
					Note(MusicNote::Part::Pad, (firstBar + bar) * STEPS_PER_BAR, length * STEPS_PER_BAR, midi,
					     PAD_VELOCITY);
				}
				bar += length;
			}
		}

		// One statement of a motif over two bars, shifted by shift scale steps; a cadence keeps
		// the first bar and rests on the chord's root for the second.
		void Statement(const Motif &motif, const MusicSection &section, int firstBar, int barInSection,
		               int shift, bool isCadence)
		{
			const int home = LEAD_CENTRE + SCALE_NOTES * section.melodyOctave;
			for(const MotifNote &note : motif)
			{
				if(isCadence && note.step >= STEPS_PER_BAR)
					break;
				const int bar = barInSection + note.step / STEPS_PER_BAR;
				if(bar >= section.bars)
					break;
				const std::vector<int> chord = ChordAt(section, bar);
				int index = std::clamp(home + note.contour + shift, home - LEAD_BELOW, home + LEAD_ABOVE);
				// Beats and held notes sit on the chord; the notes between may pass through the scale.
				if(note.step % 4 == 0 || note.length >= 4)
					index = NearestChordTone(index, chord);
				const float velocity = note.step % 4 == 0 ? 0.95f : 0.8f;
				Note(MusicNote::Part::Lead, (firstBar + barInSection) * STEPS_PER_BAR + note.step,
				     note.length, MidiOfIndex(theme, index), velocity);
			}
			if(isCadence && barInSection + 1 < section.bars)
			{
				const std::vector<int> chord = ChordAt(section, barInSection + 1);
				int index = home;
				while(!IsChordTone(index, {chord[0]}))
					--index;
				Note(MusicNote::Part::Lead, (firstBar + barInSection + 1) * STEPS_PER_BAR, 12,
				     MidiOfIndex(theme, index), 0.9f);
			}
		}

		void Melody(const MusicSection &section, int firstBar, int sectionNumber, int repeat)
		{
			if(section.melody <= 0.f)
				return;
			// A section's own motifs come from its number, so it is recognisable each time it
			// returns; the variation comes from how often it has been heard.
			const uint32_t sectionSeed = theme.seed * 7919u + static_cast<uint32_t>(sectionNumber) * 104729u;
			const Motif motifA = MakeMotif(sectionSeed, section.melody);
			const Motif motifB = MakeMotif(sectionSeed + 1u, section.melody);
			const Motif variation =
			    MakeMotif(sectionSeed + 1000u + static_cast<uint32_t>(repeat), section.melody);
			const int sequenceShift = repeat % 2 == 0 ? 2 : -1;
			for(int pair = 0; pair * 2 < section.bars; ++pair)
			{
				const int barInSection = pair * 2;
				switch(pair % PHRASE_PAIRS)
				{
				case 0:
					Statement(motifA, section, firstBar, barInSection, 0, false);
					break;
				case 1:
					Statement(motifA, section, firstBar, barInSection, sequenceShift, false);
					break;
				case 2:
					Statement(repeat == 0 ? motifB : variation, section, firstBar, barInSection, 0, false);
					break;
				default:
					Statement(repeat == 0 ? motifA : motifB, section, firstBar, barInSection, 0, true);
					break;
				}
			}
		}
	};
} // namespace

std::vector<int> ChordOf(const MusicTheme &theme, int degree, bool seventh)
{
	std::vector<int> notes;
	for(int index : ChordIndices(std::clamp(degree, 1, SCALE_NOTES), seventh))
		notes.push_back(MidiOfIndex(theme, index));
	return notes;
}

MusicScore ComposeMusic(const MusicTheme &theme)
{
	Composer composer{theme, {}};
	MusicScore &score = composer.score;
	std::map<std::string, int> timesHeard;
	int bar = 0;
	for(const std::string &name : theme.arrangement)
	{
		const MusicSection *section = theme.Section(name);
		if(!section)
			continue;
		score.sectionStarts.push_back(bar);
		const int sectionNumber = static_cast<int>(section - theme.sections.data());
		const int repeat = timesHeard[name]++;
		const MusicDrumPattern *drums = theme.DrumPattern(section->drums);
		const MusicDrumPattern *fill = theme.DrumPattern(section->fill);
		const MusicNotePattern *bass = theme.NotePattern(section->bass);
		const MusicNotePattern *arp = theme.NotePattern(section->arp);
		for(int barInSection = 0; barInSection < section->bars; ++barInSection)
		{
			const int barStep = (bar + barInSection) * STEPS_PER_BAR;
			const std::vector<int> chord = composer.ChordAt(*section, barInSection);
			if(bass)
				composer.Pattern(MusicNote::Part::Bass, bass->steps, barStep, chord, 0);
			if(arp)
				composer.Pattern(MusicNote::Part::Arp, arp->steps, barStep, chord, ARP_SCALE_OFFSET);
			const bool isLastBar = barInSection == section->bars - 1;
			if(fill && isLastBar)
				composer.Drums(*fill, barStep);
			else if(drums)
				composer.Drums(*drums, barStep);
		}
		if(section->pad)
			composer.Pad(*section, bar);
		composer.Melody(*section, bar, sectionNumber, repeat);
		bar += section->bars;
	}
	score.steps = bar * STEPS_PER_BAR;
	return score;
}
