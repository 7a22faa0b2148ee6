// SPDX-License-Identifier: MIT
#include "audio/SoundBank.h"

#include "audio/synth/SoundBuffer.h"
#include "platform/DiskCache.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "scenes/SoundScene.h"
#include "unit/audio/synth/SignalProbe.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unistd.h>

using signal_probe::LoopSeamRatio;

namespace {
	// The log is shared by the whole process, so the fixture empties it around each test. The
	// tests rely on that: they read the history to learn whether content parsed cleanly or which
	// complaint was made.
	class SoundBankTest : public ::testing::Test {
	protected:
		// Echo goes off because some tests provoke errors on purpose, and these should not clutter
		// the test output.
		void SetUp() override
		{
			Log::SetEcho(false);
			Log::ClearHistory();
		}
		void TearDown() override
		{
			Log::ClearHistory();
			Log::SetEcho(true);
		}

		// Looks at the Error level only, so lines of other levels in the history do not count as a
		// failed load.
		static bool HasErrors()
		{
			for(const Log::Line &line : Log::History())
				if(line.level == Log::Level::Error)
					return true;
			return false;
		}
	};

	// A little bank: two effects, an eager piece, a background piece and an on-demand piece of
	// music (all three the same tune).
	const char *SMALL_BANK = R"({
		"sampleRate": 22050, "musicSampleRate": 11025,
		"clips": {
			"beep": {"recipe": "tones", "duration": 0.2, "loop": false, "background": false, "onDemand": false,
			         "params": {
				"notes": [{"at": 0, "length": 0.1, "frequency": 880, "endFrequency": 880, "level": 1}],
				"waveform": "square", "attack": 0.002, "release": 0.02, "fmRatio": 0, "fmIndex": 0, "lowPass": 5000,
				"tick": 0, "echo": 0, "echoDelay": 0.1, "peak": 0.5, "seed": 1}},
			"hum": {"recipe": "engine", "duration": 0.5, "loop": true, "background": false, "onDemand": false,
			        "params": {
				"firing": 100, "harmonics": [1, 0.5], "rumble": 0.2, "combustionNoise": 0.1, "noiseCutoff": 1000,
				"pulseSharpness": 4, "wobble": 0, "wobbleRate": 0, "lowPass": 2000, "drive": 1, "peak": 0.4, "seed": 2}},
			"menu": {"recipe": "music", "duration": 4.0, "loop": true, "background": false, "onDemand": false,
			         "params": MUSIC},
			"ride": {"recipe": "music", "duration": 4.0, "loop": true, "background": true, "onDemand": false,
			         "params": MUSIC},
			"theme": {"recipe": "music", "duration": 4.0, "loop": true, "background": true, "onDemand": true,
			          "params": MUSIC}
		}
	})";
	// The length has to fit the clips that use it: two bars of four beats at 120 beats a minute
	// last 8 x 0.5 = 4 s, the duration given to menu, ride and theme. Changing the tempo or the
	// bars means changing those durations too.
	const char *SMALL_MUSIC = R"({
		"bpm": 120, "root": 45, "scale": [0, 2, 3, 5, 7, 8, 10], "swing": 0, "seed": 3,
		"instruments": {
			"lead": {"waveform": "square", "detune": 0, "sub": 0, "fmRatio": 0, "fmIndex": 0, "attack": 0.01,
			         "decay": 0.1, "sustain": 0.5, "release": 0.1, "cutoff": 2000, "filterEnvelope": 1000,
			         "filterDecay": 0.1, "resonance": 1, "vibrato": 0, "vibratoRate": 5, "level": 0.3, "pan": 0,
			         "width": 0},
			"bass": {"waveform": "saw", "detune": 0, "sub": 0.5, "fmRatio": 0, "fmIndex": 0, "attack": 0.005,
			         "decay": 0.1, "sustain": 0.6, "release": 0.05, "cutoff": 500, "filterEnvelope": 500,
			         "filterDecay": 0.1, "resonance": 1, "vibrato": 0, "vibratoRate": 5, "level": 0.5, "pan": 0,
			         "width": 0},
			"pad": {"waveform": "saw", "detune": 10, "sub": 0, "fmRatio": 0, "fmIndex": 0, "attack": 0.3,
			        "decay": 0.5, "sustain": 0.8, "release": 0.5, "cutoff": 1200, "filterEnvelope": 0,
			        "filterDecay": 1, "resonance": 0.7, "vibrato": 0, "vibratoRate": 5, "level": 0.1, "pan": 0,
			        "width": 0.5},
			"arp": {"waveform": "triangle", "detune": 0, "sub": 0, "fmRatio": 0, "fmIndex": 0, "attack": 0.002,
			        "decay": 0.1, "sustain": 0, "release": 0.05, "cutoff": 3000, "filterEnvelope": 0,
			        "filterDecay": 0.1, "resonance": 1, "vibrato": 0, "vibratoRate": 5, "level": 0.2, "pan": 0.3,
			        "width": 0}},
		"drums": {"kickPitch": 50, "kickDecay": 0.3, "kick": 0.9, "snareTone": 190, "snareDecay": 0.15, "snare": 0.5,
		          "hatDecay": 0.04, "openHatDecay": 0.2, "hat": 0.2, "hatCutoff": 7000, "clap": 0.3},
		"drumPatterns": {"beat": {"kick": "X...X...X...X...", "snare": "....X.......X...",
		                          "hat": "x.x.x.x.x.x.x.x.", "openHat": "................"}},
		"notePatterns": {"bass": "1-1-1-1-3-3-5-5-", "arp": "1.2.3.5.1.2.3.5."},
		"sections": {"only": {"bars": 2, "chords": [1, 6], "drums": "beat", "fill": "", "bass": "bass", "arp": "arp",
		                      "pad": true, "melody": 0.6, "melodyOctave": 0, "sevenths": false}},
		"arrangement": "only", "echo": 0.2, "echoBeats": 0.75, "echoFeedback": 0.3, "peak": 0.5
	})";

	// Puts the tune in place of each of the three MUSIC marks, five characters at a time. The
	// search starts over after each replacement and ends because the tune does not contain the
	// mark itself; the lower-case "music" of the recipe names does not match.
	std::string SmallBank()
	{
		std::string text = SMALL_BANK;
		for(size_t at = text.find("MUSIC"); at != std::string::npos; at = text.find("MUSIC"))
			text.replace(at, 5, SMALL_MUSIC);
		return text;
	}

	// Turns a finished clip back into a SoundBuffer, so the frame count and the loop seam are
	// measured on what was stored as 16-bit samples, not on the values before storing.
	SoundBuffer BufferOf(const AudioClip &clip)
	{
		SoundBuffer buffer(clip.channels, clip.sampleRate, 0);
		// Sized by the clip's sample count, which covers all channels, and not by frames.
		buffer.samples.resize(clip.samples.size());
		for(size_t i = 0; i < clip.samples.size(); ++i)
			buffer.samples[i] = clip.Sample(i);
		return buffer;
	}
} // namespace

// Compares two content files in both directions: a clip the scene names must have a recipe of the
// same length, and a recipe must belong to a clip the scene names. Adding a sound to just one of
// them fails here.
TEST_F(SoundBankTest, GameContentLoadsCleanlyAndCoversEverySourceOfTheSoundScene)
{
	const SoundBankContent bank = LoadSoundBankContent();
	const SoundContent scene = LoadSoundContent();
	// Both files are loaded before this check, so one look at the log covers them both.
	ASSERT_FALSE(HasErrors()) << (Log::History().empty() ? "" : Log::History().front().text);
	ASSERT_FALSE(scene.clips.empty());
	for(const SoundClipEntry &clip : scene.clips)
	{
		SCOPED_TRACE(clip.name);
		const SoundBankRecipe *recipe = bank.Recipe(clip.name);
		ASSERT_NE(recipe, nullptr)
		    << "content/soundbank.json has no recipe for this clip, so it would be silent";
		// The sound scene only takes a bank clip of the length it expects.
		EXPECT_EQ(recipe->duration, clip.duration);
	}
	// A looping source needs a clip made as a seamless loop.
	std::vector<SoundSourceEntry> sources = scene.otherCarHorns;
	// Gathers the sources from the three places the scene content keeps them, so the loop rule
	// below covers horns and ride music as well.
	for(const auto &[field, source] : scene.sources)
		sources.push_back(source);
	for(const RideMusicEntry &music : scene.rideMusic)
		sources.push_back(music.source);
	// The rule goes one way: a looping source needs a looping recipe, but a looping recipe may
	// also serve a source that plays once. A source without a recipe is passed over.
	for(const SoundSourceEntry &source : sources)
		if(const SoundBankRecipe *recipe = bank.Recipe(source.clip); recipe && source.loop)
		{
			EXPECT_TRUE(recipe->loop) << source.clip << " loops in the scene but is not made as a loop";
		}
	for(const SoundBankRecipe &recipe : bank.recipes)
		EXPECT_NE(scene.Clip(recipe.clip), nullptr) << recipe.clip << " is made but no source plays it";
}

// Builds the real scene objects on top of a filled bank, to show that names in the content lead
// all the way to clips with samples.
TEST_F(SoundBankTest, EverySourceTheSoundSceneBuildsPlaysASynthesisedClip)
{
	World world;
	SoundBank bank(LoadSoundBankContent());
	bank.Start(AudioSystem::Current());
	// Finish also brings in the on-demand pieces, not just the background ones; without it the
	// ride themes could still be silent when the sources are checked.
	bank.Finish(AudioSystem::Current());
	const SoundContent content = LoadSoundContent();
	GameObject &root = world.CreateObject("MainParent");
	{
		World::Batch batch(world);
		BuildSoundManager(world, root.transform(), content);
		// One piece of ride music for each of the four levels, which is the 4 in the count below.
		for(int level = 1; level <= 4; ++level)
			BuildRideMusic(world, level, content);
	}
	const std::vector<AudioSource *> sources = world.FindObjectsOfType<AudioSource>(true);
	// A lower bound, so the builders may add further sources; it keeps the loop below from passing
	// because it found too few.
	ASSERT_GE(sources.size(), content.sources.size() + content.otherCarHorns.size() + 4);
	for(const AudioSource *source : sources)
	{
		SCOPED_TRACE(source->gameObject().Path());
		ASSERT_NE(source->clip, nullptr);
		EXPECT_TRUE(source->clip->HasSamples()) << "clip '" << source->clip->name << "' is a silent stand-in";
		// Compares pointers: the source must share the bank's own clip, not hold an equal copy.
		EXPECT_EQ(source->clip, bank.Clip(source->clip->name));
	}
}

// Synthesises each recipe directly, with neither a bank nor a cache in between, so a clip stored
// earlier cannot hide a change in the synthesis.
TEST_F(SoundBankTest, EveryClipOfTheGameIsSoundFullLengthAndLoopsWhereItMust)
{
	const SoundBankContent bank = LoadSoundBankContent();
	ASSERT_FALSE(bank.recipes.empty());
	std::set<std::string> stereo;
	for(const SoundBankRecipe &recipe : bank.recipes)
	{
		SCOPED_TRACE(recipe.clip);
		const std::shared_ptr<AudioClip> clip = SynthesizeClip(recipe, bank);
		ASSERT_TRUE(clip->HasSamples());
		EXPECT_EQ(clip->name, recipe.clip);
		EXPECT_EQ(clip->duration, recipe.duration);
		const SoundBuffer buffer = BufferOf(*clip);
		EXPECT_EQ(buffer.Frames(), FramesOf(recipe.duration, clip->sampleRate));
		// Samples are widened to int before abs, so -32768 becomes 32768, which an int16_t could
		// not hold. That value then fails the upper bound just as 32767 does.
		int peak = 0;
		for(int16_t sample : clip->samples)
			peak = std::max(peak, std::abs(static_cast<int>(sample)));
		EXPECT_GT(peak, 0.08f * AudioClip::FULL_SCALE) << "clearly audible";
		// A synthesised value beyond full scale is held at it when stored, so reaching it is
		// the mark of a clipped clip.
		EXPECT_LT(peak, 32767) << "never clipped";
		// Only loops are measured at the seam; a clip that plays once never joins its end to its
		// start.
		if(recipe.loop)
		{
			EXPECT_LT(LoopSeamRatio(buffer), 2.5f) << "a click where the loop wraps";
		}
		// The names are collected here and looked up after the loop, so the three clips below must
		// both exist and have two channels.
		if(clip->channels == 2)
			stereo.insert(recipe.clip);
	}
	EXPECT_TRUE(stereo.contains("swoosh_left"));
	EXPECT_TRUE(stereo.contains("swoosh_right"));
	EXPECT_TRUE(stereo.contains("menu_music"));
}

// Works with the worst case: the sum of the single peaks is never less than the peak of the mix,
// whatever the timing. Peaks of 0.3, 0.3, 0.2 and 0.15 would add up to 0.95 and pass; raising one
// of them by 0.05 would fail.
TEST_F(SoundBankTest, TheLoudestMomentsOfARideStayBelowFullScale)
{
	// The sounds that can ring at once in a ride, each at the volume it plays at with both
	// sliders at full: their peaks may add up, so their sum must stay below full scale.
	const SoundBankContent bank = LoadSoundBankContent();
	const SoundContent sound = LoadSoundContent();
	// Gives a clip's highest sample as a fraction of full scale. A missing recipe is reported
	// without ending the test, because a fatal assertion cannot return from a lambda that yields a
	// value; the 1 returned instead makes the sums fail too, rather than look quiet.
	auto peakOf = [&](const std::string &clipName) {
		const SoundBankRecipe *recipe = bank.Recipe(clipName);
		EXPECT_NE(recipe, nullptr) << clipName;
		if(!recipe)
			return 1.f;
		const std::shared_ptr<AudioClip> clip = SynthesizeClip(*recipe, bank);
		int peak = 0;
		for(int16_t sample : clip->samples)
			peak = std::max(peak, std::abs(static_cast<int>(sample)));
		return static_cast<float>(peak) / AudioClip::FULL_SCALE;
	};
	// The sources the sound slider sets play at its value (at most 1); the others at theirs.
	auto loudest = [&](const char *field, bool takesSoundSlider) {
		// A missing source also counts as 1, so it cannot make the mix seem quieter than it is.
		const SoundSourceEntry *source = sound.Source(field);
		EXPECT_NE(source, nullptr) << field;
		return source ? peakOf(source->clip) * (takesSoundSlider ? 1.f : source->volume) : 1.f;
	};
	// The flag chooses the factor: the engine and the siren count with their whole peak, the horn
	// with its peak times the volume in the content.
	const float engine = loudest("engineSound", true);
	const float horn = loudest("carHornSound", false);
	const float siren = loudest("ambulanceSiren", true);
	// The contact sound (carCrash2: a scrape, a harmless hit) rings over the ride. The crash at
	// the end of a ride (either clip) plays after the engine, the music and the horn have been
	// stopped, so it only has to stay below full scale on its own.
	const float crash = loudest("carCrash2", true);
	// The larger of the two crash peaks is below 1 only if both are, so one check covers either
	// clip.
	EXPECT_LT(std::max(loudest("carCrash1", true), crash), 1.f);
	for(int level = 1; level <= 4; ++level)
	{
		SCOPED_TRACE("level " + std::to_string(level));
		const RideMusicEntry *music = sound.RideMusicOf(level);
		ASSERT_NE(music, nullptr);
		const float theme = peakOf(music->source.clip); // the music slider at 1
		EXPECT_LT(engine + theme + horn + crash, 1.f)
		    << "engine " << engine << ", music " << theme << ", horn " << horn << ", crash " << crash;
		// The daily ride's horn button sounds the siren instead of the horn.
		EXPECT_LT(engine + theme + siren + crash, 1.f) << "siren " << siren;
	}
}

// Music is recognised by the type held in the recipe's parameters, so a new piece joins these
// checks without being listed here.
TEST_F(SoundBankTest, MusicOfTheGameIsLongEnoughAndDifferentEverywhere)
{
	const SoundBankContent bank = LoadSoundBankContent();
	std::vector<const MusicTheme *> themes;
	for(const SoundBankRecipe &recipe : bank.recipes)
		if(const MusicTheme *theme = std::get_if<MusicTheme>(&recipe.params))
		{
			SCOPED_TRACE(recipe.clip);
			EXPECT_GE(recipe.duration, 30.f);
			EXPECT_GE(theme->sections.size(), 3u) << "sections to move between";
			// Points into the bank's recipes, which stays valid because the bank is const and
			// outlives the list.
			themes.push_back(theme);
		}
	ASSERT_EQ(themes.size(), 5u) << "a menu theme and one ride theme per environment";
	// Takes each pair once, 10 pairs for 5 themes. Two pieces count as the same tune only when
	// seed, tempo and root all agree, so a difference in one of them is enough.
	for(size_t i = 0; i < themes.size(); ++i)
		for(size_t j = i + 1; j < themes.size(); ++j)
			EXPECT_FALSE(themes[i]->seed == themes[j]->seed && themes[i]->bpm == themes[j]->bpm &&
			             themes[i]->root == themes[j]->root)
			    << "two pieces would be the same tune";
}

TEST_F(SoundBankTest, StartAddsTheClipsNeededNowAndUpdateTheBackgroundOnes)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	ASSERT_FALSE(HasErrors()) << (Log::History().empty() ? "" : Log::History().front().text);
	ASSERT_EQ(content.recipes.size(), 5u);
	AudioSystem audio;
	SoundBank bank(content);
	bank.Start(audio);
	// These three are neither background nor on-demand, so Start may not return before they are in
	// the audio system, even the longer music piece.
	for(const char *name : {"beep", "hum", "menu"})
	{
		SCOPED_TRACE(name);
		ASSERT_NE(audio.FindClip(name), nullptr) << "needed at once, so there after Start";
		EXPECT_EQ(audio.FindClip(name), bank.Clip(name));
	}
	// The background piece may still be in the making here; Finish waits for it, so the lookup
	// after it does not depend on timing.
	bank.Finish(audio);
	ASSERT_NE(audio.FindClip("ride"), nullptr);
	EXPECT_TRUE(bank.IsComplete());

	// The menu piece made in two halves on two threads is the piece made in one go.
	const std::shared_ptr<AudioClip> direct = SynthesizeClip(*content.Recipe("menu"), content);
	// Holds only if synthesis is deterministic: splitting the work between threads must not change
	// one sample.
	EXPECT_EQ(audio.FindClip("menu")->samples, direct->samples);
	EXPECT_EQ(audio.FindClip("ride")->samples, direct->samples) << "the same recipe, the same samples";
	// Music takes musicSampleRate and the other recipes sampleRate, so the two rates in the small
	// bank differ on purpose.
	EXPECT_EQ(audio.FindClip("menu")->sampleRate, 11025);
	EXPECT_EQ(audio.FindClip("beep")->sampleRate, 22050);

	// A new World's audio system gets everything again.
	AudioSystem next;
	bank.AddAllTo(next);
	// The same pointer in both systems shows that the clips are shared, not made a second time.
	EXPECT_EQ(next.FindClip("ride"), audio.FindClip("ride"));
}

// The second argument of Update says whether to wait for the worker. Without it the call must not
// block, so the test can promise nothing about "ride" until it has passed true.
TEST_F(SoundBankTest, UpdateWaitsForTheBackgroundOnlyWhenAsked)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	AudioSystem audio;
	SoundBank bank(content);
	// Asking to wait before Start must return at once; with no worker there is nothing that could
	// ever end the wait.
	bank.Update(audio, true);
	EXPECT_EQ(audio.FindClip("beep"), nullptr)
	    << "nothing before Start, and no waiting for a worker never started";
	bank.Start(audio);
	bank.Update(audio, false);
	// Whether "ride" is there yet depends on the worker; once waited for, it must be.
	bank.Update(audio, true);
	EXPECT_NE(audio.FindClip("ride"), nullptr);
}

// The inner block ends right after Start, while "ride" may still be in the making, so the
// destructor has to deal with a busy worker. A hang or a crash there is what this test would show.
TEST_F(SoundBankTest, DestroyingTheBankMidWayStopsTheWorkerCleanly)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	AudioSystem audio;
	{
		SoundBank bank(content);
		bank.Start(audio);
	}
	// Found after the bank is gone, so the audio system keeps a share of the clip on its own.
	EXPECT_NE(audio.FindClip("menu"), nullptr);
}

// The message is all that counts here, so the parsed result is dropped. A path runs from the top
// of the file down to the key, as in clips.x.params.colour; with no object to walk into, only the
// file is named.
TEST_F(SoundBankTest, BadContentIsNamedByFileAndKeyPath)
{
	struct Case {
		const char *json;
		const char *line;
		const char *why;
	};
	const Case cases[] = {
	    {R"({"sampleRate": 44100, "musicSampleRate": 22050, "clips": {"x": {"recipe": "flute", "duration": 1,
		     "loop": false, "background": false, "onDemand": false, "params": {}}}})",
	     "bad.json: clips.x.recipe: unknown recipe 'flute'", "an unknown recipe"},
	    {R"({"sampleRate": 44100, "musicSampleRate": 22050, "clips": {"x": {"recipe": "swoosh", "duration": 1,
		     "loop": false, "background": false, "onDemand": false, "params": {"panStart": 0, "pan": 1,
		     "lowFrequency": 300, "highFrequency": 2000, "peakAt": 0.4, "resonance": 1, "peak": 0.5, "seed": 1, "colour": 3}}}})",
	     "bad.json: clips.x.params.colour: unknown key", "an unknown parameter"},
	    {R"({"sampleRate": 44100, "musicSampleRate": 22050, "clips": {"x": {"recipe": "swoosh", "duration": 1,
		     "loop": false, "background": false, "onDemand": false, "params": {"panStart": 0, "pan": 1,
		     "lowFrequency": 300, "highFrequency": 2000, "peakAt": 0.4, "peak": 0.5, "seed": 1}}}})",
	     "bad.json: clips.x.params.resonance: missing field", "a missing parameter"},
	    {R"({"sampleRate": 44100, "clips": {}})", "bad.json: musicSampleRate: missing field",
	     "a missing rate"},
	    {R"([1, 2])", "bad.json: is not a JSON object", "not an object"},
	    {R"({"sampleRate": 44100, "musicSampleRate": 22050, "clips": {}, "volume": 1})",
	     "bad.json: volume: unknown key", "an unknown top-level key"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Emptied for each case, so a line logged by an earlier one cannot satisfy this one.
		Log::ClearHistory();
		ParseSoundBankContent(c.json, "bad.json");
		EXPECT_TRUE(Log::Contains(c.line)) << "expected: " << c.line;
	}

	// Music whose bars do not fill its clip would leave a gap or cut the loop short.
	Log::ClearHistory();
	std::string wrongLength = SmallBank();
	// The first match belongs to "menu", since "beep" lasts 0.2 and "hum" 0.5; that is why the
	// expected path names menu. The 15 replaced characters are the key with its quotes, the colon,
	// the space and 4.0.
	const size_t at = wrongLength.find("\"duration\": 4.0");
	wrongLength.replace(at, 15, "\"duration\": 5.0");
	ParseSoundBankContent(wrongLength, "bad.json");
	EXPECT_TRUE(
	    Log::Contains("bad.json: clips.menu.params.arrangement: the arrangement's 2 bars at 120 beats a "
	                  "minute last 4 s, not the clip's 5 s"));
}

namespace {
	// A private cache folder for one test, removed after it.
	class SoundCacheTest : public SoundBankTest {
	protected:
		// The base set-up runs first, so the log is already quiet and empty when the folder is
		// made; TearDown undoes both in reverse.
		void SetUp() override
		{
			SoundBankTest::SetUp();
			std::string pattern =
			    (std::filesystem::temp_directory_path() / "slipstream-sounds-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			folder = pattern;
		}
		void TearDown() override
		{
			std::filesystem::remove_all(folder);
			SoundBankTest::TearDown();
		}

		// Each call opens the same subfolder anew, so banks within a test share files but no
		// memory. The subfolder is not created here, which lets a test prove that nothing was
		// stored by its absence.
		SoundBank::Options WithCache(bool withSamples = true) const
		{
			SoundBank::Options options;
			options.withSamples = withSamples;
			options.cache = DiskCache(folder / "slipstream");
			return options;
		}

		std::filesystem::path folder;
	};
} // namespace

// Goes through a cache's life in order: the first bank fills it, the second reads it, and then one
// entry is spoilt in several ways. The expected samples are always those the first bank made.
TEST_F(SoundCacheTest, ACachedClipIsTheSynthesisedOneAndADamagedOneIsMadeAgain)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	// Copies the samples of every recipe, so it may only be called after Finish: before that an
	// on-demand clip has no entry in the bank to read from.
	const auto samplesOf = [&](SoundBank &bank) {
		std::map<std::string, std::vector<int16_t>> samples;
		for(const SoundBankRecipe &recipe : content.recipes)
			samples[recipe.clip] = bank.Clip(recipe.clip)->samples;
		return samples;
	};
	std::map<std::string, std::vector<int16_t>> made;
	{
		AudioSystem audio;
		SoundBank first(content, WithCache());
		first.Start(audio);
		first.Finish(audio);
		// Five, although menu, ride and theme hold the same tune: the bank counts and stores per
		// clip, and Finish makes the on-demand one too.
		EXPECT_EQ(first.Counts().synthesised, 5);
		EXPECT_EQ(first.Counts().stored, 5);
		made = samplesOf(first);
	}
	{
		AudioSystem audio;
		SoundBank second(content, WithCache());
		second.Start(audio);
		EXPECT_TRUE(second.IsComplete()) << "the background piece is read back at the start";
		second.Finish(audio);
		EXPECT_EQ(second.Counts().read, 5);
		EXPECT_EQ(second.Counts().synthesised, 0);
		// Compares whole maps, so each sample of each clip must survive the way to disk and back.
		EXPECT_EQ(samplesOf(second), made);
		EXPECT_EQ(audio.FindClip("ride")->sampleRate, 11025);
		EXPECT_EQ(audio.FindClip("ride")->channels, 2);
	}

	// A view of the banks' folder of the test's own, used to find and spoil one entry; an entry is
	// called "sound-" followed by the clip name.
	const DiskCache cache(folder / "slipstream");
	const std::filesystem::path beep = cache.PathOf("sound-beep");
	ASSERT_TRUE(std::filesystem::exists(beep));
	struct Case {
		const char *why;
		std::function<void()> damage;
	};
	// The cases build on each other: each bank stores a whole file again, so the next damage
	// starts from a good one. The file must therefore be back before the following case runs.
	const Case cases[] = {
	    {"cut short", [&] { std::filesystem::resize_file(beep, std::filesystem::file_size(beep) - 2); }},
	    {"a sample changed",
	     [&] {
		     // Opened for reading and writing together, because opening for writing alone would
		     // empty the file. The length stays the same, so only its content can give this damage
		     // away.
		     std::fstream file(beep, std::ios::in | std::ios::out | std::ios::binary);
		     file.seekp(-3, std::ios::end);
		     file.put('\x7f');
	     }},
	    {"gone", [&] { std::filesystem::remove(beep); }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		c.damage();
		AudioSystem audio;
		SoundBank bank(content, WithCache());
		bank.Start(audio);
		bank.Finish(audio);
		// The other four clips must come from the cache, so a single spoilt entry costs a single
		// synthesis.
		EXPECT_EQ(bank.Counts().synthesised, 1) << "only the damaged clip is made again";
		EXPECT_EQ(bank.Clip("beep")->samples, made["beep"]);
		// The 8 is the size of the header in bytes, two uint32_t like the pair stored further
		// down.
		EXPECT_TRUE(cache.Has("sound-beep", content.Recipe("beep")->key, 8)) << "and stored sound again";
	}

	// A file of another rate, or of another length, is not the recipe's clip even when it is
	// whole: stored under the right key by a broken build, it is still made again.
	const SoundBankRecipe &recipe = *content.Recipe("beep");
	// Says 44100 where the small bank makes its beep at 22050. Key and samples are right, so the
	// rate is the only thing that tells this entry apart.
	const uint32_t otherRate[2] = {44100, 1};
	std::string why;
	ASSERT_TRUE(cache.Store("sound-beep", recipe.key, std::as_bytes(std::span(otherRate)),
	                        std::as_bytes(std::span(made["beep"])), why));
	AudioSystem audio;
	SoundBank bank(content, WithCache());
	bank.Start(audio);
	// Checked without Finish: the beep is needed at once, so Start has already refused the entry
	// and made the clip anew.
	EXPECT_EQ(bank.Counts().synthesised, 1);
	EXPECT_EQ(bank.Clip("beep")->samples, made["beep"]);
}

// The key decides whether a stored clip may be used again. It has to change with whatever alters
// the samples, and must not change with settings that only say when a clip is made, or good
// entries would be thrown away.
TEST_F(SoundCacheTest, TheKeyFollowsWhatMakesTheSamplesOnly)
{
	const SoundBankContent base = ParseSoundBankContent(SmallBank(), "small.json");
	struct Case {
		const char *from;
		const char *to;
		bool changesKey;
	};
	// Each replacement hits the first match in the text. The beep is the first clip, so its own
	// fields are changed, except for the rate, which stands above all clips. The last row alters
	// background and onDemand only, so it must leave the key alone.
	const Case cases[] = {
	    {R"("duration": 0.2)", R"("duration": 0.25)", true},
	    {R"("frequency": 880)", R"("frequency": 881)", true},
	    {R"("duration": 0.2, "loop": false)", R"("duration": 0.2, "loop": true)", true},
	    {R"("sampleRate": 22050)", R"("sampleRate": 32000)", true},
	    {R"("duration": 0.2, "loop": false, "background": false, "onDemand": false)",
	     R"("duration": 0.2, "loop": false, "background": true, "onDemand": true)", false},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.to);
		std::string text = SmallBank();
		const size_t at = text.find(c.from);
		ASSERT_NE(at, std::string::npos);
		text.replace(at, std::strlen(c.from), c.to);
		const SoundBankContent changed = ParseSoundBankContent(text, "small.json");
		EXPECT_EQ(changed.Recipe("beep")->key != base.Recipe("beep")->key, c.changesKey);
		// Index 1 is the letter after the opening quote, and it is an s only in the sampleRate
		// row. So hum must get a new key there and keep its old one in the duration, frequency and
		// loop rows.
		EXPECT_EQ(changed.Recipe("hum")->key != base.Recipe("hum")->key, c.changesKey && c.from[1] == 's')
		    << "the others keep theirs, unless the rate they share changed";
	}
	EXPECT_NE(base.Recipe("beep")->key, base.Recipe("hum")->key);
}

// Follows one on-demand clip through its holds: Acquire adds one, Release takes one away, and only
// the next Update lets go of a clip nobody holds any more.
TEST_F(SoundCacheTest, AnOnDemandClipIsHeldFromAcquireUntilTheUpdateAfterItsLastRelease)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	AudioSystem audio;
	SoundBank bank(content, WithCache());
	bank.Start(audio);
	// The name is known to the audio system from the start, with the right length but no samples,
	// while the bank itself has no clip for it yet.
	ASSERT_NE(audio.FindClip("theme"), nullptr);
	EXPECT_FALSE(audio.FindClip("theme")->HasSamples()) << "a silent stand-in until a level asks";
	EXPECT_FLOAT_EQ(audio.FindClip("theme")->duration, 4.f);
	EXPECT_EQ(bank.Clip("theme"), nullptr);

	// Watches the clip without keeping it alive, so the test can tell when the samples are really
	// freed.
	std::weak_ptr<const AudioClip> held;
	{
		const std::shared_ptr<const AudioClip> theme = bank.Acquire("theme", audio);
		ASSERT_NE(theme, nullptr);
		EXPECT_TRUE(theme->HasSamples());
		EXPECT_EQ(audio.FindClip("theme"), theme);
		EXPECT_EQ(theme->samples, SynthesizeClip(*content.Recipe("theme"), content)->samples);
		held = theme;
		// A restart releases the old level and builds the new one before the frame ends: the
		// theme stays, it is not read again.
		bank.Release("theme");
		// The holds go from 1 to 0 and back to 1 with no Update between, so the very same clip
		// must be handed out again.
		EXPECT_EQ(bank.Acquire("theme", audio), theme);
		bank.Update(audio, false);
		EXPECT_EQ(bank.Clip("theme"), theme);
		bank.Release("theme");
		// With no holds left this Update drops the clip: the bank forgets it and the audio system
		// gets the silent one back.
		bank.Update(audio, false);
		EXPECT_EQ(bank.Clip("theme"), nullptr);
		EXPECT_FALSE(audio.FindClip("theme")->HasSamples());
	}
	// The local pointer in the block above was the last share, so leaving the block must free the
	// clip. A share forgotten in the bank or the audio system would show here.
	EXPECT_TRUE(held.expired()) << "its samples are freed once its last source is gone";
	bank.Release("theme"); // one release too many changes nothing
	// Still works after the surplus release, so the number of holds must not have sunk below zero,
	// where one Acquire would not be enough.
	EXPECT_NE(bank.Acquire("theme", audio), nullptr);
	// An unknown name gives null and a line in the log, so a caller has to be ready for a null
	// clip.
	EXPECT_EQ(bank.Acquire("no_such_clip", audio), nullptr);
	EXPECT_TRUE(Log::Contains("sound bank: no clip named 'no_such_clip'"));
}

// Checks the mode without samples: the lengths stay right for code that times itself by a clip,
// but there is no synthesis and no use of the cache.
TEST_F(SoundCacheTest, WithoutSamplesEveryClipIsSilentAtItsRecipesLengthAndNothingIsMade)
{
	const SoundBankContent content = ParseSoundBankContent(SmallBank(), "small.json");
	AudioSystem audio;
	SoundBank bank(content, WithCache(false));
	bank.Start(audio);
	// True straight after Start, since no background work is left to wait for.
	EXPECT_TRUE(bank.IsComplete());
	for(const SoundBankRecipe &recipe : content.recipes)
	{
		SCOPED_TRACE(recipe.clip);
		const std::shared_ptr<const AudioClip> clip = audio.FindClip(recipe.clip);
		ASSERT_NE(clip, nullptr);
		EXPECT_FALSE(clip->HasSamples());
		EXPECT_EQ(clip->duration, recipe.duration);
		// On-demand clips are no exception in this mode: Acquire hands out the silent clip already
		// registered instead of making one.
		EXPECT_EQ(bank.Acquire(recipe.clip, audio), clip);
	}
	bank.Finish(audio);
	// Finish must not fetch anything late either, so the counts are read after it.
	EXPECT_EQ(bank.Counts().synthesised + bank.Counts().read, 0);
	EXPECT_FALSE(std::filesystem::exists(folder / "slipstream")) << "nothing is stored either";
}

TEST_F(SoundCacheTest, ARoadLevelHoldsItsThemeWhileItIsLoaded)
{
	World world;
	SoundBank bank(LoadSoundBankContent(), WithCache());
	// BuildRideMusic is given no bank, so the level can only reach this one through the static
	// pointer; it has to be set before the level is loaded.
	SoundBank::instance = &bank;
	bank.Start(AudioSystem::Current());
	const SoundContent content = LoadSoundContent();
	world.RegisterLevel(0, "Menu", [](World &) {});
	// The builder runs at each load and refers to content, which therefore has to live as long as
	// levels are loaded.
	world.RegisterLevel(1, "Environment1", [&](World &w) { BuildRideMusic(w, 1, content); });
	const std::string theme = content.RideMusicOf(1)->source.clip;

	world.LoadLevelNow(1);
	// An Update drops clips without a hold, so the theme surviving it shows that the loaded level
	// holds it.
	bank.Update(AudioSystem::Current(), false);
	const std::vector<AudioSource *> sources = world.FindObjectsOfType<AudioSource>(true);
	ASSERT_EQ(sources.size(), 1u);
	ASSERT_NE(bank.Clip(theme), nullptr);
	EXPECT_EQ(sources[0]->clip, bank.Clip(theme)) << "the level's source plays the bank's theme";
	EXPECT_TRUE(sources[0]->clip->HasSamples());

	// Going to the empty menu level takes down the road level and with it the hold; the Update
	// after it then lets the theme go.
	world.LoadLevelNow(0);
	bank.Update(AudioSystem::Current(), false);
	EXPECT_EQ(bank.Clip(theme), nullptr) << "let go with the level";
	SoundBank::instance = nullptr;
}
