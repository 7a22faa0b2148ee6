// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

// A follower that tracks another object along the road only: each frame it glides towards
// that object's z, keeping its own x and y. The scene uses it for the backdrop, which travels
// with the camera.
class CamFollow : public Component {
public:
	Ref<Transform> targetTranfrom; // the followed object (scene)
	glm::vec3 targetPos{0.f};      // the position aimed at this frame

protected:
	void Update() override;
};
