// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class PlayerCar;
class Transform;

// The tilt of the player car's painted body, on the body's own part: it pitches back while the
// throttle is on, forward while braking, and rolls into turns. It only sets its own object's
// local rotation, never the car's speed or position, and it holds still while the ride is
// paused or not yet started.
class PlayerCarBodyController : public Component {
public:
	Ref<Transform> forwardVector;                 // kept for the scene; not read
	glm::vec3 targetRotation{0.f};                // degrees; z is the roll at full steering (scene)
	glm::vec3 brakeRotation{0.f};                 // degrees: the body's rotation while braking (scene)
	glm::vec3 accelerateRotation{-3.f, 0.f, 0.f}; // degrees: the rotation while accelerating straight
	Ref<Transform> thisTransform;                 // its own object, set at creation

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	// One frame of the tilt: roll into the steering, pitch back under throttle.
	void SmoothTilt(Transform &self, float side, float dt, const PlayerCar &car) const;
	// Settles the body toward accelerateRotation while the throttle is on and the car goes straight.
	void AccelerateTheCar(Transform &self, float dt) const;
	// Leans the body toward brakeRotation.
	void BrakeTheCar(Transform &self, float dt, const PlayerCar &car) const;

	Ref<PlayerCar> car; // the car this body belongs to, found before the first frame
};
