// SPDX-License-Identifier: MIT
// The sound content (content/sound.json): it loads cleanly, a slip in it is named with its
// file and key path, and the builders give every source its clip.
#include "SoundFixture.h"
#include "platform/DataFolder.h"
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
	// Follows the sound content from JSON text to the sources built from it. The shipped file is
	// loaded as it is, then copies of it are spoiled in memory one slip at a time, and last the
	// fixture's small content is built to see which clip a source holds and plays. Problems are
	// reported through the log, whose history is shared, so it is cleared just before each step
	// whose messages are checked.
	class SoundSceneTest : public SoundFixture {};

	// Reads the file afresh on each call, so a caller can change its copy freely. If the file
	// cannot be opened the text is empty and parse() throws, which fails the test.
	nlohmann::json ShippedJson()
	{
		std::ifstream file(ContentFolder() + "/sound.json");
		std::stringstream text;
		text << file.rdbuf();
		return nlohmann::json::parse(text.str());
	}

	// Keeps only error lines, in the order they were logged; lines of other levels do not count.
	std::vector<std::string> Errors()
	{
		std::vector<std::string> errors;
		for(const Log::Line &line : Log::History())
			if(line.level == Log::Level::Error)
				errors.push_back(line.text);
		return errors;
	}
} // namespace

TEST_F(SoundSceneTest, ShippedContentLoadsWithoutErrors)
{
	Log::ClearHistory();
	const SoundContent loaded = LoadSoundContent();
	// Comparing with an empty list, not just a count, makes a failure print the error texts.
	EXPECT_EQ(Errors(), std::vector<std::string>{});
	for(const std::string &field : SoundManagerSourceFields())
		EXPECT_NE(loaded.Source(field), nullptr) << field;
	for(int level = 1; level <= 4; ++level)
		EXPECT_NE(loaded.RideMusicOf(level), nullptr) << level;
	EXPECT_FALSE(loaded.otherCarHorns.empty());
	for(const SoundClipEntry &clip : loaded.clips)
		EXPECT_GT(clip.duration, 0.f) << clip.name;
}

TEST_F(SoundSceneTest, NamesEverySlipWithFileAndKeyPath)
{
	using Json = nlohmann::json;
	struct Case {
		std::function<void(Json &)> change;
		// Searched for as part of the message, so an entry may leave out the path, as "is listed
		// twice" does.
		const char *error;
		const char *why;
	};
	// Each change is meant to break one rule only; the misspelt carBrake, for example, is a copy
	// of a valid source. The indexes rely on the shipped file: setting rideMusic[1] to level 1 is
	// a duplicate only because rideMusic[0] already has that level.
	const Case cases[] = {
	    {[](Json &j) { j["extra"] = 1; }, "test.json: extra: unknown key", "unknown top-level key"},
	    {[](Json &j) { j["sources"]["menuMusic"].erase("loop"); },
	     "test.json: sources.menuMusic.loop: missing field", "every source says whether it loops"},
	    {[](Json &j) { j["sources"].erase("tyreSkid"); }, "test.json: sources.tyreSkid: missing field",
	     "every sound manager source is given"},
	    {[](Json &j) { j["sources"]["carBrake"] = j["sources"]["carBreak"]; },
	     "test.json: sources.carBrake: unknown key", "a misspelt source"},
	    {[](Json &j) { j["sources"]["carBreak"]["clip"] = "nope"; },
	     "test.json: sources.carBreak.clip: unknown clip 'nope'", "clips must be listed"},
	    {[](Json &j) { j["sources"]["carBreak"]["volume"] = 1.5; },
	     "test.json: sources.carBreak.volume: must lie between 0 and 1", "volumes are 0-1"},
	    {[](Json &j) { j["clips"][0]["duration"] = "long"; },
	     "test.json: clips[0].duration: must be a number", "wrong type"},
	    {[](Json &j) { j["clips"].push_back(j["clips"][0]); }, "is listed twice", "a clip twice"},
	    {[](Json &j) { j["rideMusic"][0]["level"] = 0; },
	     "test.json: rideMusic[0].level: must be a whole number from 1 to 999",
	     "only road levels have ride music"},
	    {[](Json &j) { j["rideMusic"][1]["level"] = 1; },
	     "test.json: rideMusic[1].level: level 1 has ride music twice", "one music per level"},
	    {[](Json &j) { j["otherCarHorns"] = Json::array(); }, "test.json: otherCarHorns: must be a list",
	     "the latch needs a horn to pick"},
	    {[](Json &j) { j = Json::array(); }, "test.json: (file): is not a JSON object",
	     "not an object at all"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Json json = ShippedJson();
		c.change(json);
		Log::ClearHistory();
		// The changed JSON goes back to text so that the parser does its full work, and the name
		// passed here is the one expected at the start of the messages.
		ParseSoundContent(json.dump(), "test.json");
		const std::vector<std::string> errors = Errors();
		// Exactly one error means that a slip causes no follow-up messages. It also protects
		// front() below from an empty list.
		ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
		EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
	}
}

TEST_F(SoundSceneTest, SourcesTakeTheSoundBankClipOrASilentOneOfTheContentLength)
{
	auto synthesised = std::make_shared<AudioClip>();
	// The name is what ties a clip to a source: SmallContent gives menuMusic the clip
	// "menuMusicClip". It joins the bank before Start() so that the builder can find it.
	synthesised->name = "menuMusicClip";
	// Differs from the 10 seconds in the content, so this clip cannot be confused with a
	// placeholder made from there.
	synthesised->duration = 42.f;
	synthesised->samples.assign(16, int16_t{8192});
	AudioSystem::Current().AddClip(synthesised);

	Start();
	EXPECT_EQ(Source("menuMusic").clip, synthesised);
	// The bank had no clip of this name, so the builder made a silent one, with its name and
	// one-second length taken from the content.
	const std::shared_ptr<const AudioClip> &brake = Source("carBreak").clip;
	ASSERT_NE(brake, nullptr);
	EXPECT_EQ(brake->name, "carBreakClip");
	EXPECT_EQ(brake->duration, 1.f);
	EXPECT_FALSE(brake->HasSamples());
	EXPECT_EQ(AudioSystem::Current().FindClip("carBreakClip"), brake)
	    << "placeholders join the bank, made once";
	EXPECT_TRUE(Source("menuMusic").loop);

	// The bank's clip made after the source was built (a theme finished on the worker) is the
	// one that plays: the stand-in gives way the next time the switchboard plays the source.
	auto late = std::make_shared<AudioClip>();
	// Same name as the placeholder already in the bank, but a different object with samples, so
	// the pointer comparison below tells them apart.
	late->name = "carBreakClip";
	late->duration = 1.f;
	late->samples.assign(32, int16_t{4096});
	AudioSystem::Current().AddClip(late);
	sound->CarBreakSound();
	EXPECT_EQ(Source("carBreak").clip, late);
	EXPECT_TRUE(Source("carBreak").IsPlaying());
	EXPECT_FLOAT_EQ(Source("otherCarHorn2").volume, 0.7f);
	EXPECT_EQ(sound->otherCarHorn.size(), 3u);

	// A level without ride music in the content says so and builds nothing.
	content.rideMusic.clear();
	Log::ClearHistory();
	world->LoadLevelNow(1);
	EXPECT_EQ(world->Find("InGamePlayMusic1"), nullptr);
	EXPECT_TRUE(Log::Contains("no ride music for level 1"));
}
