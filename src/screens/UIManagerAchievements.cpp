// SPDX-License-Identifier: MIT
// The UIManager's handler of the achievements screen.
#include "audio/SoundManager.h"
#include "screens/UIManager.h"

#include <string>

void UIManager::OnAchievementsBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelAchievements, false);
	SetShown(panelHome, true);
}
