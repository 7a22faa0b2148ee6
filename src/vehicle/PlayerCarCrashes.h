// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>

class GameObject;
class OtherCarMovement;
class PlayerCarController;
struct Collision;

// The player car's crashes: a hit on a traffic car either ends the ride (the wreck stands,
// the spark shows) or starts the blinking respawn, by the mode and the speed of the hit.
// Its routine runs on the controller, under the name RESPAWN_ROUTINE.
class PlayerCarCrashes {
public:
	static constexpr const char *RESPAWN_ROUTINE = "DespawanTheCar";

	glm::vec3 carGeneratePosition{0.f}; // where the respawn last put the car, world units

	// A contact of the car's body: brake lights on; a traffic car hit outside the respawn
	// crashes the car.
	void OnCollisionEnter(PlayerCarController &controller, const Collision &collision);
	// The respawn routine after a harmless crash: the body blinks four times with its collider
	// off for about 1.5 s, the root is put in the middle of the road 14 units ahead of the camera.
	// Only carObject is used; the other two parameters are kept for callers' convenience.
	Routine DespawnTheCar(PlayerCarController &controller, Ref<GameObject> carObject, bool isBothOtherCar,
	                      float newZ);

	// A crash has ended the ride (set with the end-of-ride request).
	bool IsCrashed() const { return isCrashed; }

private:
	void CollideCarInMode_1_2(PlayerCarController &controller, const OtherCarMovement *otherCar);
	void CollideCarInMode_3_4_5(PlayerCarController &controller);
	void OnCollisioinEnter1(PlayerCarController &controller);

	bool isCrashed = false;
};
