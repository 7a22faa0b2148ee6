// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarCrashes.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/RideLinks.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/CarEffects.h"
#include "vehicle/OvertakeRules.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

namespace {
	constexpr const char *OTHER_CAR_TAG = "OtherCar";

	// A harmless crash leaves the car almost standing; the throttle rebuilds the speed.
	constexpr float CRASH_SPEED_MIN = 0.001f; // speed units
	constexpr float CRASH_SPEED_MAX = 0.01f;

	// The respawn: where the car comes back and how it blinks.
	constexpr float RESPAWN_AHEAD_OF_CAMERA = 14.f; // world units along z
	constexpr float RESPAWN_FIRST_WAIT = 0.1f;      // s with the collider off before the car moves
	constexpr float BLINK_SECONDS = 0.2f;           // s per shown or hidden phase
	constexpr float RESPAWN_SETTLE_SECONDS = 0.8f;  // s after the collider is back

	using CarEffects::Show;
} // namespace

void PlayerCarCrashes::OnCollisionEnter(PlayerCarController &controller, const Collision &collision)
{
	Show(controller.brakeLights, true);
	if(!collision.gameObject || !collision.gameObject->CompareTag(OTHER_CAR_TAG))
		return;
	// A respawning car cannot collide; its collider goes off only after the contact step that
	// started the respawn, and a car touched in that step starts nothing more.
	if(controller.IsRespawning())
		return;
	CarEffects::ShakeCamera(controller.world());
	const GameManager &game = *controller.world().Service<GameManager>();
	const OtherCarMovement *otherCar = collision.gameObject->GetComponentInParent<OtherCarMovement>();
	switch(game.currentMode)
	{
	case GameMode::OneWay:
	case GameMode::TwoWay:
		CollideCarInMode_1_2(controller, otherCar);
		break;
	case GameMode::TimeTrial:
	case GameMode::FreeRide:
	case GameMode::DailyReward:
		CollideCarInMode_3_4_5(controller);
		break;
	default:
		break;
	}
}

void PlayerCarCrashes::CollideCarInMode_1_2(PlayerCarController &controller, const OtherCarMovement *otherCar)
{
	GameManager &game = *controller.world().Service<GameManager>();
	const bool isOncoming = otherCar && otherCar->isInOppositeSide;
	if(CrashOutcomeFor(game.currentMode, game.CurrentSpeedPerKM, isOncoming) != CrashOutcome::Fatal)
	{
		OnCollisioinEnter1(controller);
		return;
	}
	CarEffects::SetCameraFollows(controller.world(), false);
	game.isGameOver = true;
	isCrashed = true;
	// The wreck stands where it hit: without this it would roll on into the car it hit until the
	// end of the ride switches the controller off, and its speed would go on feeding the speed
	// readout, the score by speed and the wheel spin while the camera drifts away.
	controller.motion.StopTheCar(controller);
	Show(controller.gameOverSpark, true);
}

void PlayerCarCrashes::CollideCarInMode_3_4_5(PlayerCarController &controller)
{
	const GameManager &game = *controller.world().Service<GameManager>();
	if(CrashOutcomeFor(game.currentMode, game.CurrentSpeedPerKM, false) == CrashOutcome::ResetReleasingCamera)
		CarEffects::SetCameraFollows(controller.world(), false);
	OnCollisioinEnter1(controller);
}

void PlayerCarCrashes::OnCollisioinEnter1(PlayerCarController &controller)
{
	if(PlayerCar *car = controller.Car())
		car->forwardSpeed = controller.world().random.Range(CRASH_SPEED_MIN, CRASH_SPEED_MAX);
	PlayerCarMotion::SetSide(0.f);
	controller.StartRoutine(RESPAWN_ROUTINE, DespawnTheCar(controller, controller.playerCarBody, false, 0.f));
}

Routine PlayerCarCrashes::DespawnTheCar(PlayerCarController &controller, Ref<GameObject> carObject, bool,
                                        float)
{
	const bool isDailyRide = controller.world().Service<GameManager>()->currentMode == GameMode::DailyReward;
	if(isDailyRide)
		Show(controller.ambulanceLights, false);
	// The routine starts inside the contact that caused it. A collider switched off there takes
	// the contact away before the traffic car has heard it, and the car that was hit would drive
	// on as if nothing happened (no stop, no hazard lights, no horn); so the collider goes off
	// once the contact step is over. Meanwhile no further contact starts a reset (see
	// OnCollisionEnter).
	co_await NextFrame{};
	if(controller.carCollider)
		controller.carCollider->SetEnabled(false);
	co_await WaitForSeconds{RESPAWN_FIRST_WAIT};

	const glm::vec3 here =
	    controller.thisTransform ? controller.thisTransform->Position() : controller.transform().Position();
	const float cameraZ = CarEffects::CameraZ(controller.world(), here.z);
	carGeneratePosition = glm::vec3(0.f, here.y, cameraZ + RESPAWN_AHEAD_OF_CAMERA);
	controller.transform().SetPosition(carGeneratePosition);
	CarEffects::SetCameraFollows(controller.world(), true);
	Show(carObject, false);
	co_await WaitForSeconds{BLINK_SECONDS};

	Show(carObject, true);
	co_await WaitForSeconds{BLINK_SECONDS};

	Show(carObject, false);
	controller.SetAcceleration();
	Show(controller.brakeLights, false);
	co_await WaitForSeconds{BLINK_SECONDS};

	for(int blink = 0; blink < 2; ++blink)
	{
		Show(carObject, true);
		co_await WaitForSeconds{BLINK_SECONDS};
		Show(carObject, false);
		co_await WaitForSeconds{BLINK_SECONDS};
	}

	Show(carObject, true);
	if(controller.carCollider)
		controller.carCollider->SetEnabled(true);
	if(CarSounds *sound = CarEffects::Sound(controller.world()))
		sound->PlayOtherCarHorn(false);
	co_await WaitForSeconds{RESPAWN_SETTLE_SECONDS};

	if(isDailyRide && controller.isHorn)
		Show(controller.ambulanceLights, true);
	Show(carObject, true);
	co_await WaitForSeconds{BLINK_SECONDS};
}
