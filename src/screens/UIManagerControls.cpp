// SPDX-License-Identifier: MIT
// The UIManager's handlers of the options and calibration screens and of the HUD's in-race
// buttons: they forward to the options view or set the input, car and sound state directly.
#include "audio/SoundManager.h"
#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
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
	// Sets both the pace of the recording (a third of the progress per second) and, one higher,
	// the number the countdown opens with, so a change here moves both.
	constexpr float CALIBRATION_SECONDS = 3.f; // s of game time the tilt is recorded
	// The countdown of the calibration runs from this down to 1 (whole numbers, cut toward zero).
	constexpr float CALIBRATION_COUNT_FROM = CALIBRATION_SECONDS + 1.f;
	// The dead zone of the uncalibrated tilt after a reset (the launch value is smaller).
	constexpr float RESET_CALIBRATION_VALUE = 0.2f; // g
	// The pedal acts only while the car is below top speed, and lets go only above a crawl.
	constexpr float SPEED_RELEASE_MINIMUM = 0.5f; // speed units
	constexpr float STEER_LEFT = -1.f;
	constexpr float STEER_RIGHT = 1.f;
	constexpr float STEER_STRAIGHT = 0.f;
	constexpr const char *PLAYER_CAR_TAG = "Car";

	// Null when the world has no sound, so callers test the result. Unqualified calls inside
	// UIManager's methods find the class's own Sounds() first; this one serves the free helper
	// below.
	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}

	void OtherButtonsSound()
	{
		if(SoundManager *sound = Sounds())
			sound->OtherButtonsSound();
	}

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
		// The tagged object is tried first, then its parents, so the tag may also sit on a part
		// below the object that carries the lights.
		if(CarLights *lights = car->GetComponent<CarLights>())
			return lights;
		return car->GetComponentInParent<CarLights>();
	}
} // namespace

// Options ---------------------------------------------------------------------------------------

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

void UIManager::OnFlasher()
{
	OtherButtonsSound();
	// With an options view the whole change is left to it; only without one is the setting flipped
	// here. Doing both could flip it twice and leave it as it was.
	if(optionViewObject)
		optionViewObject->OnFlasher();
	else if(GameManager *game = GameManager::Instance())
		game->SetCanPlayerCarLight(!game->CanPlayerCarLight());
}

void UIManager::OnHorn()
{
	OtherButtonsSound();
	if(optionViewObject)
		optionViewObject->OnHorn();
	else if(GameManager *game = GameManager::Instance())
		game->SetCanPlayerCarHorn(!game->CanPlayerCarHorn());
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

void UIManager::OnMusicVolumeChange()
{
	// No button sound here, unlike the switches: a slider reports movement, not a press.
	if(optionViewObject)
		optionViewObject->OnMusicVolumeChange();
}

void UIManager::OnSoundVolumeChange()
{
	if(optionViewObject)
		optionViewObject->OnSoundVolumeChange();
}

// Calibration -----------------------------------------------------------------------------------

void UIManager::OnCalibrate()
{
	SetShown(CalibrationObject(), true);
}

void UIManager::OnCalibrateBack()
{
	SetShown(CalibrationObject(), false);
}

void UIManager::OnStartCalibration()
{
	StartRoutine("StartCalibration", StartCalibration());
}

// Runs across many frames, with i as the progress from 0 to 1. The tilt is recorded even when
// there is no calibration view; only the display steps depend on it.
Routine UIManager::StartCalibration()
{
	if(calibrationViewObject)
	{
		SetShownRef(calibrationViewObject->startCalibration, false);
		SetShownRef(calibrationViewObject->countDownParent, true);
	}
	const float rate = 1.f / CALIBRATION_SECONDS;
	float i = 0.f;
	while(i < 1.f)
	{
		// Falls from 4 to 1 as i rises: 4 - 3 * i. At i = 0 it shows 4, at i = 0.5 it is 2.5 and
		// the cast shows 2, and just below i = 1 it still shows 1, so 0 never appears.
		const float shown = CALIBRATION_COUNT_FROM + (1.f - CALIBRATION_COUNT_FROM) * std::min(i, 1.f);
		if(calibrationViewObject && calibrationViewObject->countDown)
			calibrationViewObject->countDown->SetText(std::to_string(static_cast<int>(shown)));
		i += world().time.DeltaTime() * rate;
		SetIsCalibrate(true);
		// Overwritten on each pass, so the value that remains is the last sample, not an average:
		// the device has to be in its neutral position when the countdown ends.
		Constants::CALIBRATE_ACCELERATION_VALUE = world().input.Acceleration().x;
		// Each pass needs a new frame's time step and tilt; without this wait the loop would run
		// through on a single frame's values.
		co_await NextFrame{};
	}
	if(calibrationViewObject)
		calibrationViewObject->OnStartCalibration();
	DebugView::Log("Calibration Over");
}

void UIManager::ResetCalibration()
{
	// The view decides when a reset is allowed; until then the current calibration stays
	// untouched.
	if(!calibrationViewObject || !calibrationViewObject->canClickOnReset)
		return;
	SetIsCalibrate(false);
	// The same variable holds the neutral tilt while calibrated and the dead zone otherwise, so it
	// has to change together with the flag above.
	Constants::CALIBRATE_ACCELERATION_VALUE = RESET_CALIBRATION_VALUE;
	calibrationViewObject->OnResetCalibration();
}

// In-race buttons -------------------------------------------------------------------------------

void UIManager::OnLeftSide()
{
	GameManager *game = GameManager::Instance();
	if(!game || !InputManager::Current())
		return;
	// Both schemes must match; with any other pairing the press does nothing.
	if(game->CurrentSteering() == SteeringScheme::Touch &&
	   game->CurrentAcceleration() == ThrottleScheme::Auto)
		StartRoutine(InputManager::Current()->LerpButtonInputs(STEER_LEFT));
}

void UIManager::OnRightSide()
{
	GameManager *game = GameManager::Instance();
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
	// Mirror of the left release: at 0 or below, the steering is already straight or has gone over
	// to the left, and is left alone.
	if(InputManager *input = InputManager::Current())
		if(input->buttonAcceleration > 0.f)
			StartRoutine(input->LerpButtonInputs(STEER_STRAIGHT));
}

void UIManager::OnSpeed()
{
	// At exactly the maximum speed the press is ignored, but a flag set earlier is not cleared
	// here.
	if(PlayerCar *car = PlayerCar::instance)
		if(car->forwardSpeed < car->maxForwardSpeed)
			PlayerCarController::isCarAccelerate = true;
}

void UIManager::OnSpeedRelease()
{
	// At 0.5 or below the flag keeps its value, so a short tap from standstill leaves it set after
	// the release.
	if(PlayerCar *car = PlayerCar::instance)
		if(car->forwardSpeed > SPEED_RELEASE_MINIMUM)
			PlayerCarController::isCarAccelerate = false;
}

void UIManager::OnBrake()
{
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	if(PlayerCarController *controller = PlayerCarController::instance)
		SetShownRef(controller->brakeLights, true);
	PlayerCarController::isBrake = true;
	// The skid needs both high speed and a running game, while the brake flag above is set
	// regardless of either.
	if(game->isCarRunningAbove100kmSpeed && !game->isGamePause)
		if(PlayerCar *car = PlayerCar::instance)
			StartRoutine(car->TyreSkid(car->leftTyreSkid, car->rightTyreSkid));
	if(game->isGameStart)
		if(SoundManager *sound = Sounds())
			sound->CarBreakSound();
}

void UIManager::OnBrakeRelease()
{
	// Needs no GameManager, unlike the press, so the brake flag is cleared even when that is gone.
	PlayerCarController::isBrake = false;
	if(PlayerCarController *controller = PlayerCarController::instance)
		SetShownRef(controller->brakeLights, false);
}

void UIManager::OnLight()
{
	GameManager *game = GameManager::Instance();
	PlayerCarController *controller = PlayerCarController::instance;
	if(!game || !controller)
		return;
	if(game->currentMode == GameMode::DailyReward)
	{
		// The daily ride's button is a switch for the siren and the warning lights.
		controller->isHorn = !controller->isHorn;
		// Siren and warning lights follow their own settings, but isHorn flips either way. With
		// the horn off and the lights on, a press that turns isHorn on shows the lights without
		// the siren.
		if(game->CanPlayerCarHorn())
			if(SoundManager *sound = Sounds())
				sound->PlayAmbulanceSiren(controller->isHorn);
		if(game->CanPlayerCarLight())
			SetShownRef(controller->ambulanceLights, controller->isHorn);
		return;
	}
	// An empty name matches no level, so the headLight branch then depends on the light setting
	// alone.
	const bool isHighBeamLevel = !highBeamLevelName.empty() && world().LevelName() == highBeamLevelName;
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
	GameManager *game = GameManager::Instance();
	PlayerCarController *controller = PlayerCarController::instance;
	// The daily ride's press is a toggle, so its release must change nothing, or the siren state
	// would last only as long as the finger is down.
	if(!game || !controller || game->currentMode == GameMode::DailyReward)
		return;
	// The same test as in the press, so that the release undoes the branch the press took:
	// headLight off after on, DipperDown after DipperUp.
	const bool isHighBeamLevel = !highBeamLevelName.empty() && world().LevelName() == highBeamLevelName;
	if(game->CanPlayerCarLight() && !isHighBeamLevel)
		SetShownRef(controller->headLight, false);
	else if(CarLights *lights = PlayerCarLights(world()))
		lights->DipperDown();
	controller->isHorn = false;
	// Sent whatever the horn setting is, so a horn already sounding is still told to stop if the
	// setting was switched off in between.
	if(SoundManager *sound = Sounds())
		sound->PlayCarHorn(false);
}
