// SPDX-License-Identifier: MIT
#include "screens/KeyboardPedals.h"

#include "core/GameManager.h"
#include "platform/World.h"
#include "screens/UIManager.h"

namespace {
	// Whether either key of a pair is held.
	bool Held(const Input &input, const char *key, const char *other)
	{
		return input.GetKey(key) || (other && input.GetKey(other));
	}

	// Presses or releases through the screen controller when the key's state changed.
	void Follow(bool isDown, bool &isHeld, void (UIManager::*press)(), void (UIManager::*release)())
	{
		if(isDown == isHeld)
			return;
		isHeld = isDown;
		UIManager *ui = UIManager::applicationIsQuitting ? nullptr : UIManager::Instance();
		if(ui)
			(ui->*(isDown ? press : release))();
	}
}

void KeyboardPedals::Update()
{
	const GameManager *game = GameManager::applicationIsQuitting ? nullptr : GameManager::Instance();
	const Input &input = world().input;
	// Keys count only while a ride runs; anything held when it stops is let go.
	const bool isRiding = game && game->isGameStart && !game->isGamePause;
	// The speed pedal exists only with the manual throttle; the automatic one accelerates alone.
	const bool isManual = game && game->CurrentAcceleration() == 1;
	Follow(isRiding && isManual && Held(input, "Up", "W"), isSpeedHeld, &UIManager::OnSpeed, &UIManager::OnSpeedRelease);
	Follow(isRiding && Held(input, "Down", "S"), isBrakeHeld, &UIManager::OnBrake, &UIManager::OnBrakeRelease);
	Follow(isRiding && Held(input, "Space", nullptr), isLightHeld, &UIManager::OnLight, &UIManager::OnLightRelease);
}
