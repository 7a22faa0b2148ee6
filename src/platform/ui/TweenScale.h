// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Tween.h"

#include <glm/glm.hpp>

// Scales its object between two local scales (a button that pops, a pop-up that grows in);
// see Tween for the timing. Widgets below it scale with it.
class TweenScale : public Tween {
public:
	glm::vec3 from{1.f}; // local scale at factor 0
	glm::vec3 to{1.f};   // local scale at factor 1

protected:
	void Apply(float eased) override;
};
