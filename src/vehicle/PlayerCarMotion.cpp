// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarMotion.h"

#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/RideLinks.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "vehicle/CarEffects.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"

#include <algorithm>

namespace {
	// Body turning: rate factors of the spherical interpolations, per second and per unit of grip.
	constexpr float STEER_TURN_RATE = 0.5f * 4.f; // toward the steered yaw
	constexpr float STRAIGHTEN_RATE = 2.f;        // back to straight
	// A scrape of the road edge drops the car to 45-50 km/h.
	constexpr float EDGE_SPEED_MIN = 0.45f; // speed units
	constexpr float EDGE_SPEED_MAX = 0.5f;
} // namespace

// The order inside a frame matters: brake, edge and throttle settle the speed and steering first,
// and AccelerateVehicle then moves the root with the values they left.
void PlayerCarMotion::Update(PlayerCarController &controller)
{
	const GameManager &game = *controller.world().Service<GameManager>();
	// Braking runs whatever the game state; a stopped clock gives it no time to act.
	if(PlayerCarController::isBrake)
		BrakeTheCar(controller);
	if(!game.isGamePause && game.isGameStart)
	{
		// Comes before the turn and the displacement, so steering cancelled at the edge already
		// straightens the body and adds no sideways step in this same frame.
		ClampTheSidePositionOfCar(controller);
		PlayerCarTurnController(controller);
		AccelerateTheCar(controller);
		SetSound(controller);
	}
	if(!game.isGamePause)
	{
		AccelerateVehicle(controller);
		// Before "Go!!" the car rolls straight on and no steering reaches it.
		if(!game.isGameStart)
			SetSide(0.f);
	}
}

void PlayerCarMotion::BrakeTheCar(PlayerCarController &controller) const
{
	PlayerCar &car = *controller.Car();
	car.forwardSpeed =
	    BrakeStep(car.forwardSpeed, controller.world().time.DeltaTime(), car.currentBrakeSpeed);
}

void PlayerCarMotion::AccelerateTheCar(PlayerCarController &controller) const
{
	PlayerCar &car = *controller.Car();
	// Unlike the brake step, this one is given no frame time, so it counts per call and must run
	// once per frame.
	car.forwardSpeed = ThrottleStep(car.forwardSpeed, PlayerCarController::isCarAccelerate,
	                                car.maxForwardSpeed, car.forwardSpeedIncreasedFactor);
}

void PlayerCarMotion::AccelerateVehicle(PlayerCarController &controller) const
{
	PlayerCar *car = controller.Car();
	if(!car || !controller.thisTransform)
		return;
	Transform &root = *controller.thisTransform;
	// The root itself is not turned by steering, so the heading comes from forwardVector; without
	// one the car follows the root's own forward.
	const glm::vec3 steeredHeading =
	    controller.forwardVector ? controller.forwardVector->Forward() : root.Forward();
	const Displacement move = FrameDisplacement(steeredHeading, root.Forward(), Side(), car->forwardSpeed,
	                                            car->sideSpeed, controller.world().time.DeltaTime());
	root.Translate(move.steered, Space::Self);
	root.Translate(move.road, Space::Self);
}

// Smooths twice: the yaw target moves part of the way to the full steering angle, then the body
// turns part of the way to that target. With a full angle of 10 degrees, a body at 0 and a first
// fraction of 0.5, the target is 5; at dt 0.02 and grip 1 the second fraction is 0.04, so the body
// turns 0.2 degrees.
void PlayerCarMotion::PlayerCarTurnController(PlayerCarController &controller) const
{
	PlayerCar *car = controller.Car();
	if(!car || !controller.PlayerCarBody)
		return;
	Transform &body = *controller.PlayerCarBody;
	const float dt = controller.world().time.DeltaTime();
	const float side = Side();
	if(side != 0.f)
	{
		const float yaw = YawOf(body.localRotation);
		const float target =
		    LerpAngle(yaw, side * controller.targetRotation.y, dt * Constants::LERP_FACTOR * car->tyreGrip);
		// Pitch and roll are zero in the goal, so a tilt of the body fades out while it steers.
		const glm::quat goal = Transform::FromEuler({0.f, target, 0.f});
		// The clamp matters on long frames: dt 0.6 at grip 1 gives 1.2, which would swing the body
		// past the goal.
		body.localRotation =
		    glm::slerp(body.localRotation, goal, std::clamp(dt * STEER_TURN_RATE * car->tyreGrip, 0.f, 1.f));
	}
	else
	{
		const glm::quat straight(1.f, 0.f, 0.f, 0.f);
		body.localRotation = glm::slerp(body.localRotation, straight,
		                                std::clamp(dt * car->tyreGrip * STRAIGHTEN_RATE, 0.f, 1.f));
	}
}

void PlayerCarMotion::CheckPlayerCarBoundary(const PlayerCarController &controller, float edge)
{
	const float x = controller.thisTransform->Position().x;
	if(x < edge)
		isCarOnRightSideBoundary = false;
	if(x > -edge)
		isCarOnLeftSideBoundary = false;
}

// Never moves the car back: it only cancels steering that points outward. With an edge of 7 and x
// = 7.2, side 0.5 is zeroed, while side -0.5 passes so the car can return.
void PlayerCarMotion::ClampTheSidePositionOfCar(PlayerCarController &controller)
{
	const PlayerCarManeuvering *maneuvering = controller.maneuvering.Get();
	if(!maneuvering)
	{
		// This runs every frame of the ride, so the flag keeps the error to a single log entry.
		if(!hasReportedMissingRoadEdge)
			Log::Error(
			    "PlayerCarController on '" + controller.gameObject().Path() +
			    "' has no PlayerCarManeuvering (maneuvering); the road edge is not enforced. Set it in "
			    "the car template.");
		hasReportedMissingRoadEdge = true;
		return;
	}
	const float edge = maneuvering->maxRoadWidth;
	// Must precede the latch test below, or a car that came back inside and drifted out again
	// would not count as a new scrape.
	CheckPlayerCarBoundary(controller, edge);
	const float x = controller.thisTransform->Position().x;
	const float side = Side();
	bool *latch = nullptr;
	if(x > edge && side > 0.f)
		latch = &isCarOnRightSideBoundary;
	else if(x < -edge && side < 0.f)
		latch = &isCarOnLeftSideBoundary;
	else
		return;
	// Only the first frame of a scrape costs speed; after that the edge just holds the steering.
	if(!*latch)
	{
		*latch = true;
		CarEffects::ShakeCamera(controller.world());
		if(CarSounds *sound = CarEffects::Sound(controller.world()))
			sound->PlayCollideCarSound();
		controller.Car()->forwardSpeed = controller.world().random.Range(EDGE_SPEED_MIN, EDGE_SPEED_MAX);
	}
	SetSide(0.f);
}

void PlayerCarMotion::SetSound(PlayerCarController &controller)
{
	// The pitch is stored even when there is no sound or engine source to apply it to.
	pitch = EnginePitch(controller.Car()->forwardSpeed);
	if(CarSounds *sound = CarEffects::Sound(controller.world()))
		if(AudioSource *engine = sound->EngineSource())
			engine->pitch = pitch;
}

void PlayerCarMotion::StopTheCar(PlayerCarController &controller) const
{
	if(PlayerCar *car = controller.Car())
		car->forwardSpeed = 0.f;
	SetSide(0.f);
}

float PlayerCarMotion::Side()
{
	return InputManager::Current() ? InputManager::Current()->side : 0.f;
}

// Writes the shared input value, so the wheels and PlayerCarManeuvering see the change too;
// without an input manager it does nothing.
void PlayerCarMotion::SetSide(float value)
{
	if(InputManager::Current())
		InputManager::Current()->side = value;
}
