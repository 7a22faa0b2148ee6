// SPDX-License-Identifier: MIT
// Granting achievements once a second, one tier per group, and restoring them.
#include "achievements/GameCentreManager.h"

#include "achievements/Achievements.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <vector>

namespace {
	// Runs GameCentreManager in a small world beside a GameManager whose counters the tests set by
	// hand. Once a second of game time the manager compares those counters with its thresholds,
	// sets a flag and writes 1 under the achievement's stored key. Tests either run frames to
	// reach a check or call CheckAllAchievements directly. The store lives outside the world, so
	// Restart can build a new world on the old store and show what is restored.
	class GameCentreManagerTest : public ::testing::Test {
	protected:
		void SetUp() override { Start(); }

		void Start()
		{
			// A frame lasts 1/60 s, so RunFrames(60) is one second and spans one check. The world
			// gets a plain pointer to the store, which the fixture keeps owning.
			world = std::make_unique<World>(World::Options{1, 1.f / 60.f, storage.get()});
			World::Batch batch(*world);
			GameObject &root = world->CreateObject("MainParent");
			game = &root.AddComponent<GameManager>();
			achievements = &root.AddComponent<GameCentreManager>();
		}

		void Restart(bool clearStore = false)
		{
			// The old world goes first because it still points at the store that may be replaced
			// next. With clearStore false the saved values carry over, as between two sessions.
			world.reset();
			if(clearStore)
				storage = std::make_unique<MemoryPrefStore>();
			Start();
		}

		// A key that was never written reads as 0, the same as not granted.
		int Stored(const char *key) { return store().GetInt(key, 0); }

		// Declared before world on purpose: members are destroyed in reverse order, so the store
		// outlives the world that points to it.
		std::unique_ptr<MemoryPrefStore> storage = std::make_unique<MemoryPrefStore>();
		MemoryPrefStore &store() { return *storage; }
		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		GameCentreManager *achievements = nullptr;
	};
} // namespace

TEST_F(GameCentreManagerTest, TenthCloseOvertakeGrantsTheFirstTierWithinASecond)
{
	game->closeOvertakes = 9;
	// Two seconds, so at least one check has seen the 9.
	world->RunFrames(120);
	EXPECT_FALSE(achievements->isCloseOvertakeBeginnerAchieved) << "9 close overtakes grant nothing";
	EXPECT_EQ(Stored("CloseOvertakeBegginer"), 0);
	game->closeOvertakes = 10;
	world->RunFrames(60);
	EXPECT_TRUE(achievements->isCloseOvertakeBeginnerAchieved)
	    << "the tenth grants the first tier within a second";
	EXPECT_EQ(Stored("CloseOvertakeBegginer"), 1);
	EXPECT_FALSE(achievements->isCloseOvertakeHeroAchieved);
	game->closeOvertakes = 30;
	world->RunFrames(60);
	EXPECT_TRUE(achievements->isCloseOvertakeHeroAchieved) << "30 reached: the next tier at the next check";
	EXPECT_EQ(Stored("CloseOvertakeHero"), 1);
	EXPECT_EQ(Stored("CloseOvertakeMaseter"), 0);
}

TEST_F(GameCentreManagerTest, TiersOfAGroupComeOneSecondApart)
{
	struct Case {
		// A plain function pointer is enough, as the lambdas capture nothing and get the game
		// passed in.
		void (*reachAll)(GameManager &);
		std::vector<const char *> tiers; // in the order they must come, one per check
		const char *why;
	};
	const Case cases[] = {
	    {[](GameManager &g) { g.CurrentSpeedPerKM = 210; },
	     {"SpeedyBegginer", "SpeedyHero", "SpeedyMaster", "SpeedyKing"},
	     "a steady 210 km/h"},
	    {[](GameManager &g) { g.closeOvertakes = 150; },
	     {"CloseOvertakeBegginer", "CloseOvertakeHero", "CloseOvertakeMaseter", "CloseOvertakeKing"},
	     "150 close overtakes at once"},
	    {[](GameManager &g) { g.totalDistanceCovered = 600.f; },
	     {"BronzeMedal", "SilverMedal", "GoldMedal", "PlatinumMedal", "TheImpossible"},
	     "600 km: five medals, five checks"},
	    {[](GameManager &g) { g.totalCoveredDistanceInOppositeSide = 400.f; },
	     {"WrongSideBegginer", "WrongSideHero", "WrongSideMaster", "WrongSideKing"},
	     "400 in the oncoming lanes"},
	    {[](GameManager &g) {
		     // Each tier of this group has its own counter, so all four are filled at once to have
		     // every tier due together.
		     g.overtakeWith100KmSpeed = g.overtakeWith140KmSpeed = g.overtakeWith175KmSpeed =
		         g.overtakeWith200KmSpeed = 100;
	     },
	     {"SpeedyOvertakeBegginer", "SpeedyOvertakeHero", "SpeedyOvertakeMaster", "SpeedyOvertakeKing"},
	     "the ungated group comes in tier order too"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// An empty store and a new world for each case, so no tier is held when its counters are
		// set.
		Restart(true);
		world->Tick(); // the first check has run: nothing held yet
		c.reachAll(*game);
		for(size_t check = 0; check < c.tiers.size(); ++check)
		{
			SCOPED_TRACE(c.tiers[check]);
			world->RunFrames(60);
			// Looks at all tiers after each check: after the second one, tiers 0 and 1 must read 1
			// and the later ones still 0. That catches both a late grant and an early one.
			for(size_t tier = 0; tier < c.tiers.size(); ++tier)
				EXPECT_EQ(Stored(c.tiers[tier]), tier <= check ? 1 : 0);
		}
	}
}

TEST_F(GameCentreManagerTest, ThresholdsAreExact)
{
	struct Case {
		const char *why;
		void (*set)(GameManager &);
		// A pointer to the member, so that one loop can read a different flag for each case.
		bool GameCentreManager::*flag;
		bool granted;
	};
	// A float holds both 100000 and 100000.5 exactly, so that pair of cases really falls on either
	// side of the limit.
	const Case cases[] = {
	    {"99 km/h is not 100", [](GameManager &g) { g.CurrentSpeedPerKM = 99; },
	     &GameCentreManager::isSpeedyBeginnerAchieved, false},
	    {"100 km/h is", [](GameManager &g) { g.CurrentSpeedPerKM = 100; },
	     &GameCentreManager::isSpeedyBeginnerAchieved, true},
	    {"a one-way score of exactly 100000 is not above it",
	     [](GameManager &g) { g.currentMode = GameMode::OneWay, g.currentScore = 100000.f; },
	     &GameCentreManager::isEndlessOneWayAchieved, false},
	    {"100000.5 is", [](GameManager &g) { g.currentMode = GameMode::OneWay, g.currentScore = 100000.5f; },
	     &GameCentreManager::isEndlessOneWayAchieved, true},
	    {"the score must be made in its mode",
	     [](GameManager &g) { g.currentMode = GameMode::TimeTrial, g.currentScore = 300000.f; },
	     &GameCentreManager::isEndlessTwoWayAchieved, false},
	    {"4.99 km is no medal", [](GameManager &g) { g.totalDistanceCovered = 4.99f; },
	     &GameCentreManager::isBronzeMedalAchieved, false},
	    {"12 speedy overtakes", [](GameManager &g) { g.overtakeWith100KmSpeed = 12; },
	     &GameCentreManager::isSpeedyCloseOvertakeBeginnerAchieved, true},
	    {"all cars bought", [](GameManager &g) { g.isAllCarsUnlocked = true; },
	     &GameCentreManager::isUnlockAllCarsAchieved, true},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		c.set(*game);
		// Called directly, so the result comes from one check with no frames run in between.
		achievements->CheckAllAchievements();
		EXPECT_EQ(achievements->*c.flag, c.granted);
		// Clears up for the next case; the first one uses the world from SetUp.
		Restart(true);
	}
}

TEST_F(GameCentreManagerTest, RestoredAchievementsAreNotWrittenAgainButScoresAre)
{
	for(const Achievement &achievement : AchievementTable())
		store().SetInt(achievement.key, 1);
	store().SetInt("UnlockAllCars", 7); // any value but 0 counts as granted
	store().Commit();
	// Keeps the store, so the new manager starts from the values just written.
	Restart();
	for(const Achievement &achievement : AchievementTable())
		EXPECT_TRUE(achievements->*achievement.flag) << achievement.key << " is restored";
	EXPECT_EQ(achievements->AchievedCount(), 25);

	// Every condition holds, in each endless mode in turn; markers show what is written.
	for(int mode : {GameMode::OneWay, GameMode::TwoWay})
	{
		SCOPED_TRACE(mode);
		// 5 is a marker: a grant writes 1, so a key that still reads 5 was left alone. The manager
		// restored its flags earlier, so the marker does not change what it holds as granted.
		// Setting the markers again for the second mode also wipes the 1 written in the first.
		for(const Achievement &achievement : AchievementTable())
			store().SetInt(achievement.key, 5);
		game->CurrentSpeedPerKM = 250;
		game->closeOvertakes = 200;
		game->totalDistanceCovered = 600.f;
		game->totalCoveredDistanceInOppositeSide = 400.f;
		game->overtakeWith100KmSpeed = game->overtakeWith140KmSpeed = game->overtakeWith175KmSpeed =
		    game->overtakeWith200KmSpeed = 150;
		game->isAllCarsUnlocked = game->isAllEnvironmentsUnLocked = true;
		game->currentMode = mode;
		game->currentScore = 250000.f;
		world->RunFrames(120); // two checks
		// The score of 250000 is above the limit in both modes, so the current mode alone decides
		// which key is rewritten.
		const char *rewritten = mode == GameMode::OneWay ? "EndlessOneWay" : "EndlessTwoWay";
		for(const Achievement &achievement : AchievementTable())
			EXPECT_EQ(Stored(achievement.key), std::string_view(achievement.key) == rewritten ? 1 : 5)
			    << achievement.key
			    << (std::string_view(achievement.key) == rewritten
			            ? " is written whenever its condition holds"
			            : " was granted before and is not written again");
	}
}

TEST_F(GameCentreManagerTest, ChecksGoOnAtTimeScaleOneOnlyInGameTime)
{
	// Set before the first tick, so no check gets to run at normal speed beforehand.
	world->time.timeScale = 0.f;
	world->Tick();
	game->closeOvertakes = 10;
	// Five seconds' worth of frames, enough for several checks if they ran on frame count or real
	// time.
	world->RunFrames(300);
	EXPECT_FALSE(achievements->isCloseOvertakeBeginnerAchieved) << "a paused game checks nothing";
	world->time.timeScale = 1.f;
	world->RunFrames(60);
	EXPECT_TRUE(achievements->isCloseOvertakeBeginnerAchieved);
}

TEST(Achievements, TableHasEveryStoredKeyOnce)
{
	// Written out here instead of read from the table, odd spellings included. Players' progress
	// is saved under these names, so a corrected spelling would no longer find it.
	const char *keys[] = {"SpeedyBegginer",
	                      "SpeedyHero",
	                      "SpeedyMaster",
	                      "SpeedyKing",
	                      "CloseOvertakeBegginer",
	                      "CloseOvertakeHero",
	                      "CloseOvertakeMaseter",
	                      "CloseOvertakeKing",
	                      "BronzeMedal",
	                      "SilverMedal",
	                      "GoldMedal",
	                      "PlatinumMedal",
	                      "TheImpossible",
	                      "SpeedyOvertakeBegginer",
	                      "SpeedyOvertakeHero",
	                      "SpeedyOvertakeMaster",
	                      "SpeedyOvertakeKing",
	                      "WrongSideBegginer",
	                      "WrongSideHero",
	                      "WrongSideMaster",
	                      "WrongSideKing",
	                      "EndlessOneWay",
	                      "EndlessTwoWay",
	                      "UnlockAllCars",
	                      "UnlockAllEnvironments"};
	// Equal sizes, every key found and no flag used twice together mean that the table holds these
	// keys and no others.
	ASSERT_EQ(AchievementTable().size(), std::size(keys));
	std::vector<bool GameCentreManager::*> flags;
	for(const char *key : keys)
	{
		SCOPED_TRACE(key);
		const Achievement *found = FindAchievement(key);
		ASSERT_NE(found, nullptr);
		EXPECT_EQ(std::find(flags.begin(), flags.end(), found->flag), flags.end())
		    << "each key has a flag of its own";
		flags.push_back(found->flag);
	}
	EXPECT_EQ(FindAchievement("CloseOvertakeMaster"), nullptr) << "stored keys keep their historic spelling";
}

TEST_F(GameCentreManagerTest, AnswersByStoredKey)
{
	store().SetInt("CloseOvertakeMaseter", 1);
	store().SetInt("GoldMedal", 1);
	store().Commit();
	Restart();
	EXPECT_TRUE(achievements->IsAchieved("CloseOvertakeMaseter"));
	EXPECT_TRUE(achievements->IsAchieved("GoldMedal"));
	EXPECT_FALSE(achievements->IsAchieved("SilverMedal"));
	EXPECT_FALSE(achievements->IsAchieved("CloseOvertakeMaster")) << "not a stored key";
	// Asking for an unknown key must not add to the count: only the two restored ones are in it.
	EXPECT_EQ(achievements->AchievedCount(), 2);
}
