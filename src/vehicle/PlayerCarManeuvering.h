// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Transform;

// The part of the player car that yaws a little toward the steering input, within
// maxSteerAngle, on top of the body's own steering; it also holds the road half-width that
// the driving model treats as the road edge. It sits below the part that carries the
// car's heading (forwardVector), so its yaw never changes where the car goes. The car's
// controller holds it as `maneuvering`, set by the car template.
class PlayerCarManeuvering : public Component {
public:
	float maxRoadWidth = 7.f;  // world units: the road edge lies at x = +-maxRoadWidth
	float maxSteerAngle = 6.f; // degrees: the largest yaw before it is pinned to maxSteerAngle x side (scene)
	float tyreGrip = 1.f;      // copied from the car's PlayerCar before the first frame
	Ref<Transform> thisTransform; // its own object, set at creation

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	// One frame of the yaw toward the input.
	void TurnController(Transform &self, float dt) const;
};
