// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

// A half-line in world space, as Camera::ScreenPointToRay returns it for a physics ray cast.
struct Ray {
	glm::vec3 origin{0.f};
	glm::vec3 direction{0.f, 0.f, 1.f}; // unit length

	glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
