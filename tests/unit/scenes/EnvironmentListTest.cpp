// SPDX-License-Identifier: MIT
#include "scenes/EnvironmentList.h"

#include "platform/Log.h"
#include "scenes/SoundScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
	// Checks the environment list reader and its match with the ride music, using a small document
	// held in memory instead of the shipped file. The first test reads the good document; the
	// second damages a fresh copy in one place per case and expects a refusal plus a log line
	// naming the spot. The last test pairs the good list with different sets of music levels.
	// Tests that expect a log line clear the history first, so an older line cannot satisfy them.
	json TwoEnvironments()
	{
		return json::parse(R"({"environments": [
			{"levelIndex": 1, "name": "Suburb",
			 "tile": {"button": "EnvSuburb", "caption": "Suburb", "recordName": "Suburb"}},
			{"levelIndex": 2, "name": "City at night", "isNight": true,
			 "tile": {"button": "EnvCityNight", "caption": "City Night", "recordName": "City Night",
			          "price": 40000, "unlockQuestion": "Unlock?"}}
		]})");
	}
} // namespace

TEST(EnvironmentList, ReadsTheTilesLocksAndNightFlagInOrder)
{
	const std::optional<std::vector<EnvironmentEntry>> list =
	    EnvironmentListFromJson(TwoEnvironments(), "environments.json");
	ASSERT_TRUE(list);
	ASSERT_EQ(list->size(), 2u);
	const EnvironmentEntry &open = (*list)[0];
	EXPECT_EQ(open.levelIndex, 1);
	EXPECT_EQ(open.button, "EnvSuburb");
	EXPECT_FALSE(open.isLockable) << "no price: always open";
	EXPECT_FALSE(open.isNight);
	const EnvironmentEntry &night = (*list)[1];
	EXPECT_TRUE(night.isLockable);
	EXPECT_EQ(night.price, 40000);
	EXPECT_EQ(night.unlockQuestion, "Unlock?");
	EXPECT_EQ(night.recordName, "City Night");
	EXPECT_TRUE(night.isNight);
	// Compares addresses, not contents: the lookup must return a pointer into the caller's own
	// list, which therefore has to outlive it.
	EXPECT_EQ(EnvironmentOfLevel(*list, 2), &night);
	EXPECT_EQ(EnvironmentOfLevel(*list, 0), nullptr) << "the menu is no environment";
}

TEST(EnvironmentList, NamesTheFileAndKeyOfEveryProblem)
{
	// One damage to the good document, a piece of the log line it must cause, and the reason shown
	// in the trace when the case fails.
	struct Case {
		std::function<void(json &)> change;
		const char *logged;
		const char *why;
	};
	// Paths count from 0 while levels count from 1: environments[1] is the second entry, so its
	// levelIndex must be 2, and the 3 written by the first case is refused. Some expected texts
	// stop early, such as before the upper price limit, so that they do not depend on the rest of
	// the message.
	const Case cases[] = {
	    {[](json &d) { d["environments"][1]["levelIndex"] = 3; },
	     "environments.json: environments[1].levelIndex: must be 2", "one numbering: the place in the list"},
	    {[](json &d) { d["environments"][0]["tile"].erase("button"); },
	     "environments.json: environments[0].tile.button: missing", "a tile needs its object name"},
	    {[](json &d) { d["environments"][1]["tile"]["button"] = "EnvSuburb"; },
	     "environments[1].tile.button: \"EnvSuburb\" is the tile of another", "two tiles of one name"},
	    {[](json &d) { d["environments"][1]["tile"].erase("unlockQuestion"); },
	     "environments[1].tile: a lockable tile has both", "a price without its question"},
	    {[](json &d) { d["environments"][1]["tile"]["price"] = -1; },
	     "environments[1].tile.price: must lie between 0 and", "no negative price"},
	    {[](json &d) { d["environments"][0]["tile"]["colour"] = 1; },
	     "environments[0].tile.colour: unknown key", "a misspelt key"},
	    {[](json &d) { d["environments"] = json::array(); },
	     "environments.json: environments: must list at least one", "a game with no road"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Built anew for each case, so one damage never hides or causes the complaint of the next.
		json document = TwoEnvironments();
		c.change(document);
		Log::ClearHistory();
		// A single bad key refuses the whole list, not just the entry that holds it.
		EXPECT_FALSE(EnvironmentListFromJson(document, "environments.json"));
		EXPECT_TRUE(Log::Contains(c.logged)) << "expected a line with: " << c.logged;
	}
}

TEST(EnvironmentList, RideMusicMustCoverEveryEnvironmentAndNoOther)
{
	const std::vector<EnvironmentEntry> list =
	    *EnvironmentListFromJson(TwoEnvironments(), "environments.json");
	SoundContent sound;
	// Only the levels matter here, so the music of each stays empty.
	sound.rideMusic = {{1, {}}, {2, {}}};
	EXPECT_TRUE(CheckRideMusicCovers(list, sound));

	Log::ClearHistory();
	sound.rideMusic = {{1, {}}};
	EXPECT_FALSE(CheckRideMusicCovers(list, sound));
	EXPECT_TRUE(
	    Log::Contains("environments.json: environment \"City at night\" (level 2) has no ride music"));

	Log::ClearHistory();
	// Level 3 sits at place 2 of the music list, and the message names that place as well as the
	// level.
	sound.rideMusic = {{1, {}}, {2, {}}, {3, {}}};
	EXPECT_FALSE(CheckRideMusicCovers(list, sound));
	EXPECT_TRUE(Log::Contains("sound.json: rideMusic[2].level: level 3 is no environment"));
}
