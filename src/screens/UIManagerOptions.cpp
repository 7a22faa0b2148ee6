// SPDX-License-Identifier: MIT
// The UIManager's handlers of the options screen and its video page: the control choices, music
// and sound, back.
#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "screens/InGamePlayView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"
#include "screens/VideoView.h"

#include <string>

namespace {
	void OtherButtonsSound()
	{
		if(SoundManager *sound = World::CurrentService<SoundManager>())
			sound->OtherButtonsSound();
	}
} // namespace

void UIManager::OnOptionsBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(OptionsObject(), false);
	// OnPauseOptions sets this flag, so back leads to the pause panel during a ride and to home
	// otherwise.
	if(isFromInGamePlay)
	{
		SetShown(panelPause, true);
		// The steering or throttle choice may have changed in the options, so the ride's controls
		// are activated again.
		if(inGamePlayViewObject)
			inGamePlayViewObject->ActivateCurrentControl();
	}
	else
		SetShown(panelHome, true);
	// Cleared on each way out; otherwise options opened later from home would lead back to the
	// pause panel.
	isFromInGamePlay = false;
}

// The options stay shown underneath, so OnVideoBack only has to hide the video page.
void UIManager::OnVideo()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	SetShown(VideoObject(), true);
}

void UIManager::OnVideoBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(VideoObject(), false);
}

void UIManager::OnMusicOnOff()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnMusicOnOff();
}

void UIManager::OnSoundOnOff()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnSoundOnOff();
}

// Plays no button sound, unlike the switches; the same goes for the sound volume.
void UIManager::OnMusicVolumeChange()
{
	if(optionViewObject)
		optionViewObject->OnMusicVolumeChange();
}

void UIManager::OnSoundVolumeChange()
{
	if(optionViewObject)
		optionViewObject->OnSoundVolumeChange();
}

void UIManager::OnAcceleration()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnAcceleration();
}

void UIManager::OnSteering()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnSteering();
}

// The options view makes the change when there is one. Only without it is the game's setting
// flipped here, so one press never switches twice.
void UIManager::OnFlasher()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnFlasher();
	else if(GameManager *game = world().Service<GameManager>())
		game->SetCanPlayerCarLight(!game->CanPlayerCarLight());
}

// Follows the same either-or rule as OnFlasher, for the setting that OnLight checks before
// sounding the horn.
void UIManager::OnHorn()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnHorn();
	else if(GameManager *game = world().Service<GameManager>())
		game->SetCanPlayerCarHorn(!game->CanPlayerCarHorn());
}
