// SPDX-License-Identifier: MIT
// The UIManager's handlers of the environment choice: one handler for every tile, the
// environments as the scene read them from content/environments.json.
#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "garage/EnvironmentSelection.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	constexpr int LOCKED = 1; // the stored lock value of a locked environment; absent means locked

} // namespace

void UIManager::OnEnvironmentBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelModeSelection, true);
	SetShown(panelEnvironment, false);
}

void UIManager::ShowwEnvironmentPanel()
{
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
	SetShown(panelEnvironment, true);
	SetShown(panelModeSelection, false);
}

void UIManager::LoadCurrentEnvironment(int levelNo, bool flag)
{
	if(GameManager *game = world().Service<GameManager>())
		game->isCityNight = flag;
	SetShown(panelEnvironment, false);
	StartRoutine("LoadLevel", LoadLevel(levelNo, true));
}

void UIManager::OnEnvironment(int environmentId)
{
	if(environmentId < 0 || environmentId >= static_cast<int>(environments.size()))
	{
		Log::Error("UIManager: no environment " + std::to_string(environmentId) + " (" +
		           std::to_string(environments.size()) + " tiles); no ride starts");
		return;
	}
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
	const RideEnvironment &environment = environments[static_cast<size_t>(environmentId)];
	if(environment.isLockable)
		ChooseLockableEnvironment(environment);
	else
		LoadCurrentEnvironment(environment.level, environment.isNight);
}

bool UIManager::IsEnvironmentLocked(int environmentId) const
{
	const std::string key = std::string(PrefKeys::EnvironmentPrefix) + std::to_string(environmentId);
	return world().prefs().GetInt(key, LOCKED) == LOCKED;
}

void UIManager::ChooseLockableEnvironment(const RideEnvironment &environment)
{
	// The pressed entry carries the lock and the price; without one (a layout with no garage
	// store) the stored lock decides and a locked environment cannot be bought here.
	EnvironmentSelection *entry =
	    Button::current ? Button::current->gameObject().GetComponent<EnvironmentSelection>() : nullptr;
	if(entry)
	{
		if(entry->IsLocked())
		{
			purchaseFlow.OnUnlockEnvironment({entry->price, entry->environmentId, true},
			                                 environment.unlockQuestion);
			return;
		}
	}
	else if(IsEnvironmentLocked(environment.environmentId))
	{
		Log::Info(environment.caption + " is locked (store key \"" + PrefKeys::EnvironmentPrefix +
		          std::to_string(environment.environmentId) +
		          "\" is 1 or absent) and its button has no entry to buy it with");
		return;
	}
	LoadCurrentEnvironment(environment.level, environment.isNight);
}
