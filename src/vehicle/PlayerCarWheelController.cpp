// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarWheelController.h"

#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "vehicle/Interpolation.h"
#include "vehicle/PlayerCar.h"

#include <cmath>

namespace {
	constexpr float STEER_RATE = 5.f; // per unit of tyre grip, times the input manager's first frame time
	constexpr float STRAIGHTEN_RATE = 3.f; // 1/s per unit of tyre grip
	constexpr float SPIN_DEGREES = 1000.f; // degrees per second per speed unit (1000 at 100 km/h)
	const glm::quat STRAIGHT(1.f, 0.f, 0.f, 0.f);
} // namespace

void PlayerCarWheelController::Awake()
{
	thisTransform = &transform();
}

void PlayerCarWheelController::Start()
{
	car = PlayerCar::Of(gameObject());
	if(!car)
		Log::Warning("PlayerCarWheelController on '" + gameObject().Path() +
		             "' found no PlayerCar; the wheels will not turn");
}

void PlayerCarWheelController::Update()
{
	const GameManager &game = *world().Service<GameManager>();
	Transform *self = thisTransform.Get();
	const PlayerCar *record = car.Get();
	if(!game.isGameStart || game.isGamePause || !self || !record)
		return;
	const float dt = world().time.DeltaTime();
	SmoothTilt(*self, dt, *record);
	TyreRotation(dt, *record);
}

void PlayerCarWheelController::SmoothTilt(Transform &self, float dt, const PlayerCar &record) const
{
	const InputManager *input = InputManager::Current();
	const float side = input ? input->side : 0.f;
	const float turn = input ? input->inputAcceleration : 0.f;
	// The steering rate uses the frame time the input manager recorded on its first frame, so it
	// does not follow the current frame time.
	const float firstFrame = input ? input->startTime : 0.f;
	const float grip = record.tyreGrip;
	if(side != 0.f)
	{
		const float k = firstFrame * grip * record.forwardSpeed * Constants::LERP_FACTOR;
		const glm::vec3 current = self.LocalEulerAngles();
		const glm::vec3 target(LerpAngle(current.x, -std::fabs(turn * targetRotation.x), k),
		                       LerpAngle(current.y, turn * targetRotation.y, k),
		                       LerpAngle(current.z, turn * targetRotation.z, k));
		self.localRotation =
		    LerpRotation(self.localRotation, Transform::FromEuler(target), firstFrame * grip * STEER_RATE);
	}
	else
		self.localRotation = LerpRotation(self.localRotation, STRAIGHT, dt * grip * STRAIGHTEN_RATE);
}

void PlayerCarWheelController::TyreRotation(float dt, const PlayerCar &record) const
{
	const float degrees = dt * record.forwardSpeed * SPIN_DEGREES;
	for(const Ref<Transform> *tyre : {&tyre1, &tyre2, &tyre3, &tyre4})
		if(Transform *wheel = tyre->Get())
			wheel->Rotate({degrees, 0.f, 0.f}, Space::Self);
}
