// SPDX-License-Identifier: MIT
#include "screens/TouchControlsLook.h"

#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>

// Fades the on-screen controls out while the keyboard or controller was used last, and lightens
// each lamp whose control is in effect. Update does both every frame, asking IsFadingOut for the
// panel and IsHeld for the lamps. The held state comes from the car controller and the input
// manager, not from touches on the sprites.
bool TouchControlsLook::IsFadingOut() const
{
	const Input &input = world().input;
	return input.IsLastUsed(InputDevice::Keyboard) || input.IsLastUsed(InputDevice::Controller);
}

bool TouchControlsLook::IsHeld(Role role) const
{
	switch(role)
	{
	case Role::Brake:
		return PlayerCarController::isBrake;
	case Role::Speed:
		// Acceleration lights the speed lamp only under the manual throttle.
		return PlayerCarController::isCarAccelerate && world().Service<GameManager>() &&
		       world().Service<GameManager>()->CurrentAcceleration() == ThrottleScheme::Manual;
	case Role::Horn: {
		const PlayerCarController *controller = PlayerCarController::InWorld(world());
		return controller && controller->isHorn;
	}
	case Role::Left:
		// Steering within 0.1 of centre lights neither side.
		return InputManager::Current() && InputManager::Current()->side < -.1f;
	case Role::Right:
		return InputManager::Current() && InputManager::Current()->side > .1f;
	}
	return false;
}

void TouchControlsLook::Update()
{
	if(Panel *fade = panel.Get())
	{
		fade->isHitWhenClear = true;
		// Real time: the fade goes on while the ride's time runs slow or stands.
		const float step = world().time.frameDuration / std::max(fadeDuration, 1e-3f);
		// Fading out is gradual but coming back is immediate: with a duration of 0.5 and a frame
		// of 0.1, opacity falls by 0.2 a frame, then jumps to 1.
		fade->opacity = IsFadingOut() ? std::max(0.f, fade->Opacity() - step) : 1.f;
	}
	for(Lamp &lamp : lamps)
		if(Sprite *sprite = lamp.sprite.Get())
		{
			// Mixed from baseColor each frame, not from the current colour, so the lightening
			// cannot build up.
			const glm::vec3 lit = glm::mix(glm::vec3(lamp.baseColor), glm::vec3(1.f), litLightening);
			sprite->color = glm::vec4(IsHeld(lamp.role) ? lit : glm::vec3(lamp.baseColor), lamp.baseColor.w);
		}
}
