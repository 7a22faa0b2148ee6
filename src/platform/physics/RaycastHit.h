// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

class Collider;
class Transform;

// The nearest collider a ray or line cast found (PhysicsWorld::Raycast, Linecast).
struct RaycastHit {
	Collider *collider = nullptr;
	Transform *transform = nullptr; // the hit collider's transform
	glm::vec3 point{0.f};           // world position where the ray enters the box, m
	glm::vec3 normal{0.f};          // unit outward normal of the face entered
	float distance = 0.f;           // from the ray's origin to point, m
};
