// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

// One entry of the environment screen: the environment's number, price and lock. The lock
// setter stores the value and writes the "Environment<n>" key through the garage data store;
// when enabled the entry shows its lock overlay exactly when it is locked.
class EnvironmentSelection : public Component {
public:
	int price = 0;                   // money
	Ref<GameObject> environmentLock; // the lock overlay
	int environmentId = 0;           // its place in the environment list; its index in both arrays

	bool IsLocked() const { return isLocked; }
	// Stores the value, then UpgradeManager::UpdateEnvironmentDetails(*this) writes the key.
	void SetIsLocked(bool value);
	// Shows environmentLock exactly when locked.
	void CheckForLock();

protected:
	void OnEnable() override;

private:
	bool isLocked = true;
};

// The environment screen's purchases.
class EnvironmentSelectionView : public Component {
public:
	std::vector<Ref<EnvironmentSelection>> Environments; // indexed by environmentId

	// With money >= price: deducts it (raising onUpdatePlayerMoney), unlocks the entry, runs the
	// all-environments check and returns true; the caller then reloads the screen. Otherwise
	// nothing changes and it returns false. An id outside Environments logs an error and fails.
	bool UnLockEnvironment(int environmentId, int environmentPrice);
	// GameManager.isAllEnvironmentsUnLocked = the leading run of unlocked entries is every entry.
	void CheckForAllEnvironmentsUnlockAchievement();
};
