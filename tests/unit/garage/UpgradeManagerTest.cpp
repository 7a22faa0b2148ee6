// SPDX-License-Identifier: MIT
#include "GarageWorld.h"
#include "core/GameSignals.h"
#include "garage/UpgradePricing.h"
#include "platform/Log.h"

namespace {
	// Checks how upgrade levels, tyre and colour choices and environment locks are built, stored,
	// repaired and shown again. A test may seed the store, then calls Launch and compares views of
	// the same state: the stored text, the manager's records, the garage cars and the race cars.
	// Launch is called twice in some tests to play a later launch over the same store, while
	// FreshStore begins a new case in the table tests. Stored records are mostly compared as whole
	// strings, so key order and spacing count as part of the format.
	class UpgradeManagerTest : public GarageWorld {};

	// Joins the copies with commas and puts none before the first, so the result fits straight
	// into a JSON list: 3 copies of x give x,x,x and a count of 0 gives empty text.
	std::string Repeat(const std::string &item, int count)
	{
		std::string text;
		for(int i = 0; i < count; ++i)
			text += (i ? "," : "") + item;
		return text;
	}

	// Car 0 is open and the five after it are locked, all with levels of 1. The 5 here and the 6
	// in FirstLaunchAppearance are written out, so a change of roster size has to be made in both.
	std::string FirstLaunchUpgrades()
	{
		return "{\"upgrades\":[{\"isCarLocked\":false,\"carHandling\":1,\"carSpeed\":1,\"carBrake\":1}," +
		       Repeat("{\"isCarLocked\":true,\"carHandling\":1,\"carSpeed\":1,\"carBrake\":1}", 5) + "]}";
	}

	// colorLocks is pasted in as raw JSON, so it has to be written without spaces to match the
	// stored text. The defaults describe a new car: the first of three tyre sets and the first of
	// four colours are open and selected.
	std::string Appearance(int car, const std::string &colorLocks = "[false,true,true,true]", int colorId = 0)
	{
		return "{\"playerCarName\":\"RaceCar" + std::to_string(car) +
		       "\",\"isTyreMaterialsLocked\":[false,true,true],\"isCarColorsLocked\":" + colorLocks +
		       ",\"currentTyreMaterialID\":0,\"currentCarColorID\":" + std::to_string(colorId) + "}";
	}

	// The first launch's appearance record, with car `changed` (if any) written as `changedEntry`.
	std::string FirstLaunchAppearance(int changed = -1, const std::string &changedEntry = "")
	{
		std::string text = "{\"visualAppearance\":[";
		// The default of -1 for changed equals no index, so each car then gets its standard entry
		// and changedEntry goes unused.
		for(int i = 0; i < 6; ++i)
			text += (i ? "," : "") + (i == changed ? changedEntry : Appearance(i));
		return text + "]}";
	}
} // namespace

TEST_F(UpgradeManagerTest, FirstLaunchBuildsBothRecordsAndTheEnvironmentKeys)
{
	// Errors logged before this launch must not count against it.
	Log::ClearHistory();
	Launch();
	for(const Log::Line &line : Log::History())
		EXPECT_NE(line.level, Log::Level::Error) << line.text;
	EXPECT_EQ(Stored("PlayerCarUpgrades"), FirstLaunchUpgrades());
	EXPECT_EQ(Stored("CarTyresAndMaterials"), FirstLaunchAppearance());
	// 0 means open and 1 means locked, both in this table and in the stored keys.
	const int expected[] = {0, 0, 1, 1};
	for(int i = 0; i < 4; ++i)
	{
		// The fallback of -1 is neither 0 nor 1, so a key that was never written fails here
		// instead of passing as open.
		EXPECT_EQ(storage->GetInt("Environment" + std::to_string(i), -1), expected[i]) << "environment " << i;
		EXPECT_EQ(environments[static_cast<size_t>(i)]->IsLocked(), expected[i] == 1);
	}
	for(int i = 0; i < CAR_COUNT; ++i)
		EXPECT_EQ(garages[static_cast<size_t>(i)]->IsCarLocked(), i != 0) << "car " << i;
	// A missing record is not a damaged one, so a first launch must set nothing aside.
	EXPECT_TRUE(KeysStartingWith("PlayerCarUpgrades.unreadable").empty());
}

TEST_F(UpgradeManagerTest, LaterLaunchShowsWhatWasStoredAndRewritesItUnchanged)
{
	Launch();
	CarIndividual &car = *garages[3];
	car.SetIsCarLocked(false);
	// The three levels differ from each other and from the starting 1, so a mix-up between stats,
	// or a level that was not saved, shows up below.
	car.SetCurrentSpeedUpgrade(3);
	car.SetCurrentHandlingUpgrade(4);
	car.SetCurrentBrakeUpgrade(2);
	(*car.IsTyreMaterialsLocked())[2] = false;
	// The write to the element above calls no setter by itself, so the same array is handed to the
	// setter afterwards.
	car.SetIsTyreMaterialsLocked(car.IsTyreMaterialsLocked());
	car.SetCurrentTyreMaterialID(2);
	car.SetCurrentCarColorID(0);
	environments[3]->SetIsLocked(false);
	const std::string upgradesText = Stored("PlayerCarUpgrades");
	const std::string appearanceText = Stored("CarTyresAndMaterials");
	// Guards the comparisons after the second launch: if the setters had stored nothing, both
	// texts would still be the first launch's and would match there without proving anything.
	EXPECT_NE(upgradesText, FirstLaunchUpgrades());
	EXPECT_NE(appearanceText, FirstLaunchAppearance());

	Launch();
	world->RunFrames(1); // the garage cars' start-up raises the minimums from the levels
	EXPECT_EQ(Stored("PlayerCarUpgrades"), upgradesText);
	EXPECT_EQ(Stored("CarTyresAndMaterials"), appearanceText);
	{
		const CarIndividual *garage = garages[3];
		const PlayerCar *race = races[3];
		EXPECT_FALSE(garage->IsCarLocked());
		EXPECT_EQ(garage->CurrentSpeedUpgrade(), 3);
		EXPECT_EQ(race->currentSpeedUpgrade, 3);
		EXPECT_EQ(garage->CurrentHandlingUpgrade(), 4);
		EXPECT_EQ(race->currentHandlingUpgrade, 4);
		EXPECT_EQ(garage->CurrentBrakeUpgrade(), 2);
		EXPECT_EQ(race->currentBrakeUpgrade, 2);
		EXPECT_EQ(garage->CurrentTyreMaterialID(), 2);
		EXPECT_EQ(race->currentTyreMaterialID, 2);
		// A new car has false, true, true. Only index 2 was opened, so index 1 must still be
		// locked.
		EXPECT_EQ(*race->isTyreMaterialsLocked, (std::vector<bool>{false, true, false}));
		EXPECT_EQ(race->isTyreMaterialsLocked, garage->IsTyreMaterialsLocked()); // one shared array
		EXPECT_FLOAT_EQ(garage->minimumForwardSpeedPercentage, 50.f);            // 40 + (3 - 1) x 5
	}
	// Car 4 and environment 2 were not touched, which shows that the changes stayed with index 3.
	EXPECT_TRUE(garages[4]->IsCarLocked());
	EXPECT_FALSE(environments[3]->IsLocked());
	EXPECT_TRUE(environments[2]->IsLocked());
	EXPECT_EQ(storage->GetInt("Environment3", -1), 0);
}

TEST_F(UpgradeManagerTest, EachCarHasItsOwnLockArrays)
{
	Launch();
	GameManager &money = *game;
	// Exactly the price of the colour, so the balance must end at 0.
	money.LoadPlayerMoney(700.f);
	ASSERT_TRUE(UnlockCarColor(*garages[1], 2, 700, money));
	EXPECT_FLOAT_EQ(money.PlayerMoney(), 0.f);
	for(int i = 0; i < CAR_COUNT; ++i)
	{
		SCOPED_TRACE("car " + std::to_string(i));
		// Colour 2 starts locked on each car and was bought for car 1 alone. If the cars shared
		// one array, the purchase would open it for the others as well.
		const bool expectLocked = i != 1;
		EXPECT_EQ((*garages[static_cast<size_t>(i)]->IsCarColorsLocked())[2], expectLocked);
		EXPECT_EQ((*races[static_cast<size_t>(i)]->isCarColorsLocked)[2], expectLocked);
		EXPECT_EQ((*upgrades->visualAppearance.visualAppearance[static_cast<size_t>(i)].isCarColorsLocked)[2],
		          expectLocked);
		for(int j = 0; j < CAR_COUNT; ++j)
		{
			// Compares the pointers and not the contents: cars 0 and 2 hold equal values here, yet
			// must not point to the same array.
			const bool isShared = races[static_cast<size_t>(i)]->isCarColorsLocked ==
			                      races[static_cast<size_t>(j)]->isCarColorsLocked;
			EXPECT_EQ(isShared, i == j) << "cars " << i << " and " << j;
		}
	}
	// Unlocking a colour also selects it.
	EXPECT_EQ(races[1]->currentCarColorID, 2);
	EXPECT_EQ(Stored("CarTyresAndMaterials"),
	          FirstLaunchAppearance(1, Appearance(1, "[false,true,false,true]", 2)));
}

TEST_F(UpgradeManagerTest, StoredEnvironmentKeyDecidesTheLock)
{
	struct Case {
		int stored;
		bool isLocked;
		const char *why;
	};
	const Case cases[] = {
	    {0, false, "bought earlier"},
	    {1, true, "still locked"},
	    {7, false, "any value other than 1 opens it"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The launch of the case before wrote the environment keys, so each case needs a new store
		// before it seeds its own.
		FreshStore();
		storage->SetInt("Environment3", c.stored);
		storage->SetInt("Environment0", 1); // environments 0 and 1 are always open
		Launch();
		EXPECT_EQ(environments[3]->IsLocked(), c.isLocked);
		EXPECT_FALSE(environments[0]->IsLocked());
		// The launch writes the key back as 0 or 1: a stored 7 opens the environment and returns
		// as 0.
		EXPECT_EQ(storage->GetInt("Environment3", -1), c.isLocked ? 1 : 0);
		EXPECT_EQ(storage->GetInt("Environment0", -1), 0);
	}
}

TEST_F(UpgradeManagerTest, DamagedRecordsKeepWhatCanBeReadAndSetTheTextAside)
{
	// Levels 2, 3 and 4 differ from each other and from the rebuilt 1, so swapped fields or a
	// reset entry cannot pass for a kept one.
	const std::string good = "{\"isCarLocked\":false,\"carHandling\":2,\"carSpeed\":3,\"carBrake\":4}";
	const std::string fresh = "{\"isCarLocked\":true,\"carHandling\":1,\"carSpeed\":1,\"carBrake\":1}";
	struct Case {
		std::string stored;
		std::string expected; // what is written back
		// True when something in the stored text does not survive into what is written back. A
		// roster that grew loses nothing, so that case keeps no copy.
		bool isKeptAside;
		const char *why;
	};
	// Damage is repaired at the smallest readable unit: a bad level becomes 1, an unreadable entry
	// becomes the first-launch entry for its position, and text that cannot be parsed rebuilds all
	// six. The level limits show in the fifth case, where 21 is kept while 22 and 2147483647
	// become 1.
	const Case cases[] = {
	    {"{\"upgrades\":[" + good + "," + good, // cut off mid-write
	     FirstLaunchUpgrades(), true, "truncated text: nothing readable, every entry rebuilt"},
	    {"{\"upgrades\":[" + good + "," + good + "]}",
	     "{\"upgrades\":[" + good + "," + good + "," + Repeat(fresh, 4) + "]}", false,
	     "roster grew: the two stored cars are kept, four added"},
	    {"{\"upgrades\":[" + good + ",\"junk\"," + good + "," + Repeat(good, 3) + "]}",
	     "{\"upgrades\":[" + good + "," + fresh + "," + Repeat(good, 4) + "]}", true,
	     "one unreadable entry is rebuilt, its neighbours kept"},
	    {"{\"upgrades\":[" + Repeat(good, 5) + ",{\"isCarLocked\":false,\"carHandling\":0,\"carSpeed\":2}]}",
	     "{\"upgrades\":[" + Repeat(good, 5) +
	         ",{\"isCarLocked\":false,\"carHandling\":1,\"carSpeed\":2,\"carBrake\":1}]}",
	     true, "a bad level and a missing one become 1, the rest of the entry is kept"},
	    {"{\"upgrades\":[" + Repeat(good, 5) +
	         ",{\"isCarLocked\":false,\"carHandling\":21,\"carSpeed\":2147483647,\"carBrake\":22}]}",
	     "{\"upgrades\":[" + Repeat(good, 5) +
	         ",{\"isCarLocked\":false,\"carHandling\":21,\"carSpeed\":1,\"carBrake\":1}]}",
	     true, "levels past the last a stat can reach become 1"},
	    {"{\"upgrades\":[" + Repeat(good, 7) + "]}", "{\"upgrades\":[" + Repeat(good, 6) + "]}", true,
	     "roster shrank: the extra entry is kept aside"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		FreshStore();
		storage->SetString("PlayerCarUpgrades", c.stored);
		// Without this, a message logged by an earlier case could satisfy the Contains check
		// below.
		Log::ClearHistory();
		Launch();
		EXPECT_EQ(Stored("PlayerCarUpgrades"), c.expected);
		const std::vector<std::string> aside = KeysStartingWith("PlayerCarUpgrades.unreadable.");
		if(c.isKeptAside)
		{
			// Has to be an ASSERT, because aside[0] is read next and an empty list has no such
			// element.
			ASSERT_EQ(aside.size(), 1u);
			EXPECT_EQ(aside[0], "PlayerCarUpgrades.unreadable.2026-12-23T10:00:00Z");
			EXPECT_EQ(Stored(aside[0].c_str()), c.stored);
			EXPECT_TRUE(Log::Contains("could not be fully read"));
		}
		else
			EXPECT_TRUE(aside.empty());
		EXPECT_EQ(races[1]->currentSpeedUpgrade, garages[1]->CurrentSpeedUpgrade());
		// The appearance record was absent and is built apart from the damaged one.
		EXPECT_EQ(Stored("CarTyresAndMaterials"), FirstLaunchAppearance());
	}
}

TEST_F(UpgradeManagerTest, DamagedAppearanceRepairsArraysAndIndices)
{
	// Each field tests one repair: the tyre list is one short, the colour list one too long,
	// colour 9 is out of range and tyre 1 is valid. The second entry of the record is a list
	// instead of an object, and cars 2 to 5 are absent.
	const std::string car0 =
	    "{\"playerCarName\":\"Old\",\"isTyreMaterialsLocked\":[false,false],"
	    "\"isCarColorsLocked\":[false,false,true,true,false],\"currentTyreMaterialID\":1,"
	    "\"currentCarColorID\":9}";
	storage->SetString("CarTyresAndMaterials", "{\"visualAppearance\":[" + car0 + ",[1,2]]}");
	Launch();
	// Stored locks are kept, the missing third tyre lock is added as locked, the fifth colour lock
	// is dropped and colour 9 falls back to 0. The name comes from the car, not from the record.
	const std::string repaired0 =
	    "{\"playerCarName\":\"RaceCar0\",\"isTyreMaterialsLocked\":[false,false,true],"
	    "\"isCarColorsLocked\":[false,false,true,true],\"currentTyreMaterialID\":1,\"currentCarColorID\":0}";
	EXPECT_EQ(Stored("CarTyresAndMaterials"), FirstLaunchAppearance(0, repaired0));
	EXPECT_EQ(races[0]->currentTyreMaterialID, 1);
	ASSERT_EQ(KeysStartingWith("CarTyresAndMaterials.unreadable.").size(), 1u);
	// A second damaged launch in the same second does not overwrite the first kept text.
	storage->SetString("CarTyresAndMaterials", "not json");
	Launch();
	EXPECT_EQ(KeysStartingWith("CarTyresAndMaterials.unreadable.").size(), 2u);
	EXPECT_EQ(Stored("CarTyresAndMaterials"), FirstLaunchAppearance());
}

TEST_F(UpgradeManagerTest, GameStopRewritesBothRecordsFromTheCars)
{
	Launch();
	// These are plain fields on the race car, so no setter runs and the stop signal has to collect
	// them.
	races[2]->currentSpeedUpgrade = 5;
	races[2]->currentCarColorID = 3;
	garages[2]->SetIsCarLocked(false);
	GameSignals::onGameStop.Raise();
	// The arguments run locked, handling, speed, brake, the same order as the stored keys, so 5 is
	// the speed.
	EXPECT_EQ(upgrades->upgrades.upgrades[2], Upgrades(false, 1, 5, 1));
	EXPECT_NE(Stored("PlayerCarUpgrades")
	              .find("{\"isCarLocked\":false,\"carHandling\":1,\"carSpeed\":5,\"carBrake\":1}"),
	          std::string::npos);
	EXPECT_NE(Stored("CarTyresAndMaterials").find("\"currentCarColorID\":3"), std::string::npos);
	upgrades->gameObject().SetActive(false);
	// A value other than the recorded 5 is needed here, or a listener still subscribed would go
	// unnoticed.
	races[2]->currentSpeedUpgrade = 6;
	GameSignals::onGameStop.Raise();
	EXPECT_EQ(upgrades->upgrades.upgrades[2].carSpeed, 5) << "unsubscribed when disabled";
}
