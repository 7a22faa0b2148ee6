// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarBodyController.h"

#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/Interpolation.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <cmath>

namespace {
	constexpr float TURN_RATE = 0.5f * 4.f; // 1/s per unit of tyre grip: leaning into a turn
	constexpr float SETTLE_RATE = 2.f;      // 1/s per unit of tyre grip: back to level, throttle off
	constexpr float ACCELERATE_RATE = 0.5f; // share of LERP_FACTOR1 per second: settling under throttle
	const glm::quat LEVEL(1.f, 0.f, 0.f, 0.f);
} // namespace

void PlayerCarBodyController::Awake()
{
	thisTransform = &transform();
}

void PlayerCarBodyController::Start()
{
	car = PlayerCar::Of(gameObject());
	if(!car)
		Log::Warning("PlayerCarBodyController on '" + gameObject().Path() +
		             "' found no PlayerCar; the body will not tilt");
}

void PlayerCarBodyController::Update()
{
	const GameManager &game = *world().Service<GameManager>();
	Transform *self = thisTransform.Get();
	const PlayerCar *record = car.Get();
	if(!game.isGameStart || game.isGamePause || !self || !record)
		return;
	const float dt = world().time.DeltaTime();
	if(PlayerCarController::isBrake)
	{
		// Braking takes the whole frame: no lean and no throttle pitch on top of it.
		BrakeTheCar(*self, dt, *record);
		return;
	}
	const float side = InputManager::Current() ? InputManager::Current()->side : 0.f;
	SmoothTilt(*self, side, dt, *record);
	if(side == 0.f && PlayerCarController::isCarAccelerate)
		AccelerateTheCar(*self, dt);
}

void PlayerCarBodyController::SmoothTilt(Transform &self, float side, float dt, const PlayerCar &record) const
{
	const float grip = record.tyreGrip;
	if(Approximately(side, 0.f))
	{
		// Under throttle the straight-line settling below owns the pose.
		if(!PlayerCarController::isCarAccelerate)
			self.localRotation = SlerpRotation(self.localRotation, LEVEL, dt * grip * SETTLE_RATE);
		return;
	}
	const glm::vec3 current = self.LocalEulerAngles();
	const float pitch =
	    PlayerCarController::isCarAccelerate
	        ? LerpAngle(current.x, -std::fabs(side * accelerateRotation.x), dt * Constants::LERP_FACTOR)
	        : 0.f;
	// The roll follows the steering faster the faster the car goes; at a standstill it barely moves.
	const float roll = LerpAngle(current.z, side * targetRotation.z,
	                             dt * Constants::LERP_FACTOR * grip * (record.forwardSpeed * 2.f));
	self.localRotation =
	    SlerpRotation(self.localRotation, Transform::FromEuler({pitch, 0.f, roll}), dt * grip * TURN_RATE);
}

void PlayerCarBodyController::AccelerateTheCar(Transform &self, float dt) const
{
	self.localRotation = LerpRotation(self.localRotation, Transform::FromEuler(accelerateRotation),
	                                  dt * ACCELERATE_RATE * Constants::LERP_FACTOR1);
}

void PlayerCarBodyController::BrakeTheCar(Transform &self, float dt, const PlayerCar &record) const
{
	self.localRotation =
	    SlerpRotation(self.localRotation, Transform::FromEuler(brakeRotation), dt * record.currentBrakeSpeed);
}
