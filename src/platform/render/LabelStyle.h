// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

// How the renderer draws the Label on the same object, beyond the Label's own fields:
// the bold face and a drop shadow that keeps HUD text readable over a bright sky. A Label
// without one is drawn in the regular face without a shadow.
class LabelStyle : public Component {
public:
	bool isBold = false;
	glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.f}; // alpha 0: no shadow
	glm::vec2 shadowOffset{2.f, -2.f};         // canvas units, right and down
};
