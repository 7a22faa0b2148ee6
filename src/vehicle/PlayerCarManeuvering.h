// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The part of the player car that yaws toward the steering; for now it only holds the road
// half-width that the driving model treats as the road edge. Its yaw motion (and the body
// tilt and wheel motion beside it) comes later with the car's graphics work.
class PlayerCarManeuvering : public Component {
public:
	static inline PlayerCarManeuvering *instance = nullptr; // set at creation

	float maxRoadWidth = 7.f; // world units: the road edge lies at x = +-maxRoadWidth

protected:
	void Awake() override;
	void OnDestroy() override;
};
