// SPDX-License-Identifier: MIT
// The UIManager's handlers of the home screen: play, options, achievements, leaderboard, quit.
#include "audio/SoundManager.h"
#include "platform/Advertising.h"
#include "platform/World.h"
#include "screens/DebugView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}
} // namespace

void UIManager::OnPlay()
{
	world().ads().FetchInterstitial();
	SetShown(panelHome, false);
	SetShown(panelLoading, true);
	StartRoutine("Loading", Loading(carSelectionObject));
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
}

void UIManager::OnOptions()
{
	if(optionViewObject)
		SetShown(optionViewObject->inGamePlayOptions, false);
	SetShown(OptionsObject(), true);
	SetShown(panelHome, false);
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
}

void UIManager::OnAchievements()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	// A layout without the screen keeps home shown rather than leave the player on nothing.
	if(!panelAchievements)
		return;
	SetShown(panelHome, false);
	SetShown(panelAchievements, true);
}

void UIManager::OnLeaderBoard()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	DebugView::Log("LeaderBoard");
	// A layout without the screen keeps home shown rather than leave the player on nothing.
	if(!panelLeaderBoard)
		return;
	SetShown(panelHome, false);
	SetShown(panelLeaderBoard, true);
}

void UIManager::OnQuit()
{
	purchaseFlow.OnQuit();
}
