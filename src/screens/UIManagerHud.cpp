// SPDX-License-Identifier: MIT
// The UIManager's handlers of the HUD's in-race buttons: they set the input, car and sound state
// directly.
#include "audio/SoundManager.h"
#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "lighting/DiffuseLighting.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "screens/CalibrationView.h"
#include "screens/DebugView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"
#include "vehicle/CarLights.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>
#include <string>

namespace {
	// The pedal acts only while the car is below top speed, and lets go only above a crawl.
	constexpr float SPEED_RELEASE_MINIMUM = 0.5f; // speed units
	constexpr float STEER_LEFT = -1.f;
	constexpr float STEER_RIGHT = 1.f;
	constexpr float STEER_STRAIGHT = 0.f;
	constexpr const char *PLAYER_CAR_TAG = "Car";

	void SetShownRef(const Ref<GameObject> &object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}

	// The CarLights of the player car (the object tagged "Car"), or null.
	CarLights *PlayerCarLights(World &world)
	{
		GameObject *car = world.FindWithTag(PLAYER_CAR_TAG);
		if(!car)
			return nullptr;
		if(CarLights *lights = car->GetComponent<CarLights>())
			return lights;
		return car->GetComponentInParent<CarLights>();
	}
} // namespace

// In-race buttons -------------------------------------------------------------------------------

void UIManager::OnLeftSide()
{
	GameManager *game = world().Service<GameManager>();
	if(!game || !InputManager::Current())
		return;
	if(game->CurrentSteering() == SteeringScheme::Touch &&
	   game->CurrentAcceleration() == ThrottleScheme::Auto)
		StartRoutine(InputManager::Current()->LerpButtonInputs(STEER_LEFT));
}

void UIManager::OnRightSide()
{
	GameManager *game = world().Service<GameManager>();
	if(!game || !InputManager::Current())
		return;
	if(game->CurrentSteering() == SteeringScheme::Touch &&
	   game->CurrentAcceleration() == ThrottleScheme::Auto)
		StartRoutine(InputManager::Current()->LerpButtonInputs(STEER_RIGHT));
}

void UIManager::OnLeftSideRelease()
{
	// Only while the steering still points this way: releasing the left button after the
	// right one took over must not cancel the right turn.
	if(InputManager *input = InputManager::Current())
		if(input->buttonAcceleration < 0.f)
			StartRoutine(input->LerpButtonInputs(STEER_STRAIGHT));
}

void UIManager::OnRightSideRelease()
{
	if(InputManager *input = InputManager::Current())
		if(input->buttonAcceleration > 0.f)
			StartRoutine(input->LerpButtonInputs(STEER_STRAIGHT));
}

void UIManager::OnSpeed()
{
	if(PlayerCar *car = PlayerCar::InWorld(world()))
		if(car->forwardSpeed < car->maxForwardSpeed)
			PlayerCarController::isCarAccelerate = true;
}

void UIManager::OnSpeedRelease()
{
	if(PlayerCar *car = PlayerCar::InWorld(world()))
		if(car->forwardSpeed > SPEED_RELEASE_MINIMUM)
			PlayerCarController::isCarAccelerate = false;
}

void UIManager::OnBrake()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	if(PlayerCarController *controller = PlayerCarController::InWorld(world()))
		SetShownRef(controller->brakeLights, true);
	PlayerCarController::isBrake = true;
	if(game->isCarRunningAbove100kmSpeed && !game->isGamePause)
		if(PlayerCar *car = PlayerCar::InWorld(world()))
			StartRoutine(car->TyreSkid(car->leftTyreSkid, car->rightTyreSkid));
	if(game->isGameStart)
		if(SoundManager *sound = Sounds())
			sound->CarBreakSound();
}

void UIManager::OnBrakeRelease()
{
	PlayerCarController::isBrake = false;
	if(PlayerCarController *controller = PlayerCarController::InWorld(world()))
		SetShownRef(controller->brakeLights, false);
}

void UIManager::OnLight()
{
	GameManager *game = world().Service<GameManager>();
	PlayerCarController *controller = PlayerCarController::InWorld(world());
	if(!game || !controller)
		return;
	if(game->currentMode == GameMode::DailyReward)
	{
		// The daily ride's button is a switch for the siren and the warning lights.
		controller->isHorn = !controller->isHorn;
		if(game->CanPlayerCarHorn())
			if(SoundManager *sound = Sounds())
				sound->PlayAmbulanceSiren(controller->isHorn);
		if(game->CanPlayerCarLight())
			SetShownRef(controller->ambulanceLights, controller->isHorn);
		return;
	}
	// A night environment flashes its headlights by high beam.
	const bool isHighBeamLevel = world().LevelHasTrait(world().LevelIndex(), DiffuseLighting::NIGHT_TRAIT);
	if(game->CanPlayerCarLight() && !isHighBeamLevel)
		SetShownRef(controller->headLight, true);
	else if(CarLights *lights = PlayerCarLights(world()))
		lights->DipperUp();
	if(game->CanPlayerCarHorn())
		if(SoundManager *sound = Sounds())
			sound->PlayCarHorn(true);
	controller->isHorn = true;
}

void UIManager::OnLightRelease()
{
	GameManager *game = world().Service<GameManager>();
	PlayerCarController *controller = PlayerCarController::InWorld(world());
	if(!game || !controller || game->currentMode == GameMode::DailyReward)
		return;
	// A night environment flashes its headlights by high beam.
	const bool isHighBeamLevel = world().LevelHasTrait(world().LevelIndex(), DiffuseLighting::NIGHT_TRAIT);
	if(game->CanPlayerCarLight() && !isHighBeamLevel)
		SetShownRef(controller->headLight, false);
	else if(CarLights *lights = PlayerCarLights(world()))
		lights->DipperDown();
	controller->isHorn = false;
	if(SoundManager *sound = Sounds())
		sound->PlayCarHorn(false);
}
