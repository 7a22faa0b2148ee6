// SPDX-License-Identifier: MIT
#pragma once

#include "achievements/GameCentreManager.h"

#include <string_view>
#include <vector>

class GameManager;

// The table of achievements: each one's key in the store, its flag on GameCentreManager,
// its group and its condition on the ride's statistics. Pure data and rules; no world. What
// the achievements screen calls them comes from content/achievements.json (AchievementList.h).
struct Achievement {
	enum class Group { Speed, CloseOvertakes, Distance, SpeedyOvertakes, WrongSide, Other };
	const char *key; // spelled exactly as stored
	bool GameCentreManager::*flag;
	Group group;
	bool (*condition)(const GameManager &game);
};

// All 25, grouped, each group in tier order.
const std::vector<Achievement> &AchievementTable();

// The entry of the stored key, spelled exactly as stored; null for any other text.
const Achievement *FindAchievement(std::string_view key);
