// SPDX-License-Identifier: MIT
#include "audio/synth/MusicTheme.h"

#include "audio/synth/ParamReader.h"

#include <algorithm>

namespace {
	// One character of a pattern stands for one 16th step, so a pattern covers four beats at four
	// steps each. The dot has to stay in both character sets below, because the fallback pattern
	// is made of dots.
	constexpr size_t STEPS_PER_BAR = 16;
	constexpr int SCALE_NOTES = 7;
	constexpr const char *DRUM_STEPS = "Xxg.";
	constexpr const char *NOTE_STEPS = "012345-.";

	// Gives back exactly STEPS_PER_BAR characters, each from the allowed set, whatever was
	// written. A text of 15 steps, or one holding a stray letter, is reported under its key and
	// replaced by a row of dots, so users of a pattern can index all 16 steps without checking.
	// Case counts: 'X' and 'x' are different steps.
	std::string ReadSteps(ParamReader &reader, const char *key, const char *allowed)
	{
		std::string steps = reader.Text(key, std::string(STEPS_PER_BAR, '.'));
		if(steps.size() != STEPS_PER_BAR || steps.find_first_not_of(allowed) != std::string::npos)
		{
			reader.Error(key, "must be " + std::to_string(STEPS_PER_BAR) + " steps, each one of \"" +
			                      allowed + "\"");
			return std::string(STEPS_PER_BAR, '.');
		}
		return steps;
	}
} // namespace

// Each field's current value goes in as the fallback of its own read, so the defaults live in the
// type's declaration. The waveform is the exception, with its fallback named here.
MusicInstrument MusicInstrument::Read(ParamReader &reader)
{
	MusicInstrument instrument;
	const std::string waveform = reader.Text("waveform", "saw");
	if(!WaveformFromName(waveform, instrument.waveform))
		reader.Error("waveform", "must be sine, triangle, saw or square, not '" + waveform + "'");
	// Detune is in cents, so 100 is a full semitone. Above 0 the renderer plays a second
	// oscillator at the detuned pitch; at 0 there is a single one and width has no effect.
	instrument.detune = reader.Number("detune", 0.f, 100.f, instrument.detune);
	instrument.sub = reader.Number("sub", 0.f, 1.f, instrument.sub);
	// A ratio above 0 makes the renderer replace the first oscillator's waveform with a sine
	// modulated at this multiple of the note's frequency. At 0 the index is ignored.
	instrument.fmRatio = reader.Number("fmRatio", 0.f, 16.f, instrument.fmRatio);
	instrument.fmIndex = reader.Number("fmIndex", 0.f, 20.f, instrument.fmIndex);
	instrument.envelope.attack = reader.Number("attack", 0.f, 5.f, instrument.envelope.attack);
	instrument.envelope.decay = reader.Number("decay", 0.f, 10.f, instrument.envelope.decay);
	instrument.envelope.sustain = reader.Number("sustain", 0.f, 1.f, instrument.envelope.sustain);
	instrument.envelope.release = reader.Number("release", 0.f, 10.f, instrument.envelope.release);
	instrument.cutoff = reader.Number("cutoff", 20.f, 16000.f, instrument.cutoff);
	instrument.filterEnvelope = reader.Number("filterEnvelope", 0.f, 16000.f, instrument.filterEnvelope);
	instrument.filterDecay = reader.Number("filterDecay", 0.001f, 10.f, instrument.filterDecay);
	instrument.resonance = reader.Number("resonance", 0.3f, 20.f, instrument.resonance);
	// Depth in semitones, since the renderer divides it by 12 within a power of two.
	instrument.vibrato = reader.Number("vibrato", 0.f, 2.f, instrument.vibrato);
	instrument.vibratoRate = reader.Number("vibratoRate", 0.f, 20.f, instrument.vibratoRate);
	instrument.level = reader.Number("level", 0.f, 2.f, instrument.level);
	instrument.pan = reader.Number("pan", -1.f, 1.f, instrument.pan);
	instrument.width = reader.Number("width", 0.f, 1.f, instrument.width);
	reader.Finish();
	return instrument;
}

// The decays also set how long the rendered drums are: the kick lasts four times its decay, the
// snare and hats five times. A kickDecay of 0.5 thus gives a buffer of 2 seconds.
MusicDrumKit MusicDrumKit::Read(ParamReader &reader)
{
	MusicDrumKit kit;
	kit.kickPitch = reader.Number("kickPitch", 20.f, 200.f, kit.kickPitch);
	kit.kickDecay = reader.Number("kickDecay", 0.01f, 2.f, kit.kickDecay);
	kit.kick = reader.Number("kick", 0.f, 2.f, kit.kick);
	kit.snareTone = reader.Number("snareTone", 50.f, 1000.f, kit.snareTone);
	kit.snareDecay = reader.Number("snareDecay", 0.01f, 2.f, kit.snareDecay);
	kit.snare = reader.Number("snare", 0.f, 2.f, kit.snare);
	kit.hatDecay = reader.Number("hatDecay", 0.005f, 1.f, kit.hatDecay);
	kit.openHatDecay = reader.Number("openHatDecay", 0.01f, 2.f, kit.openHatDecay);
	kit.hat = reader.Number("hat", 0.f, 2.f, kit.hat);
	kit.hatCutoff = reader.Number("hatCutoff", 1000.f, 16000.f, kit.hatCutoff);
	kit.clap = reader.Number("clap", 0.f, 2.f, kit.clap);
	reader.Finish();
	return kit;
}

// The order matters: patterns are read before the sections that name them, and sections before the
// arrangement, because each check looks names up in the lists already filled.
MusicTheme MusicTheme::Read(ParamReader &reader)
{
	MusicTheme theme;
	theme.bpm = reader.Number("bpm", 40.f, 240.f, theme.bpm);
	theme.root = reader.Whole("root", 24, 72, theme.root);
	std::vector<float> scale = reader.Numbers("scale", 0.f, 11.f, SCALE_NOTES);
	// Sorted alone would let equal neighbours through, so adjacent_find also rejects a scale such
	// as 0, 2, 2, 5, 7, 9, 11. A rejected scale leaves the theme's default in place.
	if(scale.size() == SCALE_NOTES && scale[0] == 0.f && std::is_sorted(scale.begin(), scale.end()) &&
	   std::adjacent_find(scale.begin(), scale.end()) == scale.end())
		theme.scale.assign(scale.begin(), scale.end());
	else
		reader.Error("scale", "must be seven rising semitones from 0, as [0, 2, 4, 5, 7, 9, 11]");
	theme.swing = reader.Number("swing", 0.f, 0.5f, theme.swing);
	theme.seed = reader.Seed("seed");

	// The child readers are named variables because Read takes a non-const reference, which a
	// temporary can't bind to.
	ParamReader instruments = reader.Child("instruments");
	ParamReader lead = instruments.Child("lead");
	theme.lead = MusicInstrument::Read(lead);
	ParamReader bass = instruments.Child("bass");
	theme.bass = MusicInstrument::Read(bass);
	ParamReader pad = instruments.Child("pad");
	theme.pad = MusicInstrument::Read(pad);
	ParamReader arp = instruments.Child("arp");
	theme.arp = MusicInstrument::Read(arp);
	instruments.Finish();
	ParamReader drums = reader.Child("drums");
	theme.drums = MusicDrumKit::Read(drums);

	for(auto &[name, entry] : reader.Members("drumPatterns"))
	{
		MusicDrumPattern pattern;
		pattern.name = name;
		pattern.kick = ReadSteps(entry, "kick", DRUM_STEPS);
		pattern.snare = ReadSteps(entry, "snare", DRUM_STEPS);
		pattern.hat = ReadSteps(entry, "hat", DRUM_STEPS);
		pattern.openHat = ReadSteps(entry, "openHat", DRUM_STEPS);
		entry.Finish();
		theme.drumPatterns.push_back(pattern);
	}
	// Note patterns are plain texts under their names.
	ParamReader notePatterns = reader.Child("notePatterns");
	for(const std::string &name : notePatterns.Keys())
		theme.notePatterns.push_back({name, ReadSteps(notePatterns, name.c_str(), NOTE_STEPS)});

	for(auto &[name, entry] : reader.Members("sections"))
	{
		MusicSection section;
		section.name = name;
		section.bars = entry.Whole("bars", 1, 64, section.bars);
		// The cast drops any fraction, so 4.9 becomes degree 4.
		for(float degree : entry.Numbers("chords", 1.f, 7.f, 1))
			section.chords.push_back(static_cast<int>(degree));
		// A section keeps at least one chord, falling back on the first degree.
		if(section.chords.empty())
			section.chords = {1};
		section.drums = entry.Text("drums", "");
		section.fill = entry.Text("fill", "");
		section.bass = entry.Text("bass", "");
		section.arp = entry.Text("arp", "");
		section.pad = entry.Flag("pad", section.pad);
		section.melody = entry.Number("melody", 0.f, 1.f, section.melody);
		section.melodyOctave = entry.Whole("melodyOctave", -2, 2, section.melodyOctave);
		section.sevenths = entry.Flag("sevenths", section.sevenths);
		entry.Finish();
		theme.sections.push_back(section);
	}
	// An empty name means the section goes without that part, so only names that were given are
	// looked up.
	for(const MusicSection &section : theme.sections)
	{
		const std::string path = "sections." + section.name;
		if(!section.drums.empty() && !theme.DrumPattern(section.drums))
			reader.Error(path + ".drums", "no drum pattern named '" + section.drums + "'");
		if(!section.fill.empty() && !theme.DrumPattern(section.fill))
			reader.Error(path + ".fill", "no drum pattern named '" + section.fill + "'");
		if(!section.bass.empty() && !theme.NotePattern(section.bass))
			reader.Error(path + ".bass", "no note pattern named '" + section.bass + "'");
		if(!section.arp.empty() && !theme.NotePattern(section.arp))
			reader.Error(path + ".arp", "no note pattern named '" + section.arp + "'");
	}

	{
		std::vector<std::string> arrangement;
		const std::string joined = reader.Text("arrangement", "");
		// The arrangement is written as section names separated by spaces: "intro verse chorus".
		size_t start = 0;
		while(start < joined.size())
		{
			// At the last word find returns npos, which min turns into the text's length. "intro
			// verse" yields 0 to 5, then 6 to 11, and start becomes 12, ending the loop. Doubled
			// spaces give end equal to start and add nothing.
			const size_t end = std::min(joined.find(' ', start), joined.size());
			if(end > start)
				arrangement.push_back(joined.substr(start, end - start));
			start = end + 1;
		}
		// Unknown names are reported and left out, so every name kept here resolves through
		// Section.
		for(const std::string &name : arrangement)
			if(!theme.Section(name))
				reader.Error("arrangement", "no section named '" + name + "'");
			else
				theme.arrangement.push_back(name);
		// Also reached when names were given but none of them was known.
		if(theme.arrangement.empty())
			reader.Error("arrangement", "needs at least one section");
	}
	theme.echo = reader.Number("echo", 0.f, 1.f, theme.echo);
	// In beats of four steps: 0.75 puts the repeats three steps apart.
	theme.echoBeats = reader.Number("echoBeats", 0.0625f, 4.f, theme.echoBeats);
	// Must stay below 1, as the renderer divides by the feedback's logarithm to count the repeats
	// until silence: 0.5 needs 15, 0.9 already 89.
	theme.echoFeedback = reader.Number("echoFeedback", 0.f, 0.9f, theme.echoFeedback);
	theme.peak = reader.Number("peak", 0.01f, 1.f, theme.peak);
	return theme;
}

// A section counts each time it is played: with an intro of 4 bars and a verse of 8, "intro verse
// verse" makes 20.
int MusicTheme::TotalBars() const
{
	int bars = 0;
	for(const std::string &name : arrangement)
		if(const MusicSection *section = Section(name))
			bars += section->bars;
	return bars;
}

// The first match wins, and null means no such name. The pointer reaches into the theme's own
// vector, so it holds only while the theme lives and its sections are unchanged. The two pattern
// lookups below work the same way.
const MusicSection *MusicTheme::Section(const std::string &name) const
{
	for(const MusicSection &section : sections)
		if(section.name == name)
			return &section;
	return nullptr;
}

const MusicDrumPattern *MusicTheme::DrumPattern(const std::string &name) const
{
	for(const MusicDrumPattern &pattern : drumPatterns)
		if(pattern.name == name)
			return &pattern;
	return nullptr;
}

const MusicNotePattern *MusicTheme::NotePattern(const std::string &name) const
{
	for(const MusicNotePattern &pattern : notePatterns)
		if(pattern.name == name)
			return &pattern;
	return nullptr;
}
