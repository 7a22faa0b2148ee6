// SPDX-License-Identifier: MIT
// The UIManager's handlers of the mode choice and its traffic density panel.
#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	// A mode button's object name is a fixed prefix ("Mode_Btn_") followed by the mode's word.
	constexpr size_t MODE_NAME_PREFIX_LENGTH = 9; // characters

	// Ties the word in a button's name to the mode it sets and to the value isSingleWay takes with
	// it.
	struct ModeChoice {
		const char *word;
		int mode;
		bool isSingleWay;
	};
	constexpr ModeChoice MODE_CHOICES[] = {
	    {"OneWay", GameMode::OneWay, true},           {"TwoWay", GameMode::TwoWay, false},
	    {"TimeTrial", GameMode::TimeTrial, true},     {"FreeRide", GameMode::FreeRide, true},
	    {"DailyReward", GameMode::DailyReward, true},
	};

	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}
} // namespace

void UIManager::OnModeBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(carSelectionObject, true);
	SetShown(panelModeSelection, false);
}

// Takes the mode from the button's name: "Mode_Btn_TwoWay" loses its first 9 characters, and
// "TwoWay" sets that mode with isSingleWay false. A word not in the table leaves both values as
// they were.
void UIManager::OnModeSelection()
{
	if(!Button::current)
	{
		Log::Warning("UIManager::OnModeSelection reads the mode from the pressed button's name; "
		             "bind it to a mode button's click instead of calling it directly");
		return;
	}
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	const std::string &name = Button::current->gameObject().name;
	const std::string rest =
	    name.size() > MODE_NAME_PREFIX_LENGTH ? name.substr(MODE_NAME_PREFIX_LENGTH) : "";
	for(const ModeChoice &choice : MODE_CHOICES)
		if(rest == choice.word)
		{
			game->currentMode = choice.mode;
			isSingleWay = choice.isSingleWay;
		}

	// LoadLevel clears canPlayDailyReward once the daily ride's level is there, so a used-up daily
	// ride stops here.
	if(game->currentMode == GameMode::DailyReward && !game->canPlayDailyReward)
		return;
	if(game->currentMode == GameMode::FreeRide)
	{
		// Only this branch plays the sound itself, because ShowwEnvironmentPanel plays it on the
		// other path.
		if(SoundManager *sound = Sounds())
			sound->PlayButtonSound();
		SetShown(panelTrafficDensity, true);
	}
	else
		ShowwEnvironmentPanel();
}

// Needs no sound of its own, as ShowwEnvironmentPanel plays one.
void UIManager::OnOk()
{
	SetShown(panelTrafficDensity, false);
	ShowwEnvironmentPanel();
}

// The mode panel was never hidden beneath the density panel, so hiding the latter is enough to
// return to it.
void UIManager::OnCancel()
{
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
	SetShown(panelTrafficDensity, false);
}
