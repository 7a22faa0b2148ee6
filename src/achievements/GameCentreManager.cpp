// SPDX-License-Identifier: MIT
#include "achievements/GameCentreManager.h"

#include "achievements/Achievements.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"

namespace {
	// s between two checks.
	constexpr float CHECK_INTERVAL = 1.f;

	// The keys this file names are the table's own, so a miss is a typo here.
	const Achievement &Find(const char *key)
	{
		const Achievement *found = FindAchievement(key);
		// A miss falls back to the first row, SpeedyBegginer, so the reference is valid whatever
		// the key.
		return found ? *found : AchievementTable().front();
	}
} // namespace

void GameCentreManager::Awake()
{
	// Has to come before the first check: with the flags still false, tiers granted in an earlier
	// session would be granted and written again.
	RestoreAllAchievementsData();
}

void GameCentreManager::Start()
{
	StartRoutine("CheckAchievements", CheckAchievements());
}

Routine GameCentreManager::CheckAchievements()
{
	// Checks first and waits afterwards. Conditions are sampled, not tracked, so a speed reached
	// and lost between two checks earns nothing.
	for(;;)
	{
		CheckAllAchievements();
		co_await WaitForSeconds{CHECK_INTERVAL};
	}
}

// One call for each value of Achievement::Group; a new group needs its own call here, or its flags
// stay false after a restart.
void GameCentreManager::RestoreAllAchievementsData()
{
	RestoreSpeedAchievementsData();
	RestoreClosecOvertakesAchievementsData();
	RestoreDistanceAchievementsData();
	RestoreSpeedAndCloseOvertakeAchievementsData();
	RestoreWrongSideAchievementsData();
	RestoreOtherAchievementsData();
}

namespace {
	void Restore(GameCentreManager &manager, Achievement::Group group)
	{
		// A key that was never stored reads as 0 and so as not achieved; any other number counts
		// as achieved.
		PrefStore &prefs = World::Current().prefs();
		for(const Achievement &achievement : AchievementTable())
			if(achievement.group == group)
				manager.*achievement.flag = prefs.GetInt(achievement.key, 0) != 0;
	}

	// Sets the flag and the stored value together, so the running game and the next restore agree.
	// Repeating it for the same achievement changes nothing.
	void Grant(GameCentreManager &manager, const Achievement &achievement)
	{
		manager.*achievement.flag = true;
		World::Current().prefs().SetInt(achievement.key, 1);
	}

	// The gated groups: the first tier is granted when the gate has held; otherwise the
	// first later tier not yet granted whose condition holds.
	void CheckTiers(GameCentreManager &manager, Achievement::Group group, bool firstTierIsGate)
	{
		const GameManager *game = GameManager::Instance();
		if(!game)
			return;
		bool first = true;
		for(const Achievement &achievement : AchievementTable())
		{
			if(achievement.group != group)
				continue;
			// Noted before the flag is tested, so a first tier already granted still uses up its
			// place. Otherwise the gate would pass to the second tier and grant it without its
			// condition.
			const bool isFirst = first;
			first = false;
			if(manager.*achievement.flag)
				continue;
			if((isFirst && firstTierIsGate) || achievement.condition(*game))
			{
				Grant(manager, achievement);
				// One grant per call. With a distance of 25 and nothing granted, this check gives
				// BronzeMedal and the next one SilverMedal.
				return;
			}
		}
	}
} // namespace

void GameCentreManager::RestoreSpeedAchievementsData()
{
	Restore(*this, Achievement::Group::Speed);
}

void GameCentreManager::RestoreClosecOvertakesAchievementsData()
{
	Restore(*this, Achievement::Group::CloseOvertakes);
}

void GameCentreManager::RestoreDistanceAchievementsData()
{
	Restore(*this, Achievement::Group::Distance);
}

void GameCentreManager::RestoreSpeedAndCloseOvertakeAchievementsData()
{
	Restore(*this, Achievement::Group::SpeedyOvertakes);
}

void GameCentreManager::RestoreWrongSideAchievementsData()
{
	Restore(*this, Achievement::Group::WrongSide);
}

void GameCentreManager::RestoreOtherAchievementsData()
{
	Restore(*this, Achievement::Group::Other);
}

void GameCentreManager::CheckAllAchievements()
{
	const GameManager *game = GameManager::Instance();
	if(!game)
		return;
	// Each gate below repeats the first threshold of its group, since CheckTiers then grants that
	// tier unasked. For whole counts, more than 9 is the table's 10 or more.
	if(game->totalCoveredDistanceInOppositeSide >= 50.f)
		CheckWrongSideAchievements();
	if(game->CurrentSpeedPerKM >= 100)
		CheckSpeedAchievements();
	if(game->closeOvertakes > 9)
		CheckCloseOvertakeAchievements();
	if(game->totalDistanceCovered >= 5.f)
		CheckDistanceAchievements();
	// No gate here: the tiers of this group each read a different counter, so CheckTiers tests
	// every condition, and a later tier can be granted before an earlier one.
	CheckSpeedyOvertakeAchievements();
	CheckOtherAchievements();
	if(game->isAllCarsUnlocked)
		CheckUnlockCarsAchivemment();
	if(game->isAllEnvironmentsUnLocked)
		CheckUnlockEnvironmentsAchievements();
}

// Expects the caller to have tested the gate; called on its own, it would grant WrongSideBegginer
// at any distance. The same holds for the speed, close overtake and distance checks.
void GameCentreManager::CheckWrongSideAchievements()
{
	CheckTiers(*this, Achievement::Group::WrongSide, true);
}

void GameCentreManager::CheckSpeedAchievements()
{
	CheckTiers(*this, Achievement::Group::Speed, true);
}

void GameCentreManager::CheckCloseOvertakeAchievements()
{
	CheckTiers(*this, Achievement::Group::CloseOvertakes, true);
}

void GameCentreManager::CheckDistanceAchievements()
{
	CheckTiers(*this, Achievement::Group::Distance, true);
}

void GameCentreManager::CheckSpeedyOvertakeAchievements()
{
	CheckTiers(*this, Achievement::Group::SpeedyOvertakes, false);
}

void GameCentreManager::CheckOtherAchievements()
{
	// The score achievements are written again on every check whose condition holds.
	const GameManager *game = GameManager::Instance();
	if(!game)
		return;
	// Named one by one because the group also holds the two unlock achievements, which have their
	// own methods.
	for(const char *key : {"EndlessOneWay", "EndlessTwoWay"})
	{
		const Achievement &achievement = Find(key);
		if(achievement.condition(*game))
			Grant(*this, achievement);
	}
}

void GameCentreManager::CheckUnlockCarsAchivemment()
{
	// Tests only the flag, which spares a write on every later check; that all cars are unlocked
	// is for the caller to establish.
	if(!isUnlockAllCarsAchieved)
		Grant(*this, Find("UnlockAllCars"));
}

void GameCentreManager::CheckUnlockEnvironmentsAchievements()
{
	if(!isUnlockedAllEnvironmentsAchieved)
		Grant(*this, Find("UnlockAllEnvironments"));
}

bool GameCentreManager::IsAchieved(std::string_view key) const
{
	const Achievement *achievement = FindAchievement(key);
	// An unknown key gives false, and the null test must come first because the flag is reached
	// through the row.
	return achievement && this->*achievement->flag;
}

int GameCentreManager::AchievedCount() const
{
	int count = 0;
	// Counts the flags in memory and not the store, so grants made since the restore are included.
	for(const Achievement &achievement : AchievementTable())
		count += this->*achievement.flag ? 1 : 0;
	return count;
}
