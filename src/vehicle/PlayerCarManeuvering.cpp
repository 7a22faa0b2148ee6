// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarManeuvering.h"

#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/Interpolation.h"
#include "vehicle/PlayerCar.h"

#include <cmath>

namespace {
	constexpr float STRAIGHT_BAND = 0.1f;         // |side| below this straightens the yaw
	constexpr float YAW_PER_GRIP = 2.f;           // degrees of yaw target per unit of input and of grip
	constexpr float STRAIGHTEN_RATE = 2.f * 0.8f; // 1/s per unit of grip: back to straight
	constexpr float FOLLOW_RATE = 300.f;          // 1/s per unit of grip: the object follows its yaw
	const glm::quat STRAIGHT(1.f, 0.f, 0.f, 0.f);
} // namespace

void PlayerCarManeuvering::Awake()
{
	thisTransform = &transform();
}

void PlayerCarManeuvering::Start()
{
	if(const PlayerCar *car = PlayerCar::Of(gameObject()))
		tyreGrip = car->tyreGrip;
}

void PlayerCarManeuvering::Update()
{
	const GameManager &game = *world().Service<GameManager>();
	Transform *self = thisTransform.Get();
	if(!game.isGameStart || game.isGamePause || !self)
		return;
	TurnController(*self, world().time.DeltaTime());
}

void PlayerCarManeuvering::TurnController(Transform &self, float dt) const
{
	const InputManager *input = InputManager::Current();
	const float side = input ? input->side : 0.f;
	const float turn = input ? input->inputAcceleration : 0.f;
	// The yaw is the object's own (local) one: it sits on the steered body, whose turn it adds to.
	const bool isStraightening =
	    (side > -STRAIGHT_BAND && side < STRAIGHT_BAND) || std::fabs(self.Position().x) > maxRoadWidth;
	const float target = isStraightening ? 0.f : turn * tyreGrip * YAW_PER_GRIP;
	const float rate = isStraightening ? tyreGrip * STRAIGHTEN_RATE * dt : dt;
	float yaw = LerpAngle(self.LocalEulerAngles().y, target, rate);
	if(AngleBetween(self.localRotation, STRAIGHT) > maxSteerAngle)
		yaw = maxSteerAngle * side;
	if(Approximately(yaw, 0.f))
		yaw = 0.f;
	self.localRotation =
	    LerpRotation(self.localRotation, Transform::FromEuler({0.f, yaw, 0.f}), dt * tyreGrip * FOLLOW_RATE);
}
