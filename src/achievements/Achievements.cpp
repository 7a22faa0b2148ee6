// SPDX-License-Identifier: MIT
#include "achievements/Achievements.h"

#include "core/GameManager.h"
#include "core/GameMode.h"

namespace {
	using G = Achievement::Group;
	using M = GameCentreManager;

	// Scores above which the endless modes' achievements are earned.
	constexpr float ONE_WAY_SCORE = 100000.f;
	// Compared with a strict >, so a score of exactly 200000 does not earn the achievement and
	// 200001 does.
	constexpr float TWO_WAY_SCORE = 200000.f;
} // namespace

// The order of rows within a group matters: GameCentreManager grants at most one tier of a group
// per check and takes the first open row that qualifies. At a speed of 160 with nothing granted,
// three checks in a row grant SpeedyBegginer, SpeedyHero and SpeedyMaster, while SpeedyKing waits
// for 200. The first threshold of the Speed, CloseOvertakes, Distance and WrongSide groups is
// repeated as a gate in CheckAllAchievements, which grants that tier without calling its
// condition, so the two must change together.
const std::vector<Achievement> &AchievementTable()
{
	// Built on the first call and never changed, so references and pointers to its rows stay valid
	// while the game runs. A key is also the name its grant is stored under; respelling one would
	// make earlier grants read as not achieved. The conditions are lambdas without captures
	// because the field is a plain function pointer: all they can look at is the GameManager
	// passed in.
	static const std::vector<Achievement> table = {
	    {"SpeedyBegginer", &M::isSpeedyBeginnerAchieved, G::Speed,
	     [](const GameManager &g) { return g.CurrentSpeedPerKM >= 100; }},
	    {"SpeedyHero", &M::isSpeedyHeroAchieved, G::Speed,
	     [](const GameManager &g) { return g.CurrentSpeedPerKM >= 130; }},
	    {"SpeedyMaster", &M::isSpeedyMasterAchieved, G::Speed,
	     [](const GameManager &g) { return g.CurrentSpeedPerKM >= 150; }},
	    {"SpeedyKing", &M::isSpeedyKingAchieved, G::Speed,
	     [](const GameManager &g) { return g.CurrentSpeedPerKM >= 200; }},
	    {"CloseOvertakeBegginer", &M::isCloseOvertakeBeginnerAchieved, G::CloseOvertakes,
	     [](const GameManager &g) { return g.closeOvertakes >= 10; }},
	    {"CloseOvertakeHero", &M::isCloseOvertakeHeroAchieved, G::CloseOvertakes,
	     [](const GameManager &g) { return g.closeOvertakes >= 30; }},
	    {"CloseOvertakeMaseter", &M::isCloseOvertakeMasterAchieved, G::CloseOvertakes,
	     [](const GameManager &g) { return g.closeOvertakes >= 80; }},
	    {"CloseOvertakeKing", &M::isCloseOvertakeKingAchieved, G::CloseOvertakes,
	     [](const GameManager &g) { return g.closeOvertakes >= 120; }},
	    {"BronzeMedal", &M::isBronzeMedalAchieved, G::Distance,
	     [](const GameManager &g) { return g.totalDistanceCovered >= 5.f; }},
	    {"SilverMedal", &M::isSilverMedalAchieved, G::Distance,
	     [](const GameManager &g) { return g.totalDistanceCovered >= 20.f; }},
	    {"GoldMedal", &M::isGoldMedalAchieved, G::Distance,
	     [](const GameManager &g) { return g.totalDistanceCovered >= 50.f; }},
	    {"PlatinumMedal", &M::isPlatinumMedalAchieved, G::Distance,
	     [](const GameManager &g) { return g.totalDistanceCovered >= 100.f; }},
	    {"TheImpossible", &M::isTheImpossibleAchieved, G::Distance,
	     [](const GameManager &g) { return g.totalDistanceCovered >= 500.f; }},
	    {"SpeedyOvertakeBegginer", &M::isSpeedyCloseOvertakeBeginnerAchieved, G::SpeedyOvertakes,
	     [](const GameManager &g) { return g.overtakeWith100KmSpeed >= 12; }},
	    {"SpeedyOvertakeHero", &M::isSpeedyCloseOvertakeHeroAchieved, G::SpeedyOvertakes,
	     [](const GameManager &g) { return g.overtakeWith140KmSpeed >= 25; }},
	    {"SpeedyOvertakeMaster", &M::isSpeedyCloseOvertakeMasterAchieved, G::SpeedyOvertakes,
	     [](const GameManager &g) { return g.overtakeWith175KmSpeed >= 75; }},
	    {"SpeedyOvertakeKing", &M::isSpeedyCloseOvertakeKingAchieved, G::SpeedyOvertakes,
	     [](const GameManager &g) { return g.overtakeWith200KmSpeed >= 100; }},
	    {"WrongSideBegginer", &M::isWrongSideBeginnerAchieved, G::WrongSide,
	     [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 50.f; }},
	    {"WrongSideHero", &M::isWrongSideHeroAchieved, G::WrongSide,
	     [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 150.f; }},
	    {"WrongSideMaster", &M::isWrongSideMasterAchieved, G::WrongSide,
	     [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 250.f; }},
	    {"WrongSideKing", &M::isWrongSideKingAchieved, G::WrongSide,
	     [](const GameManager &g) { return g.totalCoveredDistanceInOppositeSide >= 350.f; }},
	    {"EndlessOneWay", &M::isEndlessOneWayAchieved, G::Other,
	     [](const GameManager &g) {
		     // The mode is part of the rule: the same score in another mode earns nothing here.
		     return g.currentMode == GameMode::OneWay && g.currentScore > ONE_WAY_SCORE;
	     }},
	    {"EndlessTwoWay", &M::isEndlessTwoWayAchieved, G::Other,
	     [](const GameManager &g) {
		     return g.currentMode == GameMode::TwoWay && g.currentScore > TWO_WAY_SCORE;
	     }},
	    {"UnlockAllEnvironments", &M::isUnlockedAllEnvironmentsAchieved, G::Other,
	     [](const GameManager &g) { return g.isAllEnvironmentsUnLocked; }},
	    {"UnlockAllCars", &M::isUnlockAllCarsAchieved, G::Other,
	     [](const GameManager &g) { return g.isAllCarsUnlocked; }},
	};
	return table;
}

const Achievement *FindAchievement(std::string_view key)
{
	// A linear search that compares the characters, case included, and not the pointers, so a key
	// read from a file matches the literal in the table.
	for(const Achievement &achievement : AchievementTable())
		if(key == achievement.key)
			return &achievement;
	// Callers must handle the null: the list reader reports the key, and IsAchieved answers false.
	return nullptr;
}
