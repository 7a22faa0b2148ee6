// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class PhysicsWorld;
class RigidBody;

// An oriented box in world space, as a collider stands in the physics world.
struct OrientedBox {
	glm::vec3 center{0.f}; // m
	glm::quat rotation{1.f, 0.f, 0.f, 0.f};
	glm::vec3 halfExtents{0.f}; // m along the box's own axes; never negative when valid
};

// The base of every collider: a volume that takes part in contacts and ray casts while it is
// enabled and its object active. It joins the World's PhysicsWorld in OnEnable and leaves it in
// OnDisable, at once: a collider switched off is gone from contacts and casts, and its current
// contacts end without exit callbacks. A trigger reports OnTrigger* instead of OnCollision*.
class Collider : public Component {
public:
	Collider() = default;
	// A copy (World::Instantiate) takes the settings, never the original's place in the physics world.
	Collider(const Collider &other) : Component(other), isTrigger(other.isTrigger) {}
	~Collider() override;

	bool isTrigger = false;

	// The collider's volume in world space from its transform as it is now. Derived classes
	// report a negative or non-finite extent as is; PhysicsWorld refuses such a box loudly.
	virtual OrientedBox WorldBox() const = 0;
	// The collider's own settings that WorldBox reads besides the transform, so the physics
	// world can tell that the box cannot have changed without working it out again.
	struct LocalShape {
		glm::vec3 a{0.f}, b{0.f};
	};
	virtual LocalShape Shape() const = 0;
	// The RigidBody on this object or its nearest ancestor that counts (enabled, active), or null.
	RigidBody *AttachedRigidBody() const;
	// Whether the collider is in its World's physics world right now.
	bool IsInPhysicsWorld() const { return physicsWorld != nullptr; }

protected:
	// Join and leave the physics world; final, so that no derived collider can skip that.
	void OnEnable() final;
	void OnDisable() final;

private:
	PhysicsWorld *physicsWorld = nullptr; // set while registered
	uint32_t physicsSlot = 0;             // the PhysicsWorld's slot while registered
	friend class PhysicsWorld;
};
