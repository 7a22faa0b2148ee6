// SPDX-License-Identifier: MIT
#include "screens/KeyboardPedals.h"

#include "controls/ControlSchemes.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "screens/InGamePlayView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"

namespace {
	// Whether one of the action's keys is held.
	bool KeyHeld(const Input &input, InputAction action)
	{
		for(const std::string &key : input.Binding(action).keys)
			if(!key.empty() && input.GetKey(key))
				return true;
		return false;
	}

	UIManager *Ui()
	{
		return World::CurrentService<UIManager>();
	}

	// Presses or releases through the screen controller when the pedal's state changed.
	void Follow(bool isDown, bool &isHeld, void (UIManager::*press)(), void (UIManager::*release)())
	{
		if(isDown == isHeld)
			return;
		isHeld = isDown;
		if(UIManager *ui = Ui())
			(ui->*(isDown ? press : release))();
	}

	bool IsShown(const GameObject *screen)
	{
		return screen && screen->ActiveSelf();
	}
} // namespace

bool KeyboardPedals::TriggerHeld(float value, bool wasHeld) const
{
	return wasHeld ? value >= triggerRelease : value >= triggerPress;
}

void KeyboardPedals::Update()
{
	const GameManager *game = world().Service<GameManager>();
	const Input &input = world().input;
	// Keys count only while a ride runs; anything held when it stops is let go.
	const bool isRiding = game && game->isGameStart && !game->isGamePause;
	// The speed pedal exists only with the manual throttle; the automatic one accelerates alone.
	const bool isManual = game && game->CurrentAcceleration() == ThrottleScheme::Manual;
	// The driving model's pedals are on or off, so a trigger is a pedal pressed past a point.
	// A button bound to a pedal reads 0 or 1, so the trigger's gap changes nothing for it.
	isSpeedTriggerHeld =
	    TriggerHeld(input.PadAmount(input.Binding(InputAction::Speed).pad), isSpeedTriggerHeld);
	isBrakeTriggerHeld =
	    TriggerHeld(input.PadAmount(input.Binding(InputAction::Brake).pad), isBrakeTriggerHeld);
	Follow(isRiding && isManual && (KeyHeld(input, InputAction::Speed) || isSpeedTriggerHeld), isSpeedHeld,
	       &UIManager::OnSpeed, &UIManager::OnSpeedRelease);
	Follow(isRiding && (KeyHeld(input, InputAction::Brake) || isBrakeTriggerHeld), isBrakeHeld,
	       &UIManager::OnBrake, &UIManager::OnBrakeRelease);
	Follow(isRiding && input.GetAction(InputAction::Light), isLightHeld, &UIManager::OnLight,
	       &UIManager::OnLightRelease);
	if(input.GetButtonDown(ControllerButton::Start))
		PauseOrContinue();
}

void KeyboardPedals::PauseOrContinue()
{
	UIManager *ui = Ui();
	if(!ui || IsShown(ui->panelLoading.Get()))
		return;
	if(ui->inGamePlayViewObject && IsShown(&ui->inGamePlayViewObject->gameObject()))
		ui->OnPause();
	else if(IsShown(ui->panelPause.Get()) &&
	        !(ui->optionViewObject && IsShown(&ui->optionViewObject->gameObject())))
		ui->OnContinue();
}
