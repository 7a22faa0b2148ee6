// SPDX-License-Identifier: MIT
#include "screens/ButtonHandler.h"

#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace {
	constexpr const char *LEFT_ZONE_TAG = "LeftSide";
	constexpr const char *RIGHT_ZONE_TAG = "RightSide";
	constexpr float STEER_LEFT = -1.f;
	constexpr float STEER_RIGHT = 1.f;
	constexpr float STEER_STRAIGHT = 0.f;
} // namespace

void ButtonHandler::Update()
{
	GameManager *game = world().Service<GameManager>();
	InputManager *input = InputManager::Current();
	if(!game || !input)
		return;
	// Where the zones' own buttons steer ("Touch" with "Auto") or the tilt does, touches are
	// left to them.
	const int steering = game->CurrentSteering();
	if(steering == SteeringScheme::Tilt ||
	   (steering == SteeringScheme::Touch && game->CurrentAcceleration() == ThrottleScheme::Auto))
		return;

	const std::vector<Touch> &touches = world().input.Touches();
	if(touches.empty())
	{
		// A ramp to 0 with the steering already straight and no other ramp running would
		// change nothing; skipping it keeps a hands-off frame free of new routines.
		if(input->buttonAcceleration != STEER_STRAIGHT || input->RunningRamps() > 0)
			StartRoutine(input->LerpButtonInputs(STEER_STRAIGHT));
		return;
	}
	for(const Touch &touch : touches)
	{
		if(touch.phase != TouchPhase::Began && touch.phase != TouchPhase::Moved)
			continue;
		ray = touch.position;
		Widget *widget = world().ui().HitTest(touch.position);
		hit = widget;
		if(!widget)
			continue;
		const GameObject &object = widget->gameObject();
		if(object.CompareTag(LEFT_ZONE_TAG))
			StartRoutine(input->LerpButtonInputs(STEER_LEFT));
		else if(object.CompareTag(RIGHT_ZONE_TAG))
			StartRoutine(input->LerpButtonInputs(STEER_RIGHT));
		else
			StartRoutine(input->LerpButtonInputs(STEER_STRAIGHT));
	}
}
