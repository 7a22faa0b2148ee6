// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <vector>

class Transform;

// A show-piece tilt: its object leans and yaws with the smoothed steering input of the
// level's input manager and a set of wheels yaws with it. It runs every frame whatever the
// game state (a car on a display stand keeps answering the input). Rotations only.
class SmoothRotation : public Component {
public:
	std::vector<Ref<Transform>> tiresTransform; // the wheels that yaw with the input
	glm::vec3 targetRotation{0.f};              // degrees at full input (scene)
	float MaxWheelBaseTilt = 0.f;               // degrees of wheel yaw at sin(input) = 1 (scene)
	float velocityModifier = 0.f;               // kept for the scene; not read
	glm::vec3 targetPosition{0.f};              // kept for the scene; not read

protected:
	void Update() override;

private:
	// Every wheel gets the yaw sin(-x) x MaxWheelBaseTilt, x in radians.
	void SmoothWheelTilt(float x) const;
	// Leans the object toward targetRotation x -x.
	void SmoothTilt(float x, float dt);
};
