// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

// Marks an object as one that moves: its colliders and those of its descendants take part in
// contacts, and their callbacks also reach this object's components. Nothing is simulated;
// whoever moves the object keeps velocity up to date if contacts should report it. Counts only
// while enabled on an active object; colliders with no such body on their object or above it
// are static scenery, which never reports contacts with other static scenery.
class RigidBody : public Component {
public:
	glm::vec3 velocity{0.f}; // m/s, world axes; read into Collision::relativeVelocity

protected:
	void OnEnable() final;
	void OnDisable() final;
};
