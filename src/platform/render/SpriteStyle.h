// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

// How the renderer draws the Sprite on the same object, beyond the Sprite's own fields: a
// vertical gradient, a soft drop shadow, an outline, and the darker and lighter looks of a
// Button on the object while it is held down or while the pointer is over it. A Sprite
// without one is drawn flat.
class SpriteStyle : public Component {
public:
	float gradient = 0.f; // 0-1: the top this share lighter, the bottom this share darker
	glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.f}; // alpha 0: no shadow
	glm::vec2 shadowOffset{0.f, -6.f};         // canvas units, right and up
	float shadowSoftness = 12.f;               // canvas units over which the shadow's edge fades
	glm::vec4 borderColor{0.f, 0.f, 0.f, 0.f}; // alpha 0: no outline
	float borderWidth = 0.f;                   // canvas units outside the sprite's rect
	bool isOutlineOnly = false;                // the outline as a ring, without the sprite's body
	float pressedDarkening = 0.f;              // 0-1: a held button's colour this share darker
	float hoverLightening = 0.f;               // 0-1: this share towards white under the pointer
};
