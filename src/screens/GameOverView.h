// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class GameObject;
class Label;

// The end-of-ride summary on UIManager's panelGameOver. Each time it is shown it itemises
// what the ride earned (computed earlier by GameManager's payout), flags a new high score and,
// in TimeTrial, that the time ran out; the daily ride has a layout of its own with the cash
// earned and the number of close overtakes. It computes nothing new.
class GameOverView : public Component {
public:
	Ref<GameObject> highScoreSprite; // the new-high-score badge
	Ref<Label> totalScore;
	Ref<Label> totalMoney;
	Ref<Label> totalDistanceScore;
	Ref<Label> totalDistanceMoney;
	Ref<Label> closeOvertakeScore;
	Ref<Label> closeOvertakeMoney;
	Ref<Label> above100KmScore;
	Ref<Label> above100KmMoney;
	Ref<Label> oppositeDirectionScore;
	Ref<Label> oppositeDirectionMoney;
	Ref<GameObject> timeUpSprite;    // the time-ran-out badge
	Ref<GameObject> otherModes;      // the layout of modes 1 to 3
	Ref<GameObject> dailyRewardMode; // the layout of the daily ride
	Ref<Label> totalMoneyEarnedInDailyReward;
	Ref<Label> totalCloseOvertakesInDailyReward;
	// "3rd best One Way ride" while the ride ranks among the leaderboard's kept rides; hidden otherwise.
	Ref<Label> rideRankLabel;
	// The ride's rank in its mode on the leaderboard (1 for the best), 0 when it is not on it;
	// set when the ride is recorded, just before the summary is shown.
	int rideRank = 0;

	// Fills the itemised layout (floats in the general format, integers in plain decimal),
	// rounding the two stretch totals of GameManager to two decimals in place; hides the
	// banner, shows an interstitial, and sets the two badges.
	void AssignTotalMoney();
	// Fills the daily layout: the score is the cash, the score / 50 the close overtakes.
	void DailyRewardGameOver();

protected:
	void OnEnable() override;
};
