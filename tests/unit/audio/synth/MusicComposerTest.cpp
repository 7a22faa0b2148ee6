// SPDX-License-Identifier: MIT
#include "audio/synth/MusicComposer.h"

#include "MusicFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {
	// Checks the step from a MusicTheme to a MusicScore: chords from scale degrees, then a whole
	// piece with its sections, parts, drums, seed and swing. The tests start from SmallTheme,
	// sometimes change a field, call ComposeMusic and inspect the notes and drum hits. Positions
	// are counted in sixteenth steps, 16 to a bar, and swing makes them fractional. LeadIn cuts
	// out the melody of some bars so that passages can be compared.
	constexpr int STEPS_PER_BAR = 16;

	// The lead's notes within [firstBar, firstBar + bars), as (step from firstBar, pitch).
	std::vector<std::pair<double, int>> LeadIn(const MusicScore &score, int firstBar, int bars)
	{
		// Steps are stored relative to firstBar, so the same tune at two places in the piece
		// compares equal. Note lengths are left out of the comparison.
		std::vector<std::pair<double, int>> notes;
		for(const MusicNote &note : score.notes)
			if(note.part == MusicNote::Part::Lead && note.step >= firstBar * STEPS_PER_BAR &&
			   note.step < (firstBar + bars) * STEPS_PER_BAR)
				notes.emplace_back(note.step - firstBar * STEPS_PER_BAR, note.midi);
		return notes;
	}
} // namespace

TEST(ChordOf, StacksThirdsWithinTheScale)
{
	const MusicTheme theme = SmallTheme(); // C major from C3 (48)
	struct Case {
		int degree;
		bool seventh;
		std::vector<int> notes;
		const char *why;
	};
	// For degree 6 the chord takes every second scale note from the sixth: offsets 9, 12 and 16
	// above 48 give 57, 60 and 64.
	const Case cases[] = {
	    {1, false, {48, 52, 55}, "I: C major"},
	    {6, false, {57, 60, 64}, "vi: A minor"},
	    {7, false, {59, 62, 65}, "vii: B diminished"},
	    {5, true, {55, 59, 62, 65}, "V7: G dominant seventh"},
	    {9, false, {59, 62, 65}, "a degree past 7 is clamped to 7"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(ChordOf(theme, c.degree, c.seventh), c.notes);
	}
}

TEST(ComposeMusic, FillsTheArrangementWithEveryPartInKey)
{
	const MusicTheme theme = SmallTheme();
	const MusicScore score = ComposeMusic(theme);
	// Three sections of 8 bars make 24 bars, or 384 steps. sectionStarts counts in bars, not
	// steps.
	EXPECT_EQ(score.steps, 24 * STEPS_PER_BAR);
	EXPECT_EQ(score.sectionStarts, (std::vector<int>{0, 8, 16}));
	std::set<MusicNote::Part> parts;
	for(const MusicNote &note : score.notes)
	{
		parts.insert(note.part);
		// In C++ the remainder of a negative number is negative. A note of 47 gives -1, and adding
		// 12 before the second remainder turns it into 11, which is in the scale.
		const int pitchClass = ((note.midi - theme.root) % 12 + 12) % 12;
		EXPECT_TRUE(std::find(theme.scale.begin(), theme.scale.end(), pitchClass) != theme.scale.end())
		    << "note " << note.midi << " at step " << note.step << " is out of key";
		EXPECT_GE(note.step, 0.0);
		EXPECT_LT(note.step, score.steps);
		EXPECT_GT(note.length, 0.0);
	}
	EXPECT_EQ(parts.size(), 4u) << "lead, bass, pad and arpeggio all play";
	// The beat's kick on 1 and 9 in every bar but the fills, which keep them too.
	int kicks = 0;
	for(const MusicDrumHit &hit : score.drums)
		kicks += hit.drum == MusicDrumHit::Drum::Kick;
	// Both the beat and the fill pattern have a kick at the first and ninth step, so 24 bars hold
	// 48.
	EXPECT_EQ(kicks, 24 * 2);
}

TEST(ComposeMusic, AReturningSectionIsRecognisableYetVaried)
{
	const MusicScore score = ComposeMusic(SmallTheme());
	// The verse at bars 0-7 and again at 16-23: the same opening statement ...
	EXPECT_EQ(LeadIn(score, 0, 2), LeadIn(score, 16, 2));
	// Two empty melodies would also be equal, so the comparison above needs this.
	ASSERT_FALSE(LeadIn(score, 0, 2).empty());
	// ... a different second half ...
	EXPECT_NE(LeadIn(score, 4, 4), LeadIn(score, 20, 4));
	// ... and the chorus has a melody of its own.
	EXPECT_NE(LeadIn(score, 0, 8), LeadIn(score, 8, 8));
}

TEST(ComposeMusic, SameThemeSameScoreAndTheSeedChangesTheTune)
{
	MusicTheme theme = SmallTheme();
	const MusicScore a = ComposeMusic(theme);
	const MusicScore b = ComposeMusic(theme);
	// This must stop the test on a mismatch, because the loop indexes b by the size of a.
	ASSERT_EQ(a.notes.size(), b.notes.size());
	for(size_t i = 0; i < a.notes.size(); ++i)
	{
		EXPECT_EQ(a.notes[i].midi, b.notes[i].midi);
		EXPECT_EQ(a.notes[i].step, b.notes[i].step);
	}
	theme.seed = 6;
	EXPECT_NE(LeadIn(ComposeMusic(theme), 0, 8), LeadIn(a, 0, 8));
}

TEST(ComposeMusic, SilentMelodyAndSwingAreHonoured)
{
	MusicTheme theme = SmallTheme();
	// Section 0 is the verse, heard in bars 0-7 and 16-23. The chorus is a separate copy and keeps
	// its own melody.
	theme.sections[0].melody = 0.f;
	theme.swing = 0.25f;
	const MusicScore score = ComposeMusic(theme);
	EXPECT_TRUE(LeadIn(score, 0, 8).empty()) << "a verse with no melody";
	EXPECT_FALSE(LeadIn(score, 8, 8).empty());
	bool hasSwungHat = false;
	bool hasSwungSnare = false;
	for(const MusicDrumHit &hit : score.drums)
	{
		// Swing moves an odd step by a quarter, such as 13 to 13.25. A quarter is exact in binary,
		// so comparing with == is sound.
		const bool isSwung = hit.step - std::floor(hit.step) == 0.25;
		hasSwungHat = hasSwungHat || (isSwung && hit.drum == MusicDrumHit::Drum::Hat);
		hasSwungSnare = hasSwungSnare || (isSwung && hit.drum == MusicDrumHit::Drum::Snare);
	}
	EXPECT_FALSE(hasSwungHat) << "the beat's hats are on even steps, which swing leaves alone";
	// The fill has snares at steps 13 and 15 counted from 0; the beat's own snares are on even
	// steps.
	EXPECT_TRUE(hasSwungSnare) << "the fill's snares on odd steps fall late";
	bool hasSwungNote = false;
	// The bass and arpeggio patterns have their digits on even steps, so they do not supply the
	// late note looked for here.
	for(const MusicNote &note : score.notes)
		hasSwungNote = hasSwungNote || note.step - std::floor(note.step) == 0.25;
	EXPECT_TRUE(hasSwungNote) << "odd 16ths of the melody fall late";
}
