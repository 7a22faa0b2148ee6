// SPDX-License-Identifier: MIT
#include "screens/GameOverView.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "platform/Advertising.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/ui/Label.h"

#include <string>

namespace {
	void SetShown(const Ref<GameObject> &object, bool shown)
	{
		// Scene references are optional here: an unset one is skipped, so a layout may leave out
		// badges or labels.
		if(object)
			object->SetActive(shown);
	}

	void ShowFloat(const Ref<Label> &label, float value)
	{
		if(label)
			label->SetText(NumberFormat::General(value));
	}

	void ShowInt(const Ref<Label> &label, int value)
	{
		if(label)
			label->SetText(std::to_string(value));
	}

	// Rounds a statistic in place, so the summary and every later reader see the same value;
	// the payout was made from the unrounded one.
	float RoundInPlace(float &value)
	{
		// 1.23456 is stored back as the float nearest 1.23; rounding it again on a second showing
		// changes nothing.
		value = static_cast<float>(NumberFormat::RoundToTwoDecimals(static_cast<double>(value)));
		return value;
	}
} // namespace

// Runs at each showing and reads rideRank only here, so a rank set while the summary is already up
// stays unseen until the next showing.
void GameOverView::OnEnable()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	if(game->currentMode == GameMode::DailyReward)
	{
		// Both layouts are set in either branch, because the previous showing may have left the
		// other one active.
		SetShown(dailyRewardMode, true);
		SetShown(otherModes, false);
		DailyRewardGameOver();
	}
	else
	{
		AssignTotalMoney();
		SetShown(otherModes, true);
		SetShown(dailyRewardMode, false);
	}
	if(rideRankLabel)
	{
		// Rank 0 clears the text as well as hiding the label, so no line from an earlier ride
		// remains.
		rideRankLabel->SetText(rideRank > 0 ? LeaderBoard::RankLine(rideRank, game->currentMode) : "");
		rideRankLabel->gameObject().SetActive(rideRank > 0);
	}
}

// More than a label fill: each call also requests an interstitial and writes rounded totals back
// to GameManager.
void GameOverView::AssignTotalMoney()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	ShowFloat(totalScore, game->currentScore);
	ShowInt(totalMoney, game->totalPriceEarningPerRide);
	ShowFloat(totalDistanceScore, game->totalDistanceCovered);
	ShowInt(totalDistanceMoney, game->totalDistancePriceEarning);
	ShowInt(closeOvertakeScore, game->closeOvertakes);
	ShowInt(closeOvertakeMoney, game->closeOvertakePriceEarning);
	ShowFloat(above100KmScore, RoundInPlace(game->totalDistanceCoveredWithTheSpeedOf100KM));
	ShowInt(above100KmMoney, game->keepAbove100KMPriceEarning);
	ShowFloat(oppositeDirectionScore, RoundInPlace(game->totalCoveredDistanceInOppositeSide));
	ShowInt(oppositeDirectionMoney, game->oppositeDirectionPriceEarning);

	// Reached only from the itemised branch; the daily ride's summary leaves the banner alone and
	// requests no interstitial.
	world().ads().HideBanner();
	world().ads().ShowInterstitial();

	SetShown(highScoreSprite, game->isHighScore);
	SetShown(timeUpSprite, game->currentMode == GameMode::TimeTrial);
}

void GameOverView::DailyRewardGameOver()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	ShowFloat(totalMoneyEarnedInDailyReward, game->currentScore);
	// The count is derived from the cash, not read from closeOvertakes: a score of 150 at 50 each
	// shows 3.
	ShowFloat(totalCloseOvertakesInDailyReward,
	          game->currentScore / static_cast<float>(Constants::DAILY_REWARDS_CLOSEOVERTAKE_POINTS));
}
