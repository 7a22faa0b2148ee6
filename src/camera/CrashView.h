// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class ShakeCamera;

// What the player sees of a crash that ends a one-way or two-way ride. The follow camera is
// released and drives on for 40 units before the summary opens (its rules); this view, between
// the camera and its lens, stays where the camera was at the hit, so the wreck and the car it
// hit stay on screen where they came to rest, and it shakes the lens (ShakeCamera, in collide
// mode) for a moment. It only moves what is drawn: the camera's own position, which the rules
// measure, is untouched. Once the camera follows again (the summary is open) the view rejoins
// it and the lens is still.
class CrashView : public Component {
public:
	Ref<ShakeCamera> shake; // on the lens below this object

	bool IsHolding() const { return isHolding; }

protected:
	void LateUpdate() override;

private:
	void Hold();
	void Release();

	bool isHolding = false;
	glm::vec3 heldAt{0.f}; // world position of the view at the hit
};
