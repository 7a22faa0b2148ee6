// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Tween.h"

#include <glm/glm.hpp>

// Moves its object's local position between two points (a panel sliding in, a badge
// bouncing); see Tween for the timing. On the canvas, units are canvas units.
class TweenPosition : public Tween {
public:
	glm::vec3 from{0.f}; // local position at factor 0
	glm::vec3 to{0.f};   // local position at factor 1

protected:
	void Apply(float eased) override;
};
