// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class Widget;

// Steering from raw touches on the HUD's steering zones, for the control schemes in which the
// zones' own press events do not steer ("Touch" with "Manual" throttle, and "Analog"). Each
// frame it looks at every touch that began or moved: one on the zone tagged "LeftSide" ramps
// the input manager's button steering to -1, "RightSide" to +1, any other HUD widget to 0;
// with no finger down it ramps to 0. One per road level.
class ButtonHandler : public Component {
public:
	glm::vec2 ray{0.f}; // canvas point of the last touch looked at
	Ref<Widget> hit;    // the widget that touch reached, if any

protected:
	void Update() override;
};
