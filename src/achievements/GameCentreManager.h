// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <string_view>

// The 25 local achievements. Once a second it looks at the ride's statistics and the two
// garage flags in GameManager, grants at most one tier per group, and keeps each grant as a
// flag and as an integer 1 in the store under the achievement's key. At creation it restores
// the flags, so each achievement is earned once per installation (the two score
// achievements are written again whenever their condition holds).
class GameCentreManager : public Component {
public:
	// One flag per achievement; writing a flag does not touch the store.
	bool isSpeedyBeginnerAchieved = false;
	bool isBronzeMedalAchieved = false;
	bool isWrongSideBeginnerAchieved = false;
	bool isCloseOvertakeBeginnerAchieved = false;
	bool isUnlockedAllEnvironmentsAchieved = false;
	bool isSpeedyCloseOvertakeBeginnerAchieved = false;
	bool isSpeedyHeroAchieved = false;
	bool isCloseOvertakeHeroAchieved = false;
	bool isSilverMedalAchieved = false;
	bool isWrongSideHeroAchieved = false;
	bool isSpeedyCloseOvertakeHeroAchieved = false;
	bool isSpeedyMasterAchieved = false;
	bool isCloseOvertakeMasterAchieved = false;
	bool isGoldMedalAchieved = false;
	bool isWrongSideMasterAchieved = false;
	bool isUnlockAllCarsAchieved = false;
	bool isSpeedyCloseOvertakeMasterAchieved = false;
	bool isSpeedyKingAchieved = false;
	bool isCloseOvertakeKingAchieved = false;
	bool isPlatinumMedalAchieved = false;
	bool isWrongSideKingAchieved = false;
	bool isSpeedyCloseOvertakeKingAchieved = false;
	bool isEndlessOneWayAchieved = false;
	bool isEndlessTwoWayAchieved = false;
	bool isTheImpossibleAchieved = false;

	// Restores every flag from the store: a stored value other than 0 counts as granted.
	void RestoreAllAchievementsData();
	void RestoreSpeedAchievementsData();
	void RestoreClosecOvertakesAchievementsData();
	void RestoreDistanceAchievementsData();
	void RestoreSpeedAndCloseOvertakeAchievementsData();
	void RestoreWrongSideAchievementsData();
	void RestoreOtherAchievementsData();

	// One check of every group, in the game's order; each group grants at most one tier.
	void CheckAllAchievements();
	void CheckWrongSideAchievements();
	void CheckSpeedAchievements();
	void CheckCloseOvertakeAchievements();
	void CheckDistanceAchievements();
	void CheckSpeedyOvertakeAchievements();
	void CheckOtherAchievements();
	void CheckUnlockCarsAchivemment();
	void CheckUnlockEnvironmentsAchievements();

	// Whether the achievement stored under key is granted; false for a key that is none of
	// the 25 (spelled as stored, "CloseOvertakeMaseter" included).
	bool IsAchieved(std::string_view key) const;
	// How many of the 25 are granted, 0-25.
	int AchievedCount() const;

protected:
	void Awake() override;
	void Start() override;

private:
	// The routine started before the first frame: check, then wait a second, for good.
	Routine CheckAchievements();
};
