// SPDX-License-Identifier: MIT
#include "achievements/Achievements.h"

#include "core/GameManager.h"
#include "core/GameMode.h"

namespace {
	using G = Achievement::Group;
	using M = GameCentreManager;

	// Scores above which the endless modes' achievements are earned.
	constexpr float ONE_WAY_SCORE = 100000.f;
	constexpr float TWO_WAY_SCORE = 200000.f;
}

const std::vector<Achievement> &AchievementTable()
{
	static const std::vector<Achievement> table = {
		{"SpeedyBegginer", &M::isSpeedyBegginerAchieved, G::Speed, "Speedy Beginner", "Reach 100 km/h",
		 [](const GameManager &g) { return g.CurrentSpeedPerKM >= 100; }},
		{"SpeedyHero", &M::isSpeedyHeroAchieved, G::Speed, "Speedy Hero", "Reach 130 km/h",
		 [](const GameManager &g) { return g.CurrentSpeedPerKM >= 130; }},
		{"SpeedyMaster", &M::isSpeedyMasterAchieved, G::Speed, "Speedy Master", "Reach 150 km/h",
		 [](const GameManager &g) { return g.CurrentSpeedPerKM >= 150; }},
		{"SpeedyKing", &M::isSpeedyKingAchieved, G::Speed, "Speedy King", "Reach 200 km/h",
		 [](const GameManager &g) { return g.CurrentSpeedPerKM >= 200; }},
		{"CloseOvertakeBegginer", &M::isCloseOvertakeBegginerAchieved, G::CloseOvertakes, "Close Call Beginner",
		 "10 close overtakes in a ride", [](const GameManager &g) { return g.closeOvertakes >= 10; }},
		{"CloseOvertakeHero", &M::isCloseOvertakeHeroAchieved, G::CloseOvertakes, "Close Call Hero",
		 "30 close overtakes in a ride", [](const GameManager &g) { return g.closeOvertakes >= 30; }},
		{"CloseOvertakeMaseter", &M::isCloseOvertakeMasterAchieved, G::CloseOvertakes, "Close Call Master",
		 "80 close overtakes in a ride", [](const GameManager &g) { return g.closeOvertakes >= 80; }},
		{"CloseOvertakeKing", &M::isCloseOvertakeKingAchieved, G::CloseOvertakes, "Close Call King",
		 "120 close overtakes in a ride", [](const GameManager &g) { return g.closeOvertakes >= 120; }},
		{"BronzeMedal", &M::isBronzeMedalAchieved, G::Distance, "Bronze Medal", "Drive 5 km in a ride",
		 [](const GameManager &g) { return g.totalDistanceCovered >= 5.f; }},
		{"SilverMedal", &M::isSilverMedalAchieved, G::Distance, "Silver Medal", "Drive 20 km in a ride",
		 [](const GameManager &g) { return g.totalDistanceCovered >= 20.f; }},
		{"GoldMedal", &M::isGoldMedalAchieved, G::Distance, "Gold Medal", "Drive 50 km in a ride",
		 [](const GameManager &g) { return g.totalDistanceCovered >= 50.f; }},
		{"PlatinumMedal", &M::isPlatinumMedalAchieved, G::Distance, "Platinum Medal", "Drive 100 km in a ride",
		 [](const GameManager &g) { return g.totalDistanceCovered >= 100.f; }},
		{"TheImpossible", &M::isTheImpossibleAchieved, G::Distance, "The Impossible", "Drive 500 km in a ride",
		 [](const GameManager &g) { return g.totalDistanceCovered >= 500.f; }},
		{"SpeedyOvertakeBegginer", &M::isSpeedyCloseOvertakeBegginerAchieved, G::SpeedyOvertakes,
		 "Speedy Overtake Beginner", "12 close overtakes above 100 km/h",
		 [](const GameManager &g) { return g.overtakeWith100KmSpeed >= 12; }},
		{"SpeedyOvertakeHero", &M::isSpeedyCloseOvertakeHeroAchieved, G::SpeedyOvertakes, "Speedy Overtake Hero",
		 "25 close overtakes above 140 km/h", [](const GameManager &g) { return g.overtakeWith140KmSpeed >= 25; }},
		{"SpeedyOvertakeMaster", &M::isSpeedyCloseOvertakeMasterAchieved, G::SpeedyOvertakes,
		 "Speedy Overtake Master", "75 close overtakes above 175 km/h",
		 [](const GameManager &g) { return g.overtakeWith175KmSpeed >= 75; }},
		{"SpeedyOvertakeKing", &M::isSpeedyCloseOvertakeKingAchieved, G::SpeedyOvertakes, "Speedy Overtake King",
		 "100 close overtakes above 200 km/h", [](const GameManager &g) { return g.overtakeWith200KmSpeed >= 100; }},
		{"WrongSideBegginer", &M::isWrongSideBegginerAchieved, G::WrongSide, "Wrong Side Beginner",
		 "Drive 50 in the oncoming lanes", [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 50.f; }},
		{"WrongSideHero", &M::isWrongSideHeroAchieved, G::WrongSide, "Wrong Side Hero",
		 "Drive 150 in the oncoming lanes",
		 [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 150.f; }},
		{"WrongSideMaster", &M::isWrongSideMasterAchieved, G::WrongSide, "Wrong Side Master",
		 "Drive 250 in the oncoming lanes",
		 [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 250.f; }},
		{"WrongSideKing", &M::isWrongSideKingAchieved, G::WrongSide, "Wrong Side King",
		 "Drive 350 in the oncoming lanes",
		 [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 350.f; }},
		{"EndlessOneWay", &M::isEndlessOneWayAchieved, G::Other, "Endless One Way", "Score over 100000 in One Way",
		 [](const GameManager &g) { return g.currentMode == GameMode::OneWay && g.currentScore > ONE_WAY_SCORE; }},
		{"EndlessTwoWay", &M::isEndlessTwoWayAchieved, G::Other, "Endless Two Way", "Score over 200000 in Two Way",
		 [](const GameManager &g) { return g.currentMode == GameMode::TwoWay && g.currentScore > TWO_WAY_SCORE; }},
		{"UnlockAllEnvironments", &M::isUnlockedAllEnvironmentsAchieved, G::Other, "Explorer",
		 "Unlock every environment", [](const GameManager &g) { return g.isAllEnvironmentsUnLocked; }},
		{"UnlockAllCars", &M::isUnlockAllCarsAchieved, G::Other, "Collector", "Buy every car",
		 [](const GameManager &g) { return g.isAllCarsUnlocked; }},
	};
	return table;
}
