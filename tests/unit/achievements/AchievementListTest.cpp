// SPDX-License-Identifier: MIT
// The achievements screen's words from content: every stored key listed once, loud about faults.
#include "achievements/AchievementList.h"

#include "achievements/Achievements.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {
	// Checks the achievement list in two ways: the shipped content must load without an error and
	// name each stored key once, and a document with planted faults must have them logged while
	// its sound entries survive. The loader reports faults through the shared Log history, so both
	// tests clear it first, and ErrorsAbout then counts the Error lines that contain a given text.
	size_t ErrorsAbout(const std::string &text)
	{
		size_t count = 0;
		for(const Log::Line &line : Log::History())
			count += line.level == Log::Level::Error && line.text.find(text) != std::string::npos ? 1 : 0;
		return count;
	}
} // namespace

TEST(AchievementList, ShippedContentListsEveryStoredKeyOnceWithWords)
{
	Log::ClearHistory();
	const AchievementList list = LoadAchievementList();
	EXPECT_EQ(ErrorsAbout("achievements.json"), 0u);
	std::set<std::string> keys;
	size_t items = 0;
	for(const AchievementListGroup &group : list.groups)
	{
		EXPECT_FALSE(group.achievements.empty()) << group.name;
		for(const AchievementListItem &item : group.achievements)
		{
			SCOPED_TRACE(item.key);
			EXPECT_NE(FindAchievement(item.key), nullptr);
			EXPECT_FALSE(item.title.empty());
			EXPECT_FALSE(item.description.empty());
			keys.insert(item.key);
			++items;
		}
	}
	// The two counts work together: with one key listed twice and another left out, items would
	// still match the table, but the set of keys would be one short.
	EXPECT_EQ(items, AchievementTable().size());
	EXPECT_EQ(keys.size(), AchievementTable().size());
}

TEST(AchievementList, ReportsFaultsAndKeepsTheRest)
{
	// The errors are expected here, so they are kept off the console; the history still records
	// them for ErrorsAbout.
	Log::SetEcho(false);
	Log::ClearHistory();
	const nlohmann::json document = nlohmann::json::parse(R"({
		"earnedText": "Earned", "notEarnedText": "Not yet", "colour": "red",
		"groups": [
			{"name": "Speed", "title": "Top Speed", "achievements": [
				{"key": "SpeedyBegginer", "title": "Speedy Beginner", "description": "Reach 100 km/h"},
				{"key": "SpeedyBeginner", "title": "Typo", "description": "corrected spelling is no stored key"},
				{"key": "SpeedyBegginer", "title": "Twice", "description": "listed twice"},
				{"key": "SpeedyHero", "title": "Speedy Hero"},
				{"key": "SpeedyMaster", "title": "Speedy Master", "description": "Reach 150 km/h", "icon": 3}
			]},
			{"name": "Bad/Name", "title": "Slashes would break object paths", "achievements": []}
		]})");
	// The second argument is the name the messages start with, as in the first case below.
	const AchievementList list = AchievementListFromJson(document, "achievements.json");
	Log::SetEcho(true);

	struct Case {
		const char *text;
		const char *why;
	};
	const Case cases[] = {
	    {"achievements.json: colour: unknown key", "an unknown top-level key"},
	    {"groups[0].achievements[1].key: \"SpeedyBeginner\" is not a stored achievement key",
	     "a misspelt key"},
	    {"groups[0].achievements[2].key: \"SpeedyBegginer\" is listed already", "a key listed twice"},
	    {"groups[0].achievements[3].description: missing field", "a missing field"},
	    {"groups[0].achievements[4].icon: unknown key", "an unknown key in an item"},
	    {"groups[1].name: \"Bad/Name\" must be letters and digits only",
	     "a group name that is no object name"},
	    {"missing achievement \"CloseOvertakeMaseter\"", "a stored key no group lists"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Exactly one line for each fault: none would hide it, and two would report it twice.
		EXPECT_EQ(ErrorsAbout(c.text), 1u) << c.text;
	}

	ASSERT_EQ(list.groups.size(), 1u);
	const auto &items = list.groups[0].achievements;
	// Of the five entries, the misspelt, the repeated and the incomplete one are dropped. An
	// unknown key such as icon is reported but does not cost the entry its place.
	ASSERT_EQ(items.size(), 2u) << "the sound entries stay: the first SpeedyBegginer and SpeedyMaster";
	EXPECT_EQ(items[0].title, "Speedy Beginner");
	EXPECT_EQ(items[1].key, "SpeedyMaster");
}
