// SPDX-License-Identifier: MIT
// The end of a ride: one event per request, the payout and the high score of the mode.
#include "CoreFixture.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"

namespace {
	// Drives GameManager through the end of a ride. A test sets the mode and the ride's
	// statistics, raises the isGameOver flag and runs frames, since the flag is only a request
	// that the next frame handles; the payout, the money and the event count are then checked.
	// High scores, the reset of old data and the texture limit are tested apart from that path.
	// MoneyCounter counts how often the money event is raised.
	struct MoneyCounter {
		int raised = 0;
		void OnUpdatePlayerMoney() { ++raised; }
	};

	class GameManagerTest : public CoreFixture {};
} // namespace

TEST_F(GameManagerTest, PaysTheRideOutItemByItem)
{
	struct Case {
		bool isCityNight;
		int distance, overtakes, above100, total;
		const char *why;
	};
	// Rounding comes before doubling. At 120 per km, 3.21 km is 385.2, rounded up to 386 and
	// doubled to 772; doubling first would give 770.4 and so 771. The total is the sum of the
	// rounded items: 386 + 70 + 5 = 461.
	const Case cases[] = {
	    {false, 386, 70, 5, 461, "3.21 km, 7 overtakes, 0.84 km above 100: each item rounded up"},
	    {true, 772, 140, 10, 922, "the city at night doubles each rounded item"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		GameManager &gm = Start();
		gm.currentMode = GameMode::OneWay;
		gm.isCityNight = c.isCityNight;
		gm.totalDistanceCovered = 3.21f;
		gm.closeOvertakes = 7;
		gm.totalDistanceCoveredWithTheSpeedOf100KM = 0.84f;
		// Taken before the game over, so the check is on the amount added and not on the starting
		// money.
		const float before = gm.PlayerMoney();
		MoneyCounter counter;
		// Subscribed after Start(), so the announcement made at start-up is not counted.
		GameSignals::onUpdatePlayerMoney.Subscribe<&MoneyCounter::OnUpdatePlayerMoney>(&counter);
		gm.isGameOver = true;
		world->Tick();
		// The counter belongs to this pass of the loop and must leave the static event before it
		// is destroyed.
		GameSignals::onUpdatePlayerMoney.Unsubscribe<&MoneyCounter::OnUpdatePlayerMoney>(&counter);
		EXPECT_EQ(gm.totalDistancePriceEarning, c.distance);
		EXPECT_EQ(gm.closeOvertakePriceEarning, c.overtakes);
		EXPECT_EQ(gm.keepAbove100KMPriceEarning, c.above100);
		EXPECT_EQ(gm.oppositeDirectionPriceEarning, 0);
		EXPECT_EQ(gm.totalPriceEarningPerRide, c.total);
		EXPECT_EQ(gm.PlayerMoney(), before + static_cast<float>(c.total));
		EXPECT_EQ(counter.raised, 1);
		EXPECT_FALSE(gm.isGameOver) << "the request flag is cleared";
		Restart();
	}
}

TEST_F(GameManagerTest, RequestSetTwiceBeforeAFrameGivesOneGameOver)
{
	GameManager &gm = Start();
	gm.currentMode = GameMode::TimeTrial;
	gm.totalDistanceCovered = 1.f;
	gm.isGameOver = true;
	gm.isGameOver = true;
	// Three frames and not one: if the flag survived the first frame, the 120 for 1 km would be
	// paid again in the next.
	world->RunFrames(3);
	EXPECT_EQ(gm.PlayerMoney(), 2000.f + 120.f) << "paid once";
}

TEST_F(GameManagerTest, DailyRideChangesNeitherMoneyNorHighScore)
{
	GameManager &gm = Start();
	gm.currentMode = GameMode::DailyReward;
	// Score and distance would both earn something in another mode, so the unchanged money shows
	// that the mode decides.
	gm.currentScore = 5000.f;
	gm.totalDistanceCovered = 2.f;
	gm.isGameOver = true;
	world->Tick();
	EXPECT_EQ(gm.PlayerMoney(), 2000.f);
	EXPECT_EQ(gm.totalPriceEarningPerRide, 0);
	EXPECT_FALSE(gm.isHighScore);
	EXPECT_FALSE(gm.IsGameRunning());
}

TEST_F(GameManagerTest, OnlyAStrictlyHigherScoreIsAHighScore)
{
	struct Case {
		int mode;
		const char *key;
		float stored, score;
		bool isHighScore;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, PrefKeys::EndlessOneWayHighScore, 900.f, 901.f, true, "higher"},
	    {GameMode::OneWay, PrefKeys::EndlessOneWayHighScore, 900.f, 900.f, false, "equal is no high score"},
	    {GameMode::TwoWay, PrefKeys::EndlessTwoWayHighScore, 10.f, 20.f, true, "two-way has its own best"},
	    {GameMode::TimeTrial, PrefKeys::TimeTrialHighScore, 50.f, 10.f, false, "lower"},
	    {GameMode::FreeRide, PrefKeys::DailyBonusHighScore, 0.f, 1.f, true,
	     "mode 4 maps to the daily bonus field"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Stored before Start(), so the manager loads it as the best to beat.
		store().SetFloat(c.key, c.stored);
		GameManager &gm = Start();
		gm.currentMode = c.mode;
		gm.currentScore = c.score;
		// Called directly, without a game over, so no payout takes part.
		gm.CheckForHighScore();
		EXPECT_EQ(gm.isHighScore, c.isHighScore);
		// A score that is no new best must leave the stored value as it was.
		EXPECT_EQ(store().GetFloat(c.key), c.isHighScore ? c.score : c.stored)
		    << "a new best is stored at once";
		Restart();
	}
}

TEST_F(GameManagerTest, ResetOldDataZeroesStatisticsButNotThePayout)
{
	GameManager &gm = Start();
	// Every field gets a value other than its default, so one that the reset skips is noticed.
	gm.totalDistanceCovered = 3.f;
	gm.currentScore = 10.f;
	gm.isHighScore = true;
	gm.closeOvertakes = 4;
	gm.comboOvertakes = 2;
	gm.isCarRunningOnOppositeSide = true;
	gm.totalPriceEarningPerRide = 99;
	gm.overtakeWith100KmSpeed = 3;
	gm.isGameStart = true;
	gm.ResetOldData();
	EXPECT_EQ(gm.totalDistanceCovered, 0.f);
	EXPECT_EQ(gm.currentScore, 0.f);
	EXPECT_FALSE(gm.isHighScore);
	EXPECT_EQ(gm.closeOvertakes, 0);
	EXPECT_EQ(gm.comboOvertakes, 0);
	EXPECT_FALSE(gm.isCarRunningOnOppositeSide);
	// The last three survive the reset: the payout of the ride, the overtakes at 100 km/h and the
	// started flag.
	EXPECT_EQ(gm.totalPriceEarningPerRide, 99);
	EXPECT_EQ(gm.overtakeWith100KmSpeed, 3);
	EXPECT_TRUE(gm.isGameStart);
}

TEST_F(GameManagerTest, TexturesReducedAtOrBelow512MegabytesOfMemory)
{
	struct Case {
		int memory, limit;
	};
	for(const Case c : {Case{513, 0}, Case{512, 2}, Case{256, 2}})
	{
		SCOPED_TRACE(c.memory);
		// Set before the managers start; the limit is checked after one frame. 512 itself is
		// already reduced and 513 is not.
		world->device.systemMemoryMB = c.memory;
		Start();
		world->Tick();
		EXPECT_EQ(world->device.masterTextureLimit, c.limit);
		Restart();
	}
}
