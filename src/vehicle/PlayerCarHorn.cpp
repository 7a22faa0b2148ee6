// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarHorn.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/PlayerCarController.h"

namespace {
	constexpr const char *OTHER_CAR_TAG = "OtherCar";
	constexpr float HORN_RAY_LENGTH = 40.f; // world units the horn looks ahead
} // namespace

void PlayerCarHorn::GetSideFromAboveVehicle(PlayerCarController &controller)
{
	if(!controller.raycastPositionForHorn)
		return;
	const Transform &origin = *controller.raycastPositionForHorn;
	// Solid bodies only: a sensor volume or a road trigger in front must not hide the car behind it.
	if(!controller.world().physics().Raycast(origin.Position(), origin.Forward(), hit, HORN_RAY_LENGTH,
	                                         PhysicsWorld::ALL_LAYERS, false))
		return;
	if(!hit.transform || !hit.transform->gameObject().CompareTag(OTHER_CAR_TAG))
		return;
	OtherCarMovement *otherCar = hit.transform->gameObject().GetComponentInParent<OtherCarMovement>();
	if(!otherCar)
		return;
	otherCarMovement = otherCar;
	otherCar->GiveWayToHorn();
}
