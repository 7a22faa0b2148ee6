// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Transform.h"
#include "platform/physics/Collider.h"

// A box collider: a box of the given size around a centre, both in the object's local space,
// so it turns with the object and grows with its scale. The physics world reads both fields
// at every physics step and before ray casts; changing them needs no further call.
class BoxCollider : public Collider {
public:
	glm::vec3 center{0.f}; // local space, m
	glm::vec3 size{1.f};   // local space, m; every component must be >= 0

	// Centre through the transform, rotation of the transform, half of size times |lossy scale|.
	OrientedBox WorldBox() const override;
	LocalShape Shape() const override { return {center, size}; }

private:
	// The centre's way through the transform's turns, kept from one sync to the next.
	mutable Transform::KeptPoint keptCenter;
};
