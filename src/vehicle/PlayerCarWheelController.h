// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class PlayerCar;
class Transform;

// The player car's wheels, on a front wheel's steering pivot: the pivot turns with the
// smoothed steering input and the four wheels tyre1 to tyre4 spin about their own x axes with
// the car's speed. A second pivot (the other front wheel) carries its own controller with no
// tyres, so each wheel pivots where it stands and spins once. It only sets rotations, and
// holds still while the ride is paused or not yet started.
class PlayerCarWheelController : public Component {
public:
	Ref<Transform> forwardVector;  // kept for the scene; not read
	glm::vec3 targetRotation{0.f}; // degrees at full input: y steers, x and z tilt the pivot (scene)
	Ref<Transform> tyre1;          // the wheels that spin; any may be empty
	Ref<Transform> tyre2;
	Ref<Transform> tyre3;
	Ref<Transform> tyre4;
	Ref<Transform> thisTransform; // its own object, the steering pivot; set at creation

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	// Turns the pivot toward the input (or back to straight with no steering).
	void SmoothTilt(Transform &self, float dt, const PlayerCar &car) const;
	// Spins each wheel by dt x forwardSpeed x 1000 degrees.
	void TyreRotation(float dt, const PlayerCar &car) const;

	Ref<PlayerCar> car; // the car the wheels belong to, found before the first frame
};
