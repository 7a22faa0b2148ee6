// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "core/GameMode.h"
#include "platform/Advertising.h"

// Checks the end-of-ride summary by writing a ride's results straight into the game manager,
// calling Gameover() and reading the labels, badges and advertising calls that come out. No ride
// is driven, so a test sets just the fields it needs and leaves the others as the setup made them.
// SetUp starts the game and runs one frame before any of this, and tests with a table call it
// again for each row.
class GameOverSummary : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		Start();
		RunSeconds(1.0 / 60.0);
	}
	// The cast is unchecked and holds only while the world's advertising is the offline kind,
	// which records its calls.
	OfflineAdvertising &Ads() { return static_cast<OfflineAdvertising &>(world->ads()); }
	// Looks only under OtherModes, so it does not serve the daily ride, which has a panel of its
	// own.
	bool BadgeShown(const char *name) const
	{
		return Object(std::string("GameOver/OtherModes/") + name).ActiveSelf();
	}
};

TEST_F(GameOverSummary, ItemisesTheRideInItsFormats)
{
	game->currentMode = GameMode::OneWay;
	game->currentScore = 12345.67f;
	game->totalPriceEarningPerRide = 789;
	game->totalDistanceCovered = 3.25f;
	game->totalDistancePriceEarning = 163;
	game->closeOvertakes = 7;
	game->closeOvertakePriceEarning = 350;
	game->totalDistanceCoveredWithTheSpeedOf100KM = 1.5f;
	game->keepAbove100KMPriceEarning = 75;
	game->totalCoveredDistanceInOppositeSide = 0.75f;
	game->oppositeDirectionPriceEarning = 201;
	ui->Gameover();

	struct Row {
		const char *path;
		const char *text;
	};
	// Each money text is the stored amount as it stands: the summary shows the earnings and does
	// not work them out again from the distances.
	const Row rows[] = {
	    {"Total/Score", "12345.67"},         {"Total/Money", "789"},
	    {"Distance/Score", "3.25"},          {"Distance/Money", "163"},
	    {"CloseOvertakes/Score", "7"},       {"CloseOvertakes/Money", "350"},
	    {"Above100Km/Score", "1.5"},         {"Above100Km/Money", "75"},
	    {"OppositeDirection/Score", "0.75"}, {"OppositeDirection/Money", "201"},
	};
	for(const Row &row : rows)
	{
		SCOPED_TRACE(row.path);
		EXPECT_EQ(Text(std::string("GameOver/OtherModes/") + row.path), row.text);
	}
	EXPECT_TRUE(Object("GameOver/OtherModes").ActiveSelf());
	EXPECT_FALSE(Object("GameOver/DailyRewardMode").ActiveSelf());
	const std::vector<std::string> adCalls = {"HideBanner", "ShowInterstitial"};
	// The whole list is compared, so the order counts and any further call would fail the test.
	EXPECT_EQ(Ads().Calls(), adCalls);
}

TEST_F(GameOverSummary, RoundsTheStretchTotalsInPlaceHalvesToEven)
{
	struct Case {
		float value;
		float rounded;
		const char *text;
		const char *why;
	};
	// 0.125 and 0.375 have exact binary forms, so they are true halves at two decimals. 12.5
	// hundredths go to 12 and 37.5 to 38, where rounding halves up would give 13 for the first.
	const Case cases[] = {
	    {0.125f, 0.12f, "0.12", "an exact half goes down to the even neighbour"},
	    {0.375f, 0.38f, "0.38", "an exact half goes up to the even neighbour"},
	    {2.3456f, 2.35f, "2.35", "not a half: nearest"},
	    {0.f, 0.f, "0", "nothing driven"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		game->currentMode = GameMode::TwoWay;
		game->totalDistanceCoveredWithTheSpeedOf100KM = c.value;
		game->totalCoveredDistanceInOppositeSide = c.value;
		ui->Gameover();
		EXPECT_EQ(Text("GameOver/OtherModes/Above100Km/Score"), c.text);
		EXPECT_EQ(Text("GameOver/OtherModes/OppositeDirection/Score"), c.text);
		// An exact comparison, which also shows that the summary writes the rounded number back to
		// the game manager and does not only format it for the label.
		EXPECT_EQ(game->totalDistanceCoveredWithTheSpeedOf100KM, c.rounded)
		    << "later readers see the rounded value";
		EXPECT_EQ(game->totalCoveredDistanceInOppositeSide, c.rounded);
	}
}

TEST_F(GameOverSummary, ShowsTheBadgesOfTheRide)
{
	struct Case {
		int mode;
		bool isHighScore;
		bool highScoreBadge, timeUpBadge;
		const char *why;
	};
	// The time-up badge depends on the mode and the high-score badge on the flag, independently of
	// each other, so a time trial can show both.
	const Case cases[] = {
	    {GameMode::OneWay, false, false, false, "a crash: no badge"},
	    {GameMode::TwoWay, true, true, false, "a new best"},
	    {GameMode::TimeTrial, false, false, true, "the time ran out"},
	    {GameMode::TimeTrial, true, true, true, "both"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		game->currentMode = c.mode;
		game->isHighScore = c.isHighScore;
		ui->Gameover();
		EXPECT_EQ(BadgeShown("HighScore"), c.highScoreBadge);
		EXPECT_EQ(BadgeShown("TimeUp"), c.timeUpBadge);
	}
}

TEST_F(GameOverSummary, DailyRideShowsItsCashAndCloseOvertakes)
{
	game->currentMode = GameMode::DailyReward;
	// The overtake count is never set here. The summary has to derive it from the score: 350 / 50
	// = 7.
	game->currentScore = 350.f; // 7 close overtakes of 50
	world->ads().ShowBanner();
	// Forgets the ShowBanner call just made, so that the list checked below holds only what
	// Gameover() causes.
	Ads().ClearCalls();
	ui->Gameover();
	EXPECT_TRUE(Object("GameOver/DailyRewardMode").ActiveSelf());
	EXPECT_FALSE(Object("GameOver/OtherModes").ActiveSelf());
	EXPECT_EQ(Text("GameOver/DailyRewardMode/Cash"), "350");
	EXPECT_EQ(Text("GameOver/DailyRewardMode/CloseOvertakes"), "7");
	EXPECT_TRUE(Ads().Calls().empty()) << "the banner of the ride stays up";
	// An empty call list alone would not prove that the banner was up in the first place.
	EXPECT_TRUE(Ads().IsBannerShown());
}
