// SPDX-License-Identifier: MIT
// Granting achievements once a second, one tier per group, and restoring them.
#include "achievements/GameCentreManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <gtest/gtest.h>
#include <set>

namespace {
	class GameCentreManagerTest : public ::testing::Test {
	protected:
		void SetUp() override { Start(); }

		void Start()
		{
			world = std::make_unique<World>(World::Options{1, 1.f / 60.f, storage.get()});
			World::Batch batch(*world);
			GameObject &root = world->CreateObject("MainParent");
			game = &root.AddComponent<GameManager>();
			achievements = &root.AddComponent<GameCentreManager>();
		}

		void Restart(bool clearStore = false)
		{
			world.reset();
			if(clearStore)
				storage = std::make_unique<MemoryPrefStore>();
			Start();
		}

		int Stored(const char *key) { return store().GetInt(key, 0); }

		std::unique_ptr<MemoryPrefStore> storage = std::make_unique<MemoryPrefStore>();
		MemoryPrefStore &store() { return *storage; }
		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		GameCentreManager *achievements = nullptr;
	};
}

TEST_F(GameCentreManagerTest, TenthCloseOvertakeGrantsTheFirstTierWithinASecond)
{
	game->closeOvertakes = 9;
	world->RunFrames(120);
	EXPECT_FALSE(achievements->isCloseOvertakeBegginerAchieved);
	EXPECT_EQ(Stored("CloseOvertakeBegginer"), 0);
	game->closeOvertakes = 10;
	world->RunFrames(60);
	EXPECT_TRUE(achievements->isCloseOvertakeBegginerAchieved);
	EXPECT_EQ(Stored("CloseOvertakeBegginer"), 1);
}

TEST_F(GameCentreManagerTest, TiersOfAGroupComeOneSecondApart)
{
	world->Tick();  // the first check has run: nothing held yet
	game->CurrentSpeedPerKM = 210;
	const char *tiers[] = {"SpeedyBegginer", "SpeedyHero", "SpeedyMaster", "SpeedyKing"};
	for(int check = 0; check < 4; ++check)
	{
		SCOPED_TRACE(tiers[check]);
		world->RunFrames(60);
		for(int tier = 0; tier < 4; ++tier)
			EXPECT_EQ(Stored(tiers[tier]), tier <= check ? 1 : 0);
	}
}

TEST_F(GameCentreManagerTest, ThresholdsAreExact)
{
	struct Case {
		const char *why;
		void (*set)(GameManager &);
		bool GameCentreManager::*flag;
		bool granted;
	};
	const Case cases[] = {
		{"99 km/h is not 100", [](GameManager &g) { g.CurrentSpeedPerKM = 99; }, &GameCentreManager::isSpeedyBegginerAchieved, false},
		{"100 km/h is", [](GameManager &g) { g.CurrentSpeedPerKM = 100; }, &GameCentreManager::isSpeedyBegginerAchieved, true},
		{"a one-way score of exactly 100000 is not above it",
		 [](GameManager &g) { g.currentMode = GameMode::OneWay, g.currentScore = 100000.f; },
		 &GameCentreManager::isEndlessOneWayAchieved, false},
		{"100000.5 is", [](GameManager &g) { g.currentMode = GameMode::OneWay, g.currentScore = 100000.5f; },
		 &GameCentreManager::isEndlessOneWayAchieved, true},
		{"the score must be made in its mode", [](GameManager &g) { g.currentMode = GameMode::TimeTrial, g.currentScore = 300000.f; },
		 &GameCentreManager::isEndlessTwoWayAchieved, false},
		{"4.99 km is no medal", [](GameManager &g) { g.totalDistanceCovered = 4.99f; }, &GameCentreManager::isBronzeMedalAchieved, false},
		{"12 speedy overtakes", [](GameManager &g) { g.overtakeWith100KmSpeed = 12; },
		 &GameCentreManager::isSpeedyCloseOvertakeBegginerAchieved, true},
		{"all cars bought", [](GameManager &g) { g.isAllCarsUnlocked = true; }, &GameCentreManager::isUnlockAllCarsAchieved, true},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		c.set(*game);
		achievements->CheckAllAchievements();
		EXPECT_EQ(achievements->*c.flag, c.granted);
		Restart(true);
	}
}

TEST_F(GameCentreManagerTest, RestoredAchievementsAreNotWrittenAgainButScoresAre)
{
	store().SetInt("SpeedyBegginer", 1);
	store().SetInt("UnlockAllCars", 7);  // any value but 0 counts as granted
	store().SetInt("EndlessOneWay", 1);
	store().Commit();
	Restart();
	EXPECT_TRUE(achievements->isSpeedyBegginerAchieved);
	EXPECT_TRUE(achievements->isUnlockAllCarsAchieved);
	EXPECT_FALSE(achievements->isSpeedyHeroAchieved);

	game->CurrentSpeedPerKM = 100;
	game->isAllCarsUnlocked = true;
	game->currentMode = GameMode::OneWay;
	game->currentScore = 150000.f;
	store().SetInt("SpeedyBegginer", 5);  // markers: a rewrite would put 1 back
	store().SetInt("UnlockAllCars", 5);
	store().SetInt("EndlessOneWay", 5);
	achievements->CheckAllAchievements();
	EXPECT_EQ(Stored("SpeedyBegginer"), 5);
	EXPECT_EQ(Stored("UnlockAllCars"), 5);
	EXPECT_EQ(Stored("EndlessOneWay"), 1) << "score achievements are written whenever they hold";
}

TEST_F(GameCentreManagerTest, ChecksGoOnAtTimeScaleOneOnlyInGameTime)
{
	world->time.timeScale = 0.f;
	world->Tick();
	game->closeOvertakes = 10;
	world->RunFrames(300);
	EXPECT_FALSE(achievements->isCloseOvertakeBegginerAchieved) << "a paused game checks nothing";
	world->time.timeScale = 1.f;
	world->RunFrames(60);
	EXPECT_TRUE(achievements->isCloseOvertakeBegginerAchieved);
}

TEST(Achievements, TableHasEveryKeyOnce)
{
	World world;
	GameCentreManager &manager = world.CreateObject("m").AddComponent<GameCentreManager>();
	const auto entries = manager.Entries();
	ASSERT_EQ(entries.size(), 25u);
	std::set<std::string> keys;
	for(const auto &entry : entries)
		keys.insert(entry.key);
	EXPECT_EQ(keys.size(), 25u);
	EXPECT_TRUE(keys.count("CloseOvertakeMaseter")) << "stored keys keep their historic spelling";
}
