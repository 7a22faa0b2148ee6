// SPDX-License-Identifier: MIT
#pragma once

#include "achievements/GameCentreManager.h"

class GameManager;

// The table of achievements: each one's key in the store, its flag on GameCentreManager,
// its group and its condition on the ride's statistics. Pure data and rules; no world.
struct Achievement {
	enum class Group { Speed, CloseOvertakes, Distance, SpeedyOvertakes, WrongSide, Other };
	const char *key;  // spelled exactly as stored
	bool GameCentreManager::*flag;
	Group group;
	const char *title;
	const char *description;
	bool (*condition)(const GameManager &game);
};

// All 25, grouped, each group in tier order (the list order of the achievements screen).
const std::vector<Achievement> &AchievementTable();
