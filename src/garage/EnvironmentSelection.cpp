// SPDX-License-Identifier: MIT
#include "garage/EnvironmentSelection.h"

#include "core/GameManager.h"
#include "garage/UpgradeManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

#include <string>

// Keeps the lock of each environment and sells environments for in-game money. A purchase goes
// through UnLockEnvironment, which checks the id and the balance, pays, clears the entry's lock
// with SetIsLocked and then recounts the unlocked entries for the flag in GameManager. The setter
// hands the new value to UpgradeManager but does not touch the overlay, which follows the lock
// when CheckForLock runs, as OnEnable does.
void EnvironmentSelection::SetIsLocked(bool value)
{
	isLocked = value;
	UpgradeManager::StoreEnvironmentLock(environmentId, isLocked);
}

void EnvironmentSelection::CheckForLock()
{
	if(GameObject *lock = environmentLock.Get())
		lock->SetActive(isLocked);
}

void EnvironmentSelection::OnEnable()
{
	CheckForLock();
}

bool EnvironmentSelectionView::UnLockEnvironment(int environmentId, int environmentPrice)
{
	// The range test comes first because the index is valid only inside the vector; an empty
	// reference at a valid index also counts as unknown.
	const bool isKnown = environmentId >= 0 && environmentId < static_cast<int>(Environments.size()) &&
	                     Environments[static_cast<size_t>(environmentId)].Get();
	if(!isKnown)
	{
		Log::Error("EnvironmentSelectionView: no environment " + std::to_string(environmentId) + " (" +
		           std::to_string(Environments.size()) + " entries); nothing bought");
		return false;
	}
	GameManager *game = GameManager::Instance();
	if(!game || game->PlayerMoney() < static_cast<float>(environmentPrice))
		return false;
	game->SetPlayerMoney(game->PlayerMoney() - static_cast<float>(environmentPrice));
	Environments[static_cast<size_t>(environmentId)].Get()->SetIsLocked(false);
	CheckForAllEnvironmentsUnlockAchievement();
	return true;
}

void EnvironmentSelectionView::CheckForAllEnvironmentsUnlockAchievement()
{
	int unlocked = 0;
	for(const Ref<EnvironmentSelection> &entry : Environments)
	{
		// Counting stops at the first locked or empty entry, so open, locked, open gives 1, which
		// differs from the size 3 and leaves the flag false.
		if(!entry.Get() || entry.Get()->IsLocked())
			break;
		++unlocked;
	}
	if(GameManager *game = GameManager::Instance())
		game->isAllEnvironmentsUnLocked =
		    !Environments.empty() && unlocked == static_cast<int>(Environments.size());
}
