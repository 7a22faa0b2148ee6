// SPDX-License-Identifier: MIT
#include "garage/GarageRoster.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(GarageRoster, ShippedContentLoadsAndEveryMaximumIsReachable)
{
	const GarageRoster roster = LoadGarageRoster();
	ASSERT_EQ(roster.cars.size(), 6u);
	EXPECT_EQ(roster.cars[0].price, 0);
	for(const GarageCarModel &car : roster.cars)
	{
		SCOPED_TRACE(car.name);
		// Each colour and wheel set needs a lock flag at its own index, so the counts must match
		// the starting arrays for every car.
		EXPECT_EQ(static_cast<size_t>(car.colorCount), roster.startingColorLocks.size());
		EXPECT_EQ(static_cast<size_t>(car.wheelSetCount), roster.startingWheelLocks.size());
	}
	EXPECT_FALSE(roster.startingColorLocks.at(0)) << "the first colour is open from the start";
	EXPECT_FALSE(roster.startingWheelLocks.at(0));
}

TEST(GarageRoster, RejectsRostersWhoseMaximumsCannotBeReached)
{
	// Builds a roster with one car and lock arrays for one wheel set and two colours. The speed
	// range is passed as JSON text, so "[40,55]" becomes minimum and maximum; everything that is
	// not a parameter stays valid.
	const auto document = [](const char *speed, int colors, int speedRating) {
		return nlohmann::json::parse(
		    std::string(R"({"garageStartingLocks":{"wheelSets":[false],"colors":[false,true]},
			"raceCars":[{"name":"A","speedRating":)") +
		    std::to_string(speedRating) + R"(,"wheelSets":1,"garage":{"price":10,"priceText":"10","speed":)" +
		    speed + R"(,"handling":[40,40],"brake":[30,45],"colors":)" + std::to_string(colors) + "}}]}");
	};
	struct Case {
		const char *speed;
		int colors;
		int speedRating;
		const char *error; // empty: accepted
		const char *why;
	};
	// Upgrades go in steps of 5. From 40 to 55 is three steps, while 57 would be stepped over,
	// from 55 to 60. The last case leaves the range reachable but sets the race rating to 45
	// against a garage minimum of 40.
	const Case cases[] = {
	    {"[40,55]", 2, 40, "", "three steps"},
	    {"[40,57]", 2, 40, "raceCars[0].garage.speed: the maximum", "not whole steps: never reached"},
	    {"[40,35]", 2, 40, "raceCars[0].garage.speed: the maximum", "maximum below minimum"},
	    {"[40,55]", 3, 40, "raceCars[0].garage.colors", "one colour more than the lock array"},
	    {"[40,55]", 2, 45, "raceCars[0].garage.speed: the minimum must equal speedRating (45)",
	     "garage and race copies start apart"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		const GarageRoster roster =
		    GarageRosterFromJson(document(c.speed, c.colors, c.speedRating), "test.json");
		if(*c.error)
		{
			// A single faulty car leaves the roster with no cars at all, so callers can take an
			// empty list as the sign of failure.
			EXPECT_TRUE(roster.cars.empty());
			// The expected text is only the start of the message, joined to the file name handed
			// to the parser.
			EXPECT_TRUE(Log::Contains(std::string("test.json: ") + c.error)) << c.error;
		}
		else
		{
			ASSERT_EQ(roster.cars.size(), 1u);
			// The accepted case proves that the range is read in order: 55 is the second number of
			// the pair.
			EXPECT_FLOAT_EQ(roster.cars[0].maximumSpeed, 55.f);
			EXPECT_EQ(roster.cars[0].priceForDisplay, "10");
		}
	}
}

TEST(GarageRoster, ReportsSectionsOfTheWrongKindInsteadOfThrowing)
{
	struct Case {
		const char *document;
		const char *error;
		const char *why;
	};
	// All of these parse as JSON; only the kind of a section is wrong. A failure therefore comes
	// from reading the roster and not from the parser.
	const Case cases[] = {
	    {R"({"garageStartingLocks": [false], "raceCars": []})",
	     "test.json: garageStartingLocks: must be an object",
	     "regression: the key check walked an array as an object and threw"},
	    {R"({"garageStartingLocks": {"wheelSets": [false], "colors": [false]},
	        "raceCars": [{"name": "A", "wheelSets": 1, "garage": 3}]})",
	     "test.json: raceCars[0].garage: must be an object",
	     "regression: a car's garage entry of the wrong kind"},
	    {R"({"garageStartingLocks": {"wheelSets": [false, 1], "colors": [false]}, "raceCars": []})",
	     "test.json: garageStartingLocks.wheelSets[1]: must be true or false", "a lock that is no flag"},
	    {R"([1, 2])", "test.json: (document): must be an object", "a document that is no object"},
	};
	// The loop holds only EXPECT checks, which do not leave the test, so echo is switched back on
	// at the end. An ASSERT inside the loop could return early and keep it off for later tests.
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		// Declared outside the macro so that the result can still be examined after the call. If
		// the call threw, the roster would stay empty, and the missing log line would show up as
		// well.
		GarageRoster roster;
		EXPECT_NO_THROW(roster = GarageRosterFromJson(nlohmann::json::parse(c.document), "test.json"));
		EXPECT_TRUE(roster.cars.empty());
		EXPECT_TRUE(Log::Contains(c.error)) << c.error;
	}
	Log::SetEcho(true);
}
